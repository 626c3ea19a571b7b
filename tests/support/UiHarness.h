#pragma once

// The context every view takes, on the sim platform: a controller as at
// launch (control paused) with the real executors, the multitouch bridge over
// the sim driver, and sim ports for the shell's services.

#include "app/UiContext.h"
#include "app/UpdateController.h"
#include "app/UpdateSettingsView.h"
#include "bridge/MultitouchBridge.h"
#include "channel/EngineStatus.h"
#include "engine/SettingsReactions.h"
#include "engine/StatusReporter.h"
#include "executors/ExecutorFixture.h"
#include "executors/ShortcutActionService.h"
#include "platform/BundleInfo.h"
#include "platform/sim/SimDesktopIntegration.h"
#include "platform/sim/SimDesktopTouchpad.h"
#include "platform/sim/SimDisplayBrightness.h"
#include "platform/sim/SimFileDialogs.h"
#include "platform/sim/SimKeyboardLayout.h"
#include "platform/sim/SimLoginItems.h"
#include "platform/sim/SimMultitouchFramework.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimScenePhase.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimWorkspace.h"

#include <QCoreApplication>
#include <QEvent>

namespace glidra::test {

inline BundleInfo sampleBundle() {
    return BundleInfo{QStringLiteral("1.2"), QStringLiteral("34"), std::nullopt, std::nullopt,
                      QStringLiteral("support@glidra.example")};
}

// The dispatcher as the views see it: records each binding it is given and
// answers with `notice`, after `seconds` on the manual clock when set.
struct FakePreviewDispatcher {
    std::vector<GestureBinding> performed;
    HUDNotice notice{QStringLiteral("已完成"), QStringLiteral("checkmark"), HUDNotice::Kind::success};
    double seconds = 0;
    int finished = 0;
};

inline QCoro::Task<HUDNotice> performOnFake(FakePreviewDispatcher* dispatcher, Scheduler* scheduler,
                                            GestureBinding binding) {
    dispatcher->performed.push_back(std::move(binding));
    const HUDNotice notice = dispatcher->notice;
    if (dispatcher->seconds > 0) co_await scheduler->sleep(dispatcher->seconds);
    ++dispatcher->finished;
    co_return notice;
}

struct UiHarness {
    ExecutorRig rig;
    ControllerHarness& h = rig.h;
    TrackpadController& controller = *rig.h.controller;
    sim::SimMultitouchFramework framework;
    sim::SimDisplayBrightness displays;
    MultitouchBridge bridge{framework, displays, rig.h.time.clock, rig.h.inbox};
    sim::SimWorkspace workspace;
    sim::SimLoginItems loginItems;
    sim::SimUpdaters updaters;
    BundleInfo bundle = sampleBundle();
    UpdateController updates{bundle, updaters.factory()};
    sim::SimFileDialogs fileDialogs;
    sim::SimScenePhase scenePhase;
    // The Shortcuts tool runs as a scripted child.
    sim::SimProcessRunner processes;
    ShortcutActionService shortcuts{processes, rig.h.time.scheduler,
                                    [this](AdjustmentHUDSettings) { return std::make_unique<FakeHUD>(rig.h.log); },
                                    AdjustmentHUDSettings{}};
    FakePreviewDispatcher dispatcher;
    sim::SimDesktopIntegration desktop;
    SimDesktopTouchpad touchpad;
    sim::SimKeyboardLayout keyboardLayout;
    // The engine's status reaches the shell as over the channel, here at
    // once: what the reporter tells goes straight to the shell's copy, and
    // the shell's requests straight back to the reporter.
    channel::EngineStatus engineStatus{[this](const channel::WindowsMessage& message) {
        if (std::holds_alternative<channel::asked::Pause>(message)) reporter.pause();
        if (std::holds_alternative<channel::asked::Resume>(message)) reporter.resume();
        if (std::holds_alternative<channel::asked::Reconnect>(message)) reporter.reconnect();
        if (const auto* undo = std::get_if<channel::asked::UndoEffect>(&message)) reporter.undo(undo->effect);
        if (const auto* dismissed = std::get_if<channel::asked::DismissIssue>(&message)) {
            reporter.dismissIssue(*dismissed);
        }
        if (const auto* activity = std::get_if<channel::asked::SettingsActivity>(&message)) {
            reporter.settingsActivity(*activity);
        }
        if (std::holds_alternative<channel::asked::RecheckInputAccess>(message)) reporter.recheckInputAccess();
        if (const auto* swipes = std::get_if<channel::asked::SystemSwipesOff>(&message)) {
            reporter.systemSwipesOff(swipes->off);
        }
        if (const auto* watch = std::get_if<channel::asked::WatchPressure>(&message)) reporter.watchPressure(watch->on);
        if (const auto* practice = std::get_if<channel::asked::PracticeMode>(&message))
            reporter.practiceMode(practice->on);
        if (const auto* learn = std::get_if<channel::asked::LearnGesture>(&message)) reporter.learnGesture(*learn);
        return true;
    }};
    engine::StatusReporter reporter{
        controller,
        engine::LastingEffects{rig.executors->keyboardLock(), rig.executors->keepAwake(), rig.executors->microphone(),
                               rig.executors->desktopIcons()},
        rig.h.inputAccess, desktop, [this](const channel::EngineMessage& message) {
            if (const auto* status = std::get_if<channel::shown::Status>(&message)) {
                engineStatus.apply(*status);
            }
            if (const auto* touches = std::get_if<channel::shown::Touches>(&message)) {
                engineStatus.apply(*touches);
            }
            if (const auto* answer = std::get_if<channel::shown::LearningAnswered>(&message)) {
                engineStatus.apply(*answer);
            }
            return true;
        }};
    engine::SettingsReactions settingsReactions{rig.h.settings, *rig.h.controller};
    // The windows know input access as the engine tells it.
    channel::ReportedInputAccess reportedInputAccess{engineStatus};
    channel::ReportedDesktopIntegration reportedDesktop{engineStatus};
    ViewContext views{
        rig.h.settings,
        engineStatus,
        workspace,
        reportedInputAccess,
        loginItems,
        rig.h.time.clock,
        rig.h.time.scheduler,
        fileDialogs,
        bundle,
        scenePhase,
        keyboardLayout,
        shortcuts,
        [this](GestureBinding binding) {
            return performOnFake(&dispatcher, &rig.h.time.scheduler, std::move(binding));
        },
        reportedDesktop,
        [this] { return new UpdateSettingsView(updates, bundle); },
        &touchpad,
    };
    UiContext context{views, updates, controller.pairedTrackpadConnector()};

    // The harness's context with another settings store and file panels in
    // place of its own, for a test that needs either to be real.
    ViewContext viewsWith(ControlSettings& settings, FileDialogs& panels) const {
        const ViewContext& v = context;
        return ViewContext{settings,
                           v.engine,
                           v.workspace,
                           v.inputAccess,
                           v.loginItems,
                           v.clock,
                           v.scheduler,
                           panels,
                           v.bundle,
                           v.scenePhase,

                           v.keyboardLayout,
                           v.shortcuts,
                           v.performGestureAction,
                           v.desktop,
                           v.makeUpdateSettings,
                           v.touchpad};
    }

    UiHarness() {
        // As at launch: control paused, nothing heard, nothing trusted.
        controller.setEnabled(false);
        controller.setListening(false);
        rig.h.inputAccess.setTrusted(false);
        controller.attachBridge(bridge);
    }
    ~UiHarness() { flushDeletes(); }

    // Switches control on with one trackpad present, so it is listening.
    MultitouchDevice switchOnWithTrackpad() {
        const MultitouchDevice device = framework.addDevice();
        controller.toggleEnabled();
        return device;
    }

    void advanceBy(double seconds) { rig.h.time.advanceBy(seconds); }

    // Widgets taken out of a view are deleted later; tests look after that.
    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace glidra::test
