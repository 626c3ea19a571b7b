/*
 * Builds the trigger-region settings group: a width slider with a percentage label beside it, and
 * a switch for holding the pointer during edge adjustments, both kept in step with
 * ControlSettings. Slider moves write the width to the settings as the slider value divided by
 * 100. The settings' change signals call syncWidth and syncPointerLock, which redraw the controls
 * from the stored values. syncWidth blocks the slider's signals while it sets the value, so a
 * redraw never writes back.
 */
#include "views/pages/EdgeRegionSettingsView.h"

#include "settings/ControlSettings.h"
#include "views/kit/CaptionLine.h"
#include "views/kit/GroupBox.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SwitchRow.h"
#include "views/kit/WheelGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace glidra {

namespace {
// Fixed pixel width of the percentage label, so text that grows from one digit to two does not
// shift the stretching slider beside it.
constexpr int kValueWidth = 38;
}  // namespace

EdgeRegionSettingsView::EdgeRegionSettingsView(ControlSettings& settings, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      edgeWidth_(new QSlider(Qt::Horizontal)),
      edgeWidthValue_(new kit::StyledLabel),
      locksPointer_(new kit::SwitchRow(tr("边缘调亮度或音量时固定指针"))) {
    setObjectName(QStringLiteral("edgeRegionSettings"));
    edgeWidth_->setObjectName(QStringLiteral("edgeWidth"));
    edgeWidth_->setAccessibleName(tr("边缘触发区域宽度"));
    // The range is in hundredths: 2 to 30 stands for stored widths 0.02 to 0.30, shown as 2% to
    // 30%.
    edgeWidth_->setRange(widthMinimum, widthMaximum);
    edgeWidth_->setSingleStep(1);
    // A page step of 1 makes a click on the track move the value by a single hundredth, the same
    // as an arrow key.
    edgeWidth_->setPageStep(1);
    kit::WheelGuard::guard(edgeWidth_);
    edgeWidthValue_->setObjectName(QStringLiteral("edgeWidthValue"));
    edgeWidthValue_->setFixedWidth(kValueWidth);
    edgeWidthValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    locksPointer_->setObjectName(QStringLiteral("locksPointerDuringEdgeAdjustments"));

    auto* group = new kit::GroupBox(tr("触发区域"));
    group->contentLayout()->setSpacing(10);
    auto* widthRow = new QHBoxLayout;
    widthRow->setContentsMargins(0, 0, 0, 0);
    widthRow->setSpacing(16);
    widthRow->addWidget(new kit::StyledLabel(tr("边缘宽度")), 0, Qt::AlignVCenter);
    widthRow->addWidget(edgeWidth_, 1, Qt::AlignVCenter);
    widthRow->addWidget(edgeWidthValue_, 0, Qt::AlignVCenter);
    group->contentLayout()->addLayout(widthRow);
    group->addWidget(new kit::CaptionLine(tr("数值越小，越需要靠近边缘开始滑动。")));
    group->addWidget(locksPointer_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    // The controls take the stored values before any connection exists, so this first fill writes
    // nothing to the settings.
    syncWidth();
    syncPointerLock();
    connect(edgeWidth_, &QSlider::valueChanged, this,
            [this](int hundredths) { settings_.setEdgeWidth(hundredths / 100.0); });
    connect(locksPointer_, &kit::SwitchRow::clicked, &settings_,
            &ControlSettings::setLocksPointerDuringEdgeAdjustments);
    // Changes from anywhere, such as an import, reach the slider and label through this
    // connection.
    connect(&settings_, &ControlSettings::edgeWidthChanged, this, &EdgeRegionSettingsView::syncWidth);
    connect(&settings_, &ControlSettings::locksPointerDuringEdgeAdjustmentsChanged, this,
            &EdgeRegionSettingsView::syncPointerLock);
}

void EdgeRegionSettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The digits and percent sign come from the current locale, so the label is rebuilt when the
    // locale changes.
    if (event->type() == QEvent::LocaleChange) syncWidth();
}

void EdgeRegionSettingsView::syncWidth() {
    // A stored width off the slider's range (from an import) shows its own
    // percentage while the slider rests at its end; nothing is written.
    const double width = settings_.edgeWidth();
    // Rounded to the nearest hundredth, for example 0.125 gives 12.5, which rounds to 13. A
    // non-finite width places the slider at its minimum.
    const long hundredths = std::isfinite(width) ? std::lround(width * 100) : widthMinimum;
    {
        // Without the blocker, setValue would emit valueChanged and write the clamped value back
        // over the stored one.
        const QSignalBlocker blocker(edgeWidth_);
        // For example, a stored 0.5 gives 50, which is clamped to 30, while the label still reads
        // 50%.
        edgeWidth_->setValue(int(std::clamp<long>(hundredths, widthMinimum, widthMaximum)));
    }
    const QLocale locale;
    // The percentage uses no decimals and the default locale's digits and percent sign.
    edgeWidthValue_->setText(locale.toString(width * 100, 'f', 0) + locale.percent());
}

void EdgeRegionSettingsView::syncPointerLock() {
    locksPointer_->setChecked(settings_.locksPointerDuringEdgeAdjustments());
}

}  // namespace glidra
