// Recognised gestures: learning capture, practice reports, and choosing the
// rule whose action runs.

#include "trackpad/TrackpadController.h"

#include "actions/GestureAction.h"
#include "common/Localized.h"
#include "gestures/RuleDiagnostics.h"
#include "platform/FrontmostApplication.h"
#include "platform/LogCategories.h"
#include "settings/ControlSettings.h"
#include "settings/DisabledApplication.h"
#include "trackpad/TypingActivityMonitor.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace glidra {

namespace {

constexpr float kKeyboardBacklightStep = 0.0625f;
constexpr float kContinuousStep = 0.06f;

}  // namespace

// Acts only while control is active: a click made while inactive is dropped before
// handleRecognizedGesture can announce it.
void TrackpadController::handleClick(const GestureDescriptor& gesture, const GestureSessionContext& context) {
    if (isControlActive()) handleRecognizedGesture(gesture, context);
}

void TrackpadController::handleRecognizedGesture(const GestureDescriptor& gesture,
                                                 const GestureSessionContext& context) {
    // Announced before any gate, so observers see the gesture even when control is off, typing is
    // suppressed or the application is disabled.
    Q_EMIT gestureRecognized(gesture);
    if (!isControlActive()) return;
    const bool reportOnly = practiceMode_ || isLearningGesture_;

    // Typing noise: dropped, unless the gesture is only reported.
    TypingActivityMonitor& typing = typingMonitor();
    if (typing.isEnabled() && typing.isWithinTypingWindow() && !reportOnly) return;
    // Read in place: the handler copies neither list.
    const auto& disabled = settings_.disabledApplications();
    // `context.app` is the application that was in front when the touch began, not necessarily the
    // one in front now.
    if (!reportOnly && contains(disabled, context.app)) return;

    setLastRecognizedGesture(gesture.title());

    // Learning takes only the first gesture it sees and switches itself off; no rule runs for it.
    if (isLearningGesture_) {
        setLearnedGesture(gesture);
        setLearningGesture(false);
        setStatus(localized(GLIDRA_TEXT("已录入：%1")).arg(gesture.title()));
        hud_->show(HUDNotice{gesture.title(), QStringLiteral("checkmark"), HUDNotice::Kind::information});
        return;
    }

    const std::optional<TouchPoint> startCentroid = context.startCentroid();
    const auto& rules = settings_.rules();
    // The start centroid lets rules tied to a region match where the fingers began rather than
    // where they lifted.
    const GestureRule* winner = ruleIndex().bestMatch(gesture, context, startCentroid);
    qCDebug(lcRecognition).noquote() << "recognised"
                                     << QJsonDocument(gesture.toJson().toObject()).toJson(QJsonDocument::Compact)
                                     << "in" << context.app.value_or(QStringLiteral("(unknown application)")) << "->"
                                     << (winner ? enumRaw(winner->action) : QStringLiteral("no rule"));

    if (practiceMode_) {
        const auto diagnosis =
            missDiagnosis(rules, gesture, context.modifiers, context.app, startCentroid, context.regionWidth);
        // A disabled application is reported first, then the reason no rule matched, and only
        // otherwise the winning action or that none is bound.
        if (contains(disabled, context.app)) {
            setStatus(localized(GLIDRA_TEXT("此应用已禁用自定义手势（仅练习）")));
        } else if (diagnosis) {
            setStatus(*diagnosis);
        } else {
            const QString action = winner ? title(winner->action) : localized(GLIDRA_TEXT("未绑定"));
            setStatus(localized(GLIDRA_TEXT("%1 → %2（仅练习）")).arg(gesture.title(), action));
        }
        hud_->show(HUDNotice{status_, QStringLiteral("hand.draw"), HUDNotice::Kind::information});
        return;
    }

    if (winner == nullptr || winner->action == GestureAction::none) return;
    // A tap can fire only after its wait, by which time another application may be in front; the
    // action is cancelled rather than sent to it.
    if (environment_.frontmostApplication.bundleIdentifier() != context.app) {
        setStatus(localized(GLIDRA_TEXT("前台应用已变化，已取消手势操作。")));
        return;
    }
    // Scrubbing follows the finger during the slide itself; a finished gesture has nothing left to
    // scrub.
    if (winner->action == GestureAction::scrubVideo) return;

    // A copy, so the binding stays usable if the calls below replace the rules that `winner`
    // points into.
    const GestureBinding binding = winner->binding();
    // A whole gesture bound to a level change moves it by one fixed step, which performAdjustment
    // makes finer while Option is held.
    if (isContinuousAdjustment(binding.action)) {
        const bool backlight = binding.action == GestureAction::keyboardBrightnessUp ||
                               binding.action == GestureAction::keyboardBrightnessDown;
        performAdjustment(binding, std::nullopt, backlight ? kKeyboardBacklightStep : kContinuousStep);
        return;
    }
    runBoundAction(binding, context.app);
}

}  // namespace glidra
