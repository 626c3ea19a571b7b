/*
 * Shows the settings of one gesture action: a header with its icon and title, an optional detail,
 * the permission help, and extras that depend on the action, such as the keep-awake state, a note
 * when the desktop cannot run it, a parameter editor, a preview button, an application picker or a
 * shortcut recorder. `setConfiguration` rebuilds the whole body only when the action changes;
 * otherwise it pushes the new values into the editors already shown. Each editor's change is
 * folded into a copy of the configuration and leaves through `edit` as `configurationChanged`. A
 * preview runs as a coroutine after a short wait, and a shared cancellation source drops it when
 * another preview starts, the action changes, the view hides or it is destroyed.
 */
#include "views/actions/GestureActionConfigurationView.h"

#include "channel/EngineStatus.h"
#include "platform/Cancellation.h"
#include "platform/Scheduler.h"
#include "views/ViewContext.h"
#include "views/actions/ActionParameterEditor.h"
#include "views/actions/ActionPermissionHelpView.h"
#include "views/actions/ApplicationTargetPicker.h"
#include "views/actions/CurrentDesktopAbilities.h"
#include "views/actions/GestureActionIcon.h"
#include "views/actions/ShortcutRecorder.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SymbolLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace glidra {

namespace {

// Passed to the scheduler's sleep before a preview performs the action, so a click does not act at
// once.
constexpr double kPreviewDelay = 0.2;

// The actions that get a line with the engine's current keep-awake state.
constexpr GestureAction kKeepAwakeActions[] = {GestureAction::enableKeepAwake, GestureAction::disableKeepAwake,
                                               GestureAction::toggleKeepAwake};
// The actions whose preview button reads "试一下".
constexpr GestureAction kPreviewActions[] = {GestureAction::openControlCenter, GestureAction::openNotificationCenter,
                                             GestureAction::screenshotWindowClipboard};
// The actions whose preview button reads "打开看看". Because of the else-if chain below, these never
// get the application picker or the shortcut recorder.
constexpr GestureAction kOpenPreviewActions[] = {GestureAction::openApplicationSwitcher, GestureAction::missionControl};

// A linear search over one of the small fixed arrays above; the array's length is deduced from the
// reference.
template <std::size_t N>
bool contains(const GestureAction (&set)[N], GestureAction action) {
    return std::find(std::begin(set), std::end(set), action) != std::end(set);
}

}  // namespace

GestureActionConfigurationView::GestureActionConfigurationView(const ViewContext& context, QWidget* parent)
    : kit::RoundedBox(kit::KitColour::controlBackground, 12, parent),
      context_(context),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("actionConfiguration"));
    column_->setContentsMargins(16, 16, 16, 16);
    // The connection is made for every action, but `refreshKeepAwake` returns early unless the
    // body has a keep-awake line.
    connect(&context_.engine, &channel::EngineStatus::changed, this, &GestureActionConfigurationView::refreshKeepAwake);
    // Builds the first body from the default-constructed configuration; the owner's
    // `setConfiguration` then either rebuilds it or fills it in.
    rebuild();
}

// Cancels a waiting preview so it never performs after the view is gone; its token also ends the
// sleep.
GestureActionConfigurationView::~GestureActionConfigurationView() { stopPreview(); }

// Emits nothing. When the action is the same, the existing editors keep their widgets and only
// receive the values. When it differs, the old action's preview and message are dropped before the
// body is rebuilt.
void GestureActionConfigurationView::setConfiguration(const ActionConfiguration& configuration) {
    const bool actionChanged = configuration.action != configuration_.action;
    configuration_ = configuration;
    if (actionChanged) {
        cancelPreview();
        rebuild();
        return;
    }
    // Each pointer is null when the current action has no such editor.
    if (parameters_) parameters_->setParameters(configuration_.editableParameters());
    if (application_) application_->setSelection(configuration_.applicationTarget);
    if (recorder_) recorder_->setShortcut(configuration_.shortcut);
}

// Each click cancels the earlier, still-waiting preview and starts a fresh source, so only the
// latest click can show a message.
void GestureActionConfigurationView::previewCurrentAction() {
    if (previewCancel_) previewCancel_->cancel();
    previewCancel_ = std::make_shared<CancellationSource>();
    // The action is passed by value, so the preview performs what was shown at the click even if
    // the body is rebuilt meanwhile.
    preview(QPointer(this), &context_, configuration_.action, previewCancel_);
}

// Unlike `stopPreview`, this also clears and hides the message; it is used when the action
// changes.
void GestureActionConfigurationView::cancelPreview() {
    stopPreview();
    previewMessage_.reset();
    refreshPreviewMessage();
}

// Keeps any message already shown; used on hide and on destruction.
void GestureActionConfigurationView::stopPreview() {
    if (previewCancel_) previewCancel_->cancel();
}

QCoro::Task<> GestureActionConfigurationView::preview(QPointer<GestureActionConfigurationView> view,
                                                      const ViewContext* context, GestureAction action,
                                                      std::shared_ptr<CancellationSource> cancel) {
    // A false result from the sleep ends the preview before anything is performed.
    if (!co_await context->scheduler.sleep(kPreviewDelay, cancel->token())) co_return;
    // The QPointer is null once the view has been destroyed during the sleep.
    if (!view || cancel->isCancelled()) co_return;
    // A throwaway binding whose only purpose is to carry the action to `performGestureAction`.
    GestureBinding binding;
    binding.trigger = GestureTrigger::leftUp;
    binding.action = action;
    // A local copy, so the callable being awaited lives in this coroutine frame for the whole
    // await.
    const PerformGestureAction perform = context->performGestureAction;
    const HUDNotice notice = co_await perform(std::move(binding));
    // A later preview, another action or the panel going away drops it.
    if (!view || cancel->isCancelled()) co_return;
    // The notice's text appears under the preview button.
    view->previewMessage_ = notice.text;
    view->refreshPreviewMessage();
}

// Hiding stops a waiting preview but leaves any message in place.
void GestureActionConfigurationView::hideEvent(QHideEvent* event) {
    stopPreview();
    kit::RoundedBox::hideEvent(event);
}

// Called by the editors' handlers: it stores the configuration and signals it, but does not push
// it back into the editors that produced it.
void GestureActionConfigurationView::edit(const ActionConfiguration& configuration) {
    configuration_ = configuration;
    Q_EMIT configurationChanged(configuration_);
}

// With no keep-awake line in the body, there is nothing to update.
void GestureActionConfigurationView::refreshKeepAwake() {
    if (!keepAwake_) return;
    const bool active = context_.engine.current().keepingAwake;
    keepAwake_->setSymbol(active ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer"));
    keepAwake_->setText(active ? tr("当前：保持唤醒已开启") : tr("当前：保持唤醒未开启"));
}

void GestureActionConfigurationView::refreshPreviewMessage() {
    if (!previewLine_) return;
    // The line is hidden when there is no message and shows empty text then.
    previewLine_->setVisible(bool(previewMessage_));
    previewLine_->setText(previewMessage_.value_or(QString()));
}

void GestureActionConfigurationView::rebuild() {
    // The old body leaves the layout and is hidden at once, but is deleted only later, so none of
    // its widgets is deleted while it is still handling an event.
    if (body_) {
        column_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    // These pointed into the old body; clearing them keeps `setConfiguration` and the refresh
    // methods off deleted widgets until the new body sets the ones it has.
    permission_ = nullptr;
    keepAwake_ = nullptr;
    parameters_ = nullptr;
    application_ = nullptr;
    recorder_ = nullptr;
    previewLine_ = nullptr;

    const GestureAction action = configuration_.action;
    // The body is parentless until it is added to the column at the end.
    body_ = new QWidget;
    auto* rows = new QVBoxLayout(body_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new GestureActionIcon(action, 32));
    auto* title = new kit::StyledLabel(glidra::title(action), kit::TextStyle::headline);
    title->setObjectName(QStringLiteral("actionTitle"));
    header->addWidget(title, 1);
    rows->addLayout(header);

    if (const auto detail = glidra::detail(action)) {
        auto* explanation = new kit::StyledLabel(*detail, kit::TextStyle::callout, kit::KitColour::secondary);
        explanation->setObjectName(QStringLiteral("actionDetail"));
        explanation->setWordWrap(true);
        rows->addWidget(explanation);
    }

    // Every action gets the permission help.
    permission_ = new ActionPermissionHelpView(context_.inputAccess, context_.scenePhase, action);
    rows->addWidget(permission_);

    if (contains(kKeepAwakeActions, action)) {
        keepAwake_ = new kit::SymbolLabel;
        keepAwake_->setObjectName(QStringLiteral("keepAwakeState"));
        keepAwake_->setTextStyle(kit::TextStyle::callout);
        keepAwake_->setColour(kit::KitColour::secondary);
        rows->addWidget(keepAwake_);
        refreshKeepAwake();
    }

    // Said at the action, so that nobody binds a gesture that cannot work.
    if (const auto reason = unavailabilityOnDesktop(action, currentDesktopAbilities(context_))) {
        auto* unavailable = new kit::SymbolLabel(QStringLiteral("exclamationmark.triangle"), *reason);
        unavailable->setObjectName(QStringLiteral("actionUnavailable"));
        unavailable->setTextStyle(kit::TextStyle::callout);
        unavailable->setColour(kit::KitColour::secondary);
        rows->addWidget(unavailable);
    }

    // The editor is created to ask whether this action has anything to edit. If not, it is deleted
    // and the pointer nulled in one step, so `setConfiguration` skips it.
    parameters_ = new ActionParameterEditor(context_, action);
    if (parameters_->hasContent()) {
        parameters_->setParameters(configuration_.editableParameters());
        rows->addWidget(parameters_);
        connect(parameters_, &ActionParameterEditor::parametersChanged, this,
                [this](const ActionParameters& parameters) {
                    ActionConfiguration next = configuration_;
                    next.parameters = parameters;
                    edit(next);
                });
    } else {
        delete std::exchange(parameters_, nullptr);
    }

    // Adds the button and the message line under it. The message is reset before any action
    // change, so the line starts hidden.
    const auto addPreview = [this, rows](const QString& text) {
        auto* button = new QPushButton(text);
        button->setObjectName(QStringLiteral("previewAction"));
        button->setAutoDefault(false);
        rows->addWidget(button, 0, Qt::AlignLeft);
        previewLine_ = new kit::StyledLabel({}, kit::TextStyle::caption, kit::KitColour::secondary);
        previewLine_->setObjectName(QStringLiteral("previewMessage"));
        previewLine_->setWordWrap(true);
        rows->addWidget(previewLine_);
        refreshPreviewMessage();
        connect(button, &QPushButton::clicked, this, &GestureActionConfigurationView::previewCurrentAction);
    };
    if (contains(kPreviewActions, action)) addPreview(tr("试一下"));

    // Only one of these branches runs: open-style preview, application picker or shortcut
    // recorder.
    if (contains(kOpenPreviewActions, action)) {
        addPreview(tr("打开看看"));
    } else if (action == GestureAction::openApplication) {
        auto* divider = new QFrame;
        divider->setObjectName(QStringLiteral("applicationDivider"));
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setForegroundRole(QPalette::Mid);
        rows->addWidget(divider);
        application_ = new ApplicationTargetPicker(context_);
        application_->setSelection(configuration_.applicationTarget);
        rows->addWidget(application_);
        connect(application_, &ApplicationTargetPicker::selectionChanged, this,
                [this](const std::optional<ApplicationTarget>& target) {
                    ActionConfiguration next = configuration_;
                    next.applicationTarget = target;
                    edit(next);
                });
    } else if (action == GestureAction::customShortcut) {
        auto* hint = new kit::StyledLabel(tr("直接录入，或手动选择系统组合键。"), kit::TextStyle::callout,
                                          kit::KitColour::secondary);
        hint->setObjectName(QStringLiteral("shortcutHint"));
        hint->setWordWrap(true);
        rows->addWidget(hint);
        recorder_ = new ShortcutRecorder(context_);
        recorder_->setShortcut(configuration_.shortcut);
        rows->addWidget(recorder_);
        connect(recorder_, &ShortcutRecorder::shortcutChanged, this,
                [this](const std::optional<KeyboardShortcut>& shortcut) {
                    ActionConfiguration next = configuration_;
                    next.shortcut = shortcut;
                    edit(next);
                });
    }
    // The body is added only once it is complete.
    column_->addWidget(body_);
}

}  // namespace glidra
