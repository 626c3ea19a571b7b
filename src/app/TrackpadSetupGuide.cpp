#include "app/TrackpadSetupGuide.h"

#include "actions/GestureAction.h"
#include "app/TrackpadSetupNotice.h"
#include "app/UiContext.h"
#include "channel/EngineStatus.h"
#include "platform/DesktopIntegration.h"
#include "platform/InputAccess.h"
#include "settings/ControlSettings.h"
#include "trackpad/ControllerServices.h"
#include "views/kit/InputAccessTexts.h"
#include "views/kit/InputGrantList.h"
#include "views/kit/StyledLabel.h"

#include <QVBoxLayout>

namespace glidra {

TrackpadSetupGuide::TrackpadSetupGuide(UiContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("setupGuide"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&context_.engine, &channel::EngineStatus::inputAccessChanged, this, &TrackpadSetupGuide::showAccess);
    refreshPermission();

    auto& settings = context_.settings;
    // Access granted while the window stays in front shows itself as the
    // touchpad starting to be heard or the connection state moving on; the
    // access card then goes by itself.
    connect(&context_.engine, &channel::EngineStatus::changed, this, [this] {
        const auto& status = context_.engine.current();
        const std::pair heard{status.listening, status.connection};
        const bool moved = heard != heard_;
        heard_ = heard;
        if (moved) {
            refreshPermission();
        } else {
            sync();
        }
    });
    connect(&settings, &ControlSettings::rulesChanged, this, &TrackpadSetupGuide::sync);
    connect(&settings, &ControlSettings::bindingsChanged, this, &TrackpadSetupGuide::sync);
    connect(&settings, &ControlSettings::locksPointerDuringEdgeAdjustmentsChanged, this, &TrackpadSetupGuide::sync);
    connect(&context_.desktop, &DesktopIntegration::changed, this, [this] {
        if (card_ != Card::accessibility) return;
        card_.reset();
        sync();
    });
    connect(&context_.scenePhase, &ScenePhase::phaseChanged, this, [this](ScenePhase::Phase phase) {
        if (phase == ScenePhase::Phase::active) refreshPermission();
    });
}

bool TrackpadSetupGuide::requiresAccessibilityPermission() const {
    for (const auto& rule : context_.settings.rules()) {
        if (rule.isEnabled && requiresAccessibility(rule.action)) return true;
    }
    // Bindings have no switch of their own: every stored one counts.
    for (const auto& binding : context_.settings.bindings()) {
        if (requiresAccessibility(binding.action)) return true;
    }
    return context_.settings.locksPointerDuringEdgeAdjustments();
}

void TrackpadSetupGuide::refreshPermission() {
    showAccess();
    context_.engine.recheckInputAccess();
}

void TrackpadSetupGuide::showAccess() {
    permissionGranted_ = context_.inputAccess.isProcessTrusted();
    if (grants_) grants_->refresh();
    sync();
}

std::optional<TrackpadSetupGuide::Card> TrackpadSetupGuide::chooseCard() const {
    if (!context_.engine.isEnabled()) return Card::paused;
    // Without input access no touchpad can be read at all, so waiting for one
    // would send the user after the wrong fix.
    const bool listening = context_.engine.isListening();
    if (!permissionGranted_ && (!listening || requiresAccessibilityPermission())) return Card::accessibility;
    if (!listening) return Card::waitingForTrackpad;
    return std::nullopt;
}

QString TrackpadSetupGuide::waitingMessage() const {
    if (disconnectedTrackpad_) {
        return tr("已配对的蓝牙触控板“%1”尚未连接，可直接尝试连接。").arg(*disconnectedTrackpad_);
    }
    return tr("还没有找到触控板。笔记本的内置触控板无需配对；蓝牙触控板请先在系统的蓝牙设置中配对并连接。");
}

QString TrackpadSetupGuide::accessStep() const { return kit::inputServiceStatus(context_.inputAccess.inputService()); }

QString TrackpadSetupGuide::accessDetail() const {
    const QString rules = kit::inputRulesInstruction(context_.inputAccess.inputService());
    using Companion = DesktopIntegration::Companion;
    const Companion companion = context_.desktop.companion();
    if (companion == Companion::none || context_.desktop.isCompanionConnected()) return rules;
    // Granted access alone still leaves native Wayland windows unknown.
    return rules + QLatin1Char('\n') +
           (companion == Companion::gnomeShellExtension
                ? tr("原生 Wayland 窗口还需要 Glidra 的 GNOME Shell 扩展：启用方法见通用设置中的“桌面扩展”。")
                : tr("原生 Wayland 窗口还需要 Glidra 的 KWin 脚本：启用方法见通用设置中的“桌面扩展”。"));
}

void TrackpadSetupGuide::askForDisconnectedTrackpad() {
    context_.pairedTrackpads.findDisconnectedTrackpad(this, [this](std::optional<QString> name) {
        if (name == disconnectedTrackpad_) return;
        disconnectedTrackpad_ = std::move(name);
        if (card_ == Card::waitingForTrackpad && notice_) {
            card_.reset();
            sync();
        }
    });
}

void TrackpadSetupGuide::sync() {
    const auto card = chooseCard();
    // Paused without input access, the card says both at once: a newcomer
    // sees the commands before switching anything on.
    const bool grants = card == Card::accessibility || (card == Card::paused && !permissionGranted_);
    if (card == card_ && grants == showsGrants_ && (notice_ || !card)) return;
    card_ = card;
    showsGrants_ = grants;
    if (notice_) {
        notice_->hide();
        notice_->deleteLater();
        notice_ = nullptr;
    }
    if (!card) {
        setVisible(false);
        return;
    }
    auto reconnect = [this] { context_.engine.reconnect(); };
    switch (*card) {
        case Card::paused: {
            const QString message = tr("启用后即可使用自定义手势和边缘控制。");
            notice_ = new TrackpadSetupNotice(tr("触控板控制已暂停"),
                                              grants ? message + QLatin1Char('\n') + accessStep() : message,
                                              QStringLiteral("pause.circle"), tr("启用触控板控制"), reconnect);
            break;
        }
        case Card::waitingForTrackpad:
            notice_ = new TrackpadSetupNotice(tr("等待触控板连接"), waitingMessage(),
                                              QStringLiteral("rectangle.and.hand.point.up.left"), tr("重新连接触控板"),
                                              reconnect);
            break;
        case Card::accessibility:
            // No pane of the desktop's settings grants input access: the
            // commands listed on the card do.
            notice_ = new TrackpadSetupNotice(tr("部分动作需要输入设备权限"), accessStep(), QStringLiteral("lock"),
                                              std::nullopt, {});
            break;
    }
    if (grants) {
        // Which grants are there, what each adds, and how to add it.
        // At the top of the page, above the rules: the commands wait for a
        // click, and the general page shows them all.
        // The summary and the service's step stay in sight; the rules, the
        // rows and their commands wait behind the card's details button.
        auto* detail = new QWidget;
        auto* lines = new QVBoxLayout(detail);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(10);
        auto* explanation = new kit::StyledLabel(accessDetail(), kit::TextStyle::callout, kit::KitColour::secondary);
        explanation->setObjectName(QStringLiteral("setupNoticeDetail"));
        explanation->setWordWrap(true);
        lines->addWidget(explanation);
        grants_ = new kit::InputGrantList(context_.inputAccess, kit::InputGrantList::Commands::folded);
        lines->addWidget(grants_);
        notice_->setDetail(detail);
    }
    notice_->setProperty("card", int(*card));
    notice_->setNarrow(narrow_);
    layout()->addWidget(notice_);
    if (parentWidget()) setVisible(true);
    // The answer may come at once and rebuild the card: ask last.
    if (*card == Card::waitingForTrackpad) askForDisconnectedTrackpad();
}

void TrackpadSetupGuide::setNarrow(bool narrow) {
    narrow_ = narrow;
    if (notice_) notice_->setNarrow(narrow);
}

}  // namespace glidra
