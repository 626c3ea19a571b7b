/*
 * Implements all three executor interfaces in one object whose calls list gets one entry per call,
 * as "executor(raw action)" or a fixed name. Executors that may decline look the action up in
 * their map and return empty when it has no entry; the rest return the shared answer. The system
 * executor tries systemExecutor first and falls back to its map, logging one entry either way.
 */
#pragma once

// Stand-ins for the dispatcher's system, application and content executors:
// each answers what the test set for the action (nothing when unset) and
// records the call, so tests see which executor the dispatcher asked, in
// which order.

#include "dispatch/DispatcherServices.h"

#include <QStringList>

#include <functional>
#include <map>

namespace glidra::test {

class FakeExecutorGroups final : public SystemActionService,
                                 public ApplicationActionExecutors,
                                 public ContentActionExecutors {
public:
    // Each call appends its entry before answering, so the list keeps the order the dispatcher
    // asked in.
    QStringList calls;

    // Answers of the executors that may pass an action on.
    std::map<GestureAction, HUDNotice> clipboardAnswers;
    std::map<GestureAction, HUDNotice> targetAnswers;
    // Consulted only when systemExecutor is unset or returns nothing for the action.
    std::map<GestureAction, HUDNotice> systemAnswers;
    // Answers of the executors that always answer.
    HUDNotice answer{QStringLiteral("完成"), QStringLiteral("checkmark"), HUDNotice::Kind::success};
    // A real executor behind the system actions, asked before the answers.
    std::function<std::optional<HUDNotice>(GestureAction)> systemExecutor;
    // What openApplication reports, whatever path it is given.
    bool applicationOpens = true;
    // Empty by default, so minimizing answers nothing unless a test sets an answer.
    std::optional<HUDNotice> minimizeAnswer;

    // When systemExecutor answers, its notice is returned without reading systemAnswers; an empty
    // result falls through to the map, which logs the same entry.
    QCoro::Task<std::optional<HUDNotice>> perform(GestureAction action) override {
        if (systemExecutor) {
            if (auto answered = systemExecutor(action)) {
                calls.append(QStringLiteral("system(%1)").arg(enumRaw(action)));
                co_return answered;
            }
        }
        co_return recorded(QStringLiteral("system"), action, systemAnswers);
    }

    QCoro::Task<std::optional<HUDNotice>> openActionTarget(GestureBinding binding) override {
        co_return recorded(QStringLiteral("target"), binding.action, targetAnswers);
    }
    QCoro::Task<bool> openApplication(QString path) override {
        calls.append(QStringLiteral("openApplication(%1)").arg(path));
        co_return applicationOpens;
    }
    QCoro::Task<HUDNotice> toggleAccessibilityKeyboard(CancellationToken) override {
        co_return answered(QStringLiteral("accessibilityKeyboard"));
    }
    QCoro::Task<HUDNotice> openSystemPanel(GestureAction action) override {
        co_return answered(QStringLiteral("panel(%1)").arg(enumRaw(action)));
    }
    QCoro::Task<HUDNotice> openForceQuitWindow(CancellationToken) override {
        co_return answered(QStringLiteral("forceQuit"));
    }
    QCoro::Task<HUDNotice> closeFrontWindow() override { co_return answered(QStringLiteral("closeWindow")); }
    QCoro::Task<std::optional<HUDNotice>> minimizeFrontWindow() override {
        calls.append(QStringLiteral("minimizeWindow"));
        co_return minimizeAnswer;
    }
    QCoro::Task<HUDNotice> performWindowLayout(GestureAction action) override {
        co_return answered(QStringLiteral("layout(%1)").arg(enumRaw(action)));
    }
    // Answers at once rather than as a coroutine, still logging its name.
    HUDNotice switchToPreviousApplication() override { return answered(QStringLiteral("previousApplication")); }

    QCoro::Task<std::optional<HUDNotice>> performClipboardAction(GestureAction action, CancellationToken) override {
        co_return recorded(QStringLiteral("clipboard"), action, clipboardAnswers);
    }
    QCoro::Task<HUDNotice> startWindowScreenshot() override { co_return answered(QStringLiteral("windowScreenshot")); }
    HUDNotice translateSelection() override { return answered(QStringLiteral("translate")); }

private:
    // Logs the call even when the map has no entry, so a declined action still shows which
    // executor was asked.
    std::optional<HUDNotice> recorded(const QString& executor, GestureAction action,
                                      const std::map<GestureAction, HUDNotice>& answers) {
        calls.append(QStringLiteral("%1(%2)").arg(executor, enumRaw(action)));
        const auto it = answers.find(action);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
    // Returns answer by value, so changing answer later affects only later calls.
    HUDNotice answered(const QString& call) {
        calls.append(call);
        return answer;
    }
};

}  // namespace glidra::test
