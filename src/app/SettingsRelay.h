#pragma once

#include "channel/EngineStatus.h"

#include <QObject>

namespace glidra {

class ControlSettings;

// Tells the engine to read the settings file again after the settings
// window changed it: once for all the changes of one turn of the event loop
// (an import changes a dozen properties), and again until the channel takes
// the request, so the engine never keeps working on settings the window no
// longer shows.
class SettingsRelay final : public QObject {
    Q_OBJECT

public:
    SettingsRelay(ControlSettings& settings, channel::EngineStatus::Ask ask, QObject* parent = nullptr);

private:
    void schedule();
    void send();

    channel::EngineStatus::Ask ask_;
    bool pending_ = false;
    int retries_ = 0;
};

}  // namespace glidra
