/*
 * Shows the force-press level picker, a live progress bar for the current press and a notice when
 * the engine reports no force signal. The engine streams pressure only while watchPressure is on.
 * Show, hide and the destructor switch that through watch, which skips repeated requests so the
 * engine sees alternating on and off. Each engine changed signal refreshes both the bar and the
 * notice. Level changes flow from the picker to the settings, then back through syncLevel.
 */
#include "views/pages/ForcePressSettingsView.h"

#include "settings/ControlSettings.h"
#include "views/kit/CaptionLine.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace glidra {

ForcePressSettingsView::ForcePressSettingsView(ControlSettings& settings, channel::EngineStatus& engine,
                                               QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      engine_(engine),
      level_(new EnumPicker<ForcePressLevel>),
      progress_(new QProgressBar),
      noForceSensing_(new kit::CaptionLine(tr("尚未检测到力度感应。只报告接触面积的触控板无法触发重压。"))) {
    setObjectName(QStringLiteral("forcePressSettings"));
    level_->setObjectName(QStringLiteral("forcePressLevel"));
    progress_->setObjectName(QStringLiteral("pressureProgress"));
    progress_->setAccessibleName(tr("重压触发进度"));
    // The bar's range is 0 to 1000, the engine's 0 to 1 in thousandths.
    progress_->setRange(0, progressScale);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(8);
    noForceSensing_->setObjectName(QStringLiteral("noForceSensing"));

    auto* progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(new kit::CaptionLine(tr("触发进度")), 0, Qt::AlignVCenter);
    progressRow->addWidget(progress_, 1, Qt::AlignVCenter);

    auto* help = new kit::CaptionLine(
        tr("需支持力度感应的触控板。按到满格触发一次，抬起所有手指后可再次触发。力度设置适用于所有重压手势。"));
    help->setObjectName(QStringLiteral("forcePressHelp"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(titledPicker(tr("重压触发力度"), level_));
    layout->addLayout(progressRow);
    layout->addWidget(help);
    layout->addWidget(noForceSensing_);

    syncLevel();
    syncProgress();
    syncForceSensing();
    connect(&settings_, &ControlSettings::forcePressLevelChanged, this, &ForcePressSettingsView::syncLevel);
    // One engine signal serves both the pressure bar and the force-sensing notice.
    connect(&engine_, &channel::EngineStatus::changed, this, [this] {
        syncProgress();
        syncForceSensing();
    });
    // The picker only writes the setting. Its displayed value is updated by syncLevel when
    // forcePressLevelChanged arrives.
    level_->onChosen(this, [this](ForcePressLevel level) { settings_.setForcePressLevel(level); });
}

// Stops the pressure stream if the view is destroyed while still shown.
ForcePressSettingsView::~ForcePressSettingsView() { watch(false); }

void ForcePressSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watch(true);
}

void ForcePressSettingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    watch(false);
}

void ForcePressSettingsView::watch(bool on) {
    // A repeated show or hide changes nothing, so watchPressure is called only when the state
    // flips.
    if (watching_ == on) return;
    watching_ = on;
    engine_.watchPressure(on);
}

void ForcePressSettingsView::syncLevel() { level_->setValue(settings_.forcePressLevel()); }

void ForcePressSettingsView::syncProgress() {
    // The engine caps its value at 1; the bar never shows more than full.
    const double progress = engine_.pressureProgress();
    // For example, 0.4567 becomes 457, 1.2 becomes 1000, and NaN becomes 0.
    const double clamped = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    progress_->setValue(int(std::lround(clamped * progressScale)));
}

void ForcePressSettingsView::syncForceSensing() {
    // Explains a bar that cannot fill on a touchpad without force sensing.
    noForceSensing_->setVisible(!engine_.hasForcePressSignal());
}

}  // namespace glidra
