#pragma once

#include "gestures/GestureBinding.h"
#include "notices/HUDNotice.h"

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace glidra {

class InputAccess;
class Clock;
class ControlSettings;
class DesktopIntegration;
class DesktopTouchpad;
class FileDialogs;
class KeyboardLayout;
class LoginItems;
class ScenePhase;
class Scheduler;
class ShortcutActionService;
class Workspace;
struct BundleInfo;

namespace channel {
class EngineStatus;
}

// Runs one action on its own, as a gesture would, and gives the notice that
// describes the result; the caller decides whether the notice is shown.
using PerformGestureAction = std::function<QCoro::Task<HUDNotice>(GestureBinding)>;

// The shared objects and ports every view works with, built once by the
// shell and handed to each view at construction. Views keep references from
// it: no copies, no global lookups. Everything referenced outlives every
// view. It names nothing of the shell, so views build and test without it.
struct ViewContext {
    ControlSettings& settings;
    // The engine's status as it tells it over the channel, and the requests
    // the windows make of it.
    channel::EngineStatus& engine;
    Workspace& workspace;
    const InputAccess& inputAccess;
    LoginItems& loginItems;
    const Clock& clock;
    Scheduler& scheduler;
    FileDialogs& fileDialogs;
    const BundleInfo& bundle;
    ScenePhase& scenePhase;
    // What the action configuration views use: the layout that titles the
    // shortcut recorder's keys, the list of shortcuts, and the dispatcher
    // for a preview or a test open.
    const KeyboardLayout& keyboardLayout;
    ShortcutActionService& shortcuts;
    PerformGestureAction performGestureAction;
    // The desktop's own gestures and the program's companion inside it.
    DesktopIntegration& desktop;
    // The shell's software-update section, which the general page places
    // last; a new widget per call, owned by whoever places it. Empty: the
    // page has none.
    std::function<QWidget*()> makeUpdateSettings;
    // The desktop's touchpad settings, which the rule editor's advice reads;
    // null where the desktop's are not read.
    DesktopTouchpad* touchpad = nullptr;
};

}  // namespace glidra
