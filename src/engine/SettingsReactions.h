#pragma once

#include <QObject>

namespace glidra {

class ControlSettings;
class TrackpadController;

namespace engine {

// What the engine does when a setting changes, whoever changed it (a page of
// the settings window, an import, a reload of the file the windows wrote):
// no gesture begun under the old settings completes under the new ones,
// typing protection starts over, and the operation hints follow their
// switch and show where they now stand.
class SettingsReactions final : public QObject {
    Q_OBJECT

public:
    SettingsReactions(ControlSettings& settings, TrackpadController& controller, QObject* parent = nullptr);

private:
    ControlSettings& settings_;
    TrackpadController& controller_;
};

}  // namespace engine
}  // namespace glidra
