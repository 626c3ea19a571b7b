/*
 * Builds the general settings page as one column of group boxes and keeps each control in step
 * with ControlSettings, the engine status, the input access and the login item. The constructor
 * builds all groups, fills every control from its source through the sync methods, and only then
 * attaches handlers. After that each user action either writes one setting or calls the engine or
 * the login controller. Change signals from those sources call the matching sync method, which
 * redraws from the source rather than from the control. The two permission flags are cached and
 * refreshed by showAccess whenever the engine reports access or the application becomes active.
 */
#include "views/pages/ControlSettingsView.h"

#include "actions/GestureAction.h"
#include "channel/EngineStatus.h"
#include "platform/InputAccess.h"
#include "platform/ScenePhase.h"
#include "settings/ControlSettings.h"
#include "views/ViewContext.h"
#include "views/kit/CaptionLine.h"
#include "views/kit/GroupBox.h"
#include "views/kit/InputAccessTexts.h"
#include "views/kit/InputGrantList.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SwitchRow.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/WheelGuard.h"
#include "views/pages/BrowserVideoHelpView.h"
#include "views/pages/ConfigurationTransferView.h"
#include "views/pages/DesktopCompanionView.h"
#include "views/pages/DisabledApplicationsView.h"
#include "views/pages/Divider.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace glidra {

namespace {

// Vertical gap between the page's sections. The two sensitivity widths fix the title and value
// columns so the slider keeps the same span whatever the text.
constexpr int kColumnSpacing = 20;
constexpr int kSensitivityTitleWidth = 110;
constexpr int kSensitivityValueWidth = 36;

// Horizontal layout with zero margins, so a row's widgets line up with the rest of its group box's
// content instead of being inset.
QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

}  // namespace

// Both permission flags are read once here. Afterwards only showAccess and setPermissionGranted
// change them, and syncTypingProtection reads keyboardsGranted_.
ControlSettingsView::ControlSettingsView(ViewContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      settings_(context.settings),
      permissionGranted_(context.inputAccess.isProcessTrusted()),
      keyboardsGranted_(context.inputAccess.hasInputGrant(InputGrant::keyboards)),
      loginItem_(context.loginItems) {
    setObjectName(QStringLiteral("controlSettings"));
    // Refreshed before the launch group is built, so syncLoginItem below shows the current
    // registration.
    loginItem_.refresh();

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kColumnSpacing);
    column_->addWidget(new ConfigurationTransferView(context_));
    column_->addWidget(buildTrackpadGroup());
    column_->addWidget(new DisabledApplicationsView(context_));
    column_->addWidget(buildHintsGroup());
    column_->addWidget(buildLaunchGroup());
    column_->addWidget(buildPermissionGroup());
    column_->addWidget(new DesktopCompanionView(context_.desktop));
    // The update section is optional and updates_ stays null when the context supplies no factory.
    // syncVideoGuide relies on that null to choose where to insert its guide, so updates_ must be
    // set before syncVideoGuide first runs.
    if (context_.makeUpdateSettings) {
        updates_ = context_.makeUpdateSettings();
        column_->addWidget(updates_);
    }
    // The stretch is the column's last item. syncVideoGuide inserts before it when there is no
    // update section.
    column_->addStretch(1);

    // Every control is filled before connectObservers attaches any handler, so these first fills
    // are never taken for user edits and written back to the settings.
    syncConnection();
    syncRecognitionLevel();
    syncSensitivity();
    syncTypingProtection();
    syncHints();
    syncLoginItem();
    syncPermission();
    syncVideoGuide();
    connectObservers();
}

QWidget* ControlSettingsView::buildTrackpadGroup() {
    auto* group = new kit::GroupBox(tr("触控板"));
    group->setObjectName(QStringLiteral("trackpadGroup"));

    // Starts with empty text; syncConnection fills it.
    connection_ = new kit::SymbolLabel(QStringLiteral("rectangle.and.hand.point.up.left"), {});
    connection_->setObjectName(QStringLiteral("connectionStatus"));
    reconnect_ = new QPushButton(tr("重新连接触控板"));
    reconnect_->setObjectName(QStringLiteral("reconnect"));
    auto* connectionRow = row();
    connectionRow->addWidget(connection_, 1, Qt::AlignVCenter);
    connectionRow->addWidget(reconnect_, 0, Qt::AlignVCenter);
    group->contentLayout()->addLayout(connectionRow);
    group->addWidget(new kit::CaptionLine(tr("休眠唤醒或设备重新连接后自动恢复。控制无响应时，也可以手动重新连接。")));

    recognitionLevel_ = new EnumPicker<GestureRecognitionLevel>;
    recognitionLevel_->setObjectName(QStringLiteral("recognitionLevel"));
    group->addWidget(titledPicker(tr("手势识别"), recognitionLevel_));
    group->addWidget(new kit::CaptionLine(tr("容易误触选“稳健”；滑动费力选“灵敏”。下方灵敏度控制音量等变化快慢。")));

    auto* sensitivityTitle = new kit::StyledLabel(tr("滑动灵敏度"));
    sensitivityTitle->setFixedWidth(kSensitivityTitleWidth);
    sensitivity_ = new QSlider(Qt::Horizontal);
    sensitivity_->setObjectName(QStringLiteral("sensitivity"));
    sensitivity_->setAccessibleName(tr("滑动灵敏度"));
    // The slider counts tenths: positions 5 to 30 stand for sensitivities 0.5 to 3.0, and a single
    // or page step of 1 moves by 0.1.
    sensitivity_->setRange(sensitivityMinimum, sensitivityMaximum);
    sensitivity_->setSingleStep(1);
    sensitivity_->setPageStep(1);
    kit::WheelGuard::guard(sensitivity_);
    // Shows the stored value itself, which may be off the slider's grid. The fixed width keeps the
    // slider from shifting as the digits change.
    sensitivityValue_ = new kit::StyledLabel;
    sensitivityValue_->setObjectName(QStringLiteral("sensitivityValue"));
    sensitivityValue_->setFixedWidth(kSensitivityValueWidth);
    sensitivityValue_->setAlignment(Qt::AlignCenter);
    auto* sensitivityRow = row();
    sensitivityRow->addWidget(sensitivityTitle, 0, Qt::AlignVCenter);
    sensitivityRow->addWidget(sensitivity_, 1, Qt::AlignVCenter);
    sensitivityRow->addWidget(sensitivityValue_, 0, Qt::AlignVCenter);
    group->contentLayout()->addLayout(sensitivityRow);

    group->addWidget(divider());
    typingProtection_ = new kit::SwitchRow(tr("打字防误触"));
    typingProtection_->setObjectName(QStringLiteral("typingProtectionEnabled"));
    group->addWidget(typingProtection_);
    group->addWidget(new kit::CaptionLine(
        tr("打字时暂停自定义手势和边缘控制，停下约 0.6 秒并抬手后恢复。系统点击和光标移动不受影响。")));
    // Visible only while typing protection is on and the keyboard grant is missing;
    // syncTypingProtection decides.
    typingPermissionWarning_ = new kit::CaptionLine(tr("跨应用防误触需要键盘权限，可在下方授权。"));
    typingPermissionWarning_->setObjectName(QStringLiteral("typingPermissionWarning"));
    group->addWidget(typingPermissionWarning_);
    return group;
}

QWidget* ControlSettingsView::buildHintsGroup() {
    auto* group = new kit::GroupBox(tr("操作提示"));
    group->setObjectName(QStringLiteral("hintsGroup"));
    showOperationHints_ = new kit::SwitchRow(tr("显示操作提示"));
    showOperationHints_->setObjectName(QStringLiteral("showOperationHints"));
    group->addWidget(showOperationHints_);
    operationHintPosition_ = new EnumPicker<HUDPosition>;
    operationHintPosition_->setObjectName(QStringLiteral("operationHintPosition"));
    // The whole titled row is kept so syncHints can hide the position picker together with its
    // title when hints are off.
    operationHintPositionRow_ = titledPicker(tr("提示位置"), operationHintPosition_);
    group->addWidget(operationHintPositionRow_);
    group->addWidget(new kit::CaptionLine(tr("关闭后隐藏 Glidra 的浮动提示；系统自带提示不受影响。")));
    return group;
}

QWidget* ControlSettingsView::buildLaunchGroup() {
    auto* group = new kit::GroupBox(tr("启动"));
    group->setObjectName(QStringLiteral("launchGroup"));
    launchAtLogin_ = new QPushButton;
    launchAtLogin_->setObjectName(QStringLiteral("launchAtLogin"));
    auto* launchRow = row();
    launchRow->addWidget(new kit::StyledLabel(tr("登录时启动 Glidra")), 1, Qt::AlignVCenter);
    launchRow->addWidget(launchAtLogin_, 0, Qt::AlignVCenter);
    group->contentLayout()->addLayout(launchRow);
    // Starts empty; syncLoginItem sets it from the controller's current message.
    loginItemMessage_ = new kit::CaptionLine;
    loginItemMessage_->setObjectName(QStringLiteral("loginItemMessage"));
    group->addWidget(loginItemMessage_);
    // The desktops have no pane of login items to open; the approval message
    // says how to switch the entry back on.
    return group;
}

QWidget* ControlSettingsView::buildPermissionGroup() {
    auto* group = new kit::GroupBox(tr("系统权限"));
    group->setObjectName(QStringLiteral("permissionGroup"));
    // Symbol and text come from syncPermission.
    permissionStatus_ = new kit::SymbolLabel;
    permissionStatus_->setObjectName(QStringLiteral("permissionStatus"));
    auto* recheck = new QPushButton(tr("重新检查"));
    recheck->setObjectName(QStringLiteral("recheckPermission"));
    auto* statusRow = row();
    statusRow->addWidget(permissionStatus_, 1, Qt::AlignVCenter);
    statusRow->addWidget(recheck, 0, Qt::AlignVCenter);
    group->contentLayout()->addLayout(statusRow);
    // Filled by syncInputService from the input service the access reports.
    inputService_ = new kit::CaptionLine;
    inputService_->setObjectName(QStringLiteral("inputServiceStatus"));
    group->addWidget(inputService_);
    group->addWidget(
        new kit::CaptionLine(tr("手势本身需要触控板权限；发送快捷键、鼠标点击和滚动还需要虚拟输入设备权限，"
                                "修饰键、打字防误触和键盘锁定还需要键盘权限。")));
    // Each grant on its own: whether it is there, what it adds, its command.
    inputGrants_ = new kit::InputGrantList(context_.inputAccess);
    group->addWidget(inputGrants_);

    // Without a pane to open, the way to grant the access stands here.
    permissionMissingHelp_ = new QWidget;
    // Shown only while the process is not trusted; syncPermission toggles it and syncInputService
    // fills its instruction.
    permissionMissingHelp_->setObjectName(QStringLiteral("permissionMissingHelp"));
    auto* help = new QVBoxLayout(permissionMissingHelp_);
    help->setContentsMargins(0, 0, 0, 0);
    help->setSpacing(kit::GroupBox::spacing);
    permissionInstruction_ = new kit::CaptionLine;
    permissionInstruction_->setObjectName(QStringLiteral("permissionInstruction"));
    help->addWidget(permissionInstruction_);
    help->addWidget(new kit::CaptionLine(tr("授权后仍不可用？确认已注销并重新登录，然后重新检查。")));
    group->addWidget(permissionMissingHelp_);

    // Connected here rather than in connectObservers because the button is only a local of this
    // method.
    connect(recheck, &QPushButton::clicked, this, &ControlSettingsView::recheckPermission);
    return group;
}

void ControlSettingsView::connectObservers() {
    // User actions, each passing the whole value.
    connect(reconnect_, &QPushButton::clicked, &context_.engine, &channel::EngineStatus::reconnect);
    recognitionLevel_->onChosen(this, [this](GestureRecognitionLevel level) { settings_.setRecognitionLevel(level); });
    // The slider's tenths become the stored value: position 17 stores 1.7.
    connect(sensitivity_, &QSlider::valueChanged, this,
            [this](int tenths) { settings_.setSensitivity(tenths / 10.0); });
    connect(typingProtection_, &kit::SwitchRow::clicked, &settings_, &ControlSettings::setTypingProtectionEnabled);
    connect(showOperationHints_, &kit::SwitchRow::clicked, &settings_, &ControlSettings::setShowOperationHints);
    operationHintPosition_->onChosen(this,
                                     [this](HUDPosition position) { settings_.setOperationHintPosition(position); });
    connect(launchAtLogin_, &QPushButton::clicked, &loginItem_, &LoginItemController::toggle);

    // Shown state. The settings notify only real changes, so nothing here
    // runs on first display; the engine reacts to the changes itself.
    connect(&context_.engine, &channel::EngineStatus::changed, this, &ControlSettingsView::syncConnection);
    connect(&settings_, &ControlSettings::typingProtectionEnabledChanged, this,
            &ControlSettingsView::syncTypingProtection);
    connect(&settings_, &ControlSettings::recognitionLevelChanged, this, &ControlSettingsView::syncRecognitionLevel);
    connect(&settings_, &ControlSettings::showOperationHintsChanged, this, &ControlSettingsView::syncHints);
    connect(&settings_, &ControlSettings::operationHintPositionChanged, this, &ControlSettingsView::syncHints);
    connect(&settings_, &ControlSettings::sensitivityChanged, this, &ControlSettingsView::syncSensitivity);
    connect(&settings_, &ControlSettings::rulesChanged, this, &ControlSettingsView::syncVideoGuide);
    connect(&settings_, &ControlSettings::bindingsChanged, this, &ControlSettingsView::syncVideoGuide);
    connect(&loginItem_, &LoginItemController::isRegisteredChanged, this, &ControlSettingsView::syncLoginItem);
    connect(&loginItem_, &LoginItemController::messageChanged, this, &ControlSettingsView::syncLoginItem);
    // Whenever the application becomes active again, the login item and the grants are read
    // afresh, since either may have changed while it was in the background. Other phases are
    // ignored.
    connect(&context_.scenePhase, &ScenePhase::phaseChanged, this, [this](ScenePhase::Phase phase) {
        if (phase != ScenePhase::Phase::active) return;
        loginItem_.refresh();
        recheckPermission();
    });
    connect(&context_.engine, &channel::EngineStatus::inputAccessChanged, this, &ControlSettingsView::showAccess);
    // What the engine told may be older than a grant made meanwhile.
    context_.engine.recheckInputAccess();
}

// The base handler runs first. On a locale change the value label is formatted again so its
// decimal separator follows the new locale.
void ControlSettingsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) syncSensitivity();
}

// One generic lambda tests bindings and rules alike, since only their action field is read. The
// result is true as soon as either list holds an item whose action is scrubVideo.
bool ControlSettingsView::usesVideoScrubbing(const ControlSettings& settings) {
    const auto scrubs = [](const auto& item) { return item.action == GestureAction::scrubVideo; };
    return std::ranges::any_of(settings.bindings(), scrubs) || std::ranges::any_of(settings.rules(), scrubs);
}

void ControlSettingsView::syncConnection() {
    const auto& engine = context_.engine;
    // While the engine is listening, a fixed connected text shows; otherwise the summary of its
    // current state explains why. Reconnect is offered only while the engine is enabled.
    connection_->setText(engine.isListening() ? tr("触控板已连接") : engine.current().summary);
    reconnect_->setEnabled(engine.isEnabled());
}

void ControlSettingsView::syncRecognitionLevel() { recognitionLevel_->setValue(settings_.recognitionLevel()); }

void ControlSettingsView::syncSensitivity() {
    // A stored value off the grid (from an import) shows rounded and stays.
    const double value = settings_.sensitivity();
    // Rounded to tenths for the slider, with NaN or infinity falling back to the minimum. For
    // example 0.42 gives 4, which the clamp lifts to 5, and 1.26 gives 13.
    const long tenths = std::isfinite(value) ? std::lround(value * 10) : sensitivityMinimum;
    {
        // Blocked so that moving the handle emits no valueChanged, which would otherwise store the
        // rounded value over the imported one.
        const QSignalBlocker blocker(sensitivity_);
        sensitivity_->setValue(int(std::clamp<long>(tenths, sensitivityMinimum, sensitivityMaximum)));
    }
    // The label formats the stored value, not the slider's. So 0.42 shows as 0.4 in a locale with
    // a decimal point, while the handle sits at 0.5.
    sensitivityValue_->setText(QLocale().toString(value, 'f', 1));
}

void ControlSettingsView::syncTypingProtection() {
    typingProtection_->setChecked(settings_.typingProtectionEnabled());
    // The warning needs both conditions: protection switched on and no keyboard grant.
    typingPermissionWarning_->setVisible(settings_.typingProtectionEnabled() && !keyboardsGranted_);
}

void ControlSettingsView::syncHints() {
    showOperationHints_->setChecked(settings_.showOperationHints());
    operationHintPosition_->setValue(settings_.operationHintPosition());
    // With hints off the position row is hidden, but the picker still holds the stored position.
    operationHintPositionRow_->setVisible(settings_.showOperationHints());
}

void ControlSettingsView::syncLoginItem() {
    // The button names the action toggle would take: turning launch off when registered, turning
    // it on otherwise.
    launchAtLogin_->setText(loginItem_.isRegistered() ? tr("关闭开机启动") : tr("开启开机启动"));
    loginItemMessage_->setText(loginItem_.message());
}

void ControlSettingsView::syncPermission() {
    permissionStatus_->setSymbol(permissionGranted_ ? QStringLiteral("checkmark.circle") : QStringLiteral("keyboard"));
    permissionStatus_->setText(permissionGranted_ ? tr("输入设备已授权") : tr("输入设备未授权"));
    // Refreshed together with the trust status so the instruction matches the current input
    // service.
    syncInputService();
    permissionMissingHelp_->setVisible(!permissionGranted_);
    // Called last because keyboardsGranted_ may have changed in the same pass.
    syncTypingProtection();
}

void ControlSettingsView::syncInputService() {
    const InputService service = context_.inputAccess.inputService();
    // Both texts derive from one service value, read once so they cannot disagree.
    inputService_->setText(kit::inputServiceStatus(service));
    permissionInstruction_->setText(kit::inputRulesInstruction(service));
}

void ControlSettingsView::syncVideoGuide() {
    const bool shown = usesVideoScrubbing(settings_);
    // Created on the first sync that finds a scrubbing item and kept while one remains. The
    // insertion index is updates_'s own slot, or count() - 1, which is the stretch's slot.
    if (shown && !videoHelp_) {
        videoHelp_ = new BrowserVideoHelpView(context_.workspace);
        // Before the update section, which stays last; before the stretch
        // when there is none.
        column_->insertWidget(updates_ ? column_->indexOf(updates_) : column_->count() - 1, videoHelp_);
    } else if (!shown && videoHelp_) {
        // Hidden and unparented first so it leaves the layout at once; the actual deletion waits
        // for the event loop through deleteLater.
        videoHelp_->hide();
        videoHelp_->setParent(nullptr);
        videoHelp_->deleteLater();
        // Cleared explicitly so the next scrubbing item creates a fresh guide; the QPointer alone
        // would clear only at the actual deletion.
        videoHelp_ = nullptr;
    }
}

// The engine reads its access afresh and tells it; the lines follow when it
// has (showAccess).
void ControlSettingsView::recheckPermission() {
    // Shows what the access reports right now, then asks the engine. The engine's
    // inputAccessChanged then brings a second showAccess with its answer.
    showAccess();
    context_.engine.recheckInputAccess();
}

void ControlSettingsView::showAccess() {
    // The grants first: a change of the trust shows them as they are now.
    keyboardsGranted_ = context_.inputAccess.hasInputGrant(InputGrant::keyboards);
    inputGrants_->refresh();
    syncInputService();
    syncTypingProtection();
    // Trust is applied last and through setPermissionGranted, so the whole permission section
    // redraws only when trust actually flips.
    setPermissionGranted(context_.inputAccess.isProcessTrusted());
}

void ControlSettingsView::setPermissionGranted(bool granted) {
    // An unchanged value has nothing to redraw, so repeated rechecks do no layout work.
    if (permissionGranted_ == granted) return;
    permissionGranted_ = granted;
    syncPermission();
}

}  // namespace glidra
