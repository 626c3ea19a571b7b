#pragma once

#include "channel/EngineStatus.h"
#include "gestures/ForcePressLevel.h"
#include "views/pages/EnumPicker.h"

#include <QWidget>

class QProgressBar;

namespace glidra {

class ControlSettings;

namespace kit {
class CaptionLine;
}

// How hard a force press must be, with the live progress of the current
// press towards that threshold, so the user can try a firm press while
// choosing. The practice page and the rule editor's capture step embed it.
class ForcePressSettingsView final : public QWidget {
    Q_OBJECT
public:
    // The bar's range: the engine's progress from 0 to 1 in thousandths.
    static constexpr int progressScale = 1000;

    ForcePressSettingsView(ControlSettings& settings, channel::EngineStatus& engine, QWidget* parent = nullptr);
    ~ForcePressSettingsView() override;

protected:
    // The engine tells the press's progress only while the bar shows.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void watch(bool on);

    void syncLevel();
    void syncProgress();
    void syncForceSensing();

    ControlSettings& settings_;
    channel::EngineStatus& engine_;
    EnumPicker<ForcePressLevel>* level_;
    QProgressBar* progress_;
    kit::CaptionLine* noForceSensing_;
    bool watching_ = false;
};

}  // namespace glidra
