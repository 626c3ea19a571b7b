#pragma once

#include "actions/BrowserVideoState.h"
#include "common/TouchPoint.h"
#include "gestures/EdgeGesture.h"
#include "gestures/GestureDescriptor.h"
#include "gestures/PracticeContactPoint.h"
#include "notices/HUDNotice.h"
#include "notices/HUDPosition.h"
#include "notices/TrackpadConnectionState.h"
#include "platform/DesktopIntegration.h"
#include "platform/InputGrant.h"
#include "platform/Screens.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace glidra::channel {

// What passes between the engine (the process the input service admits) and
// the windows (settings, HUD, covers, tray), one message a datagram. Any
// program of the user may end up holding the windows' end, so the engine
// reads every message as a stranger's: a closed set of kinds, every field
// typed and bounded, anything else refused whole. Nothing here names an
// event to post, a connection, or what keys are held.

// The largest datagram either side sends or reads.
inline constexpr int kMaximumMessageBytes = 64 * 1024;
// The largest action a try may carry, as its stored JSON.
inline constexpr int kMaximumTriedActionBytes = 16 * 1024;
// Texts the HUD and the tray show, and the names of applications.
inline constexpr int kMaximumTextLength = 1024;
inline constexpr int kMaximumNameLength = 256;
inline constexpr int kMaximumScreens = 64;
// Fingers on all pads that the practice drawing shows.
inline constexpr int kMaximumContacts = 40;
// A text the engine puts on the clipboard (a page's title and address), and
// the path of a picture; both encode well within a datagram.
inline constexpr int kMaximumClipboardTextLength = 8 * 1024;
inline constexpr int kMaximumPathLength = 4096;
// A web address or file URL the engine has the windows open.
inline constexpr int kMaximumUrlLength = 16 * 1024;

// Engine to windows: what to show.
namespace shown {
// One HUD of the engine (each of its users has one) shows or hides.
struct HudNotice {
    std::uint32_t hud = 0;
    HUDNotice notice;
    HUDPosition position = HUDPosition::middle;
    friend bool operator==(const HudNotice&, const HudNotice&) = default;
};
struct HudAdjustment {
    std::uint32_t hud = 0;
    EdgeGesture::Side side = EdgeGesture::Side::volume;
    float value = 0;  // 0...1
    HUDPosition position = HUDPosition::middle;
    friend bool operator==(const HudAdjustment&, const HudAdjustment&) = default;
};
struct HudVideoProgress {
    std::uint32_t hud = 0;
    BrowserVideoState state;
    HUDPosition position = HUDPosition::middle;
    friend bool operator==(const HudVideoProgress&, const HudVideoProgress&) = default;
};
struct HudHidden {
    std::uint32_t hud = 0;
    friend bool operator==(const HudHidden&, const HudHidden&) = default;
};
// The cleaning mode's black covers, one a screen.
struct CoverOpened {
    std::uint64_t cover = 0;
    int screen = 0;
    std::optional<QString> hint;
    friend bool operator==(const CoverOpened&, const CoverOpened&) = default;
};
struct CoverHintRemoved {
    std::uint64_t cover = 0;
    friend bool operator==(const CoverHintRemoved&, const CoverHintRemoved&) = default;
};
struct CoverClosed {
    std::uint64_t cover = 0;
    friend bool operator==(const CoverClosed&, const CoverClosed&) = default;
};
// The pointer over the covers; `background` while another program is in
// front.
struct PointerHidden {
    bool hidden = false;
    bool background = false;
    friend bool operator==(const PointerHidden&, const PointerHidden&) = default;
};
// The windows come to the front (no application), or give the front back.
struct Activation {
    std::optional<QString> application;
    friend bool operator==(const Activation&, const Activation&) = default;
};
// The engine's input access, as the settings window explains it: asked
// afresh at every status and whenever the windows ask for a recheck.
struct InputAccessState {
    bool trusted = false;
    bool touchpad = false;
    bool keyboards = false;
    bool virtualInput = false;
    InputService service = InputService::notInstalled;
    friend bool operator==(const InputAccessState&, const InputAccessState&) = default;
};
// The program's add-on inside the desktop as the engine finds it, and the
// user's choice about the desktop's own swipes.
struct CompanionState {
    SystemGestureDesktop desktop = SystemGestureDesktop::unknown;
    DesktopIntegration::Companion companion = DesktopIntegration::Companion::none;
    bool connected = false;
    std::optional<QString> unfitDesktopVersion{};
    std::optional<QString> unfitFittingBuild{};
    bool busNameHeldByAnother = false;
    bool systemSwipesOff = false;
    bool canSwitchOffSystemSwipes = false;
    friend bool operator==(const CompanionState&, const CompanionState&) = default;
};
// What the tray and the settings window show of the engine: gesture
// control and the touchpad, and the lasting effects of actions that the
// tray's menu undoes.
struct Status {
    bool controlEnabled = false;
    bool listening = false;
    TrackpadConnectionState connection = TrackpadConnectionState::paused;
    // The engine's line on the touchpad ("已暂停", why it is not heard...).
    QString text;
    // What control is doing, in a few words ("运行中", "设置中 · 控制暂停"...).
    QString summary;
    bool keyboardLocked = false;
    bool keepingAwake = false;
    // The microphone is silent now; a restore is owed (it may have been
    // unmuted elsewhere meanwhile).
    bool microphoneMuted = false;
    bool microphoneHeld = false;
    bool desktopIconsHidden = false;
    // Why the last action or the last video control did not do what the
    // user asked, until dismissed.
    std::optional<QString> actionIssue;
    std::optional<QString> videoControlIssue;
    // Practice: gestures are recognised and shown, not acted on.
    bool practiceMode = false;
    // The settings window is learning a gesture from the pad; the last one
    // learned since it began.
    bool learningGesture = false;
    std::optional<GestureDescriptor> learnedGesture{};
    // The last gesture recognised, as the practice page names it.
    QString lastRecognizedGesture{};
    // How far the press on the pad is towards a force press (0...1), while
    // a window shows it (WatchPressure), and whether the pad reports force.
    double pressureProgress = 0;
    bool forcePressSignal = false;
    // The desktop has a switch for its icons that Glidra can turn.
    bool desktopIconsSwitchable = false;
    InputAccessState inputAccess{};
    CompanionState companion{};
    friend bool operator==(const Status&, const Status&) = default;
};
// The fingers on the pads while practising or learning, for the drawing.
struct Touches {
    std::vector<PracticeContactPoint> points;
    std::optional<TouchPoint> origin;
    friend bool operator==(const Touches&, const Touches&) = default;
};
// Whether learning a gesture began at the windows' request, and if not,
// the engine's line on why (control could not be switched on, the pad is
// not heard).
struct LearningAnswered {
    std::uint32_t request = 0;
    bool started = false;
    QString why;
    friend bool operator==(const LearningAnswered&, const LearningAnswered&) = default;
};
// The clipboard is the windows': the engine asks them to write it, and
// hears how it went (ClipboardWritten).
enum class ClipboardWriting {
    plainText,  // the contents' own text without its formatting; no `text`
    text,       // `text`
    imageFile,  // the picture in the file at `text`
};
struct ClipboardWrite {
    std::uint32_t request = 0;
    ClipboardWriting writing = ClipboardWriting::text;
    QString text;
    friend bool operator==(const ClipboardWrite&, const ClipboardWrite&) = default;
};
// How a try of the windows ended: what the action reported, or why it did
// not run (an error).
struct TryAnswered {
    std::uint32_t request = 0;
    HUDNotice notice;
    friend bool operator==(const TryAnswered&, const TryAnswered&) = default;
};
// Open an application's desktop entry (its file's path) or hand a URL to its
// default handler, as the engine's actions ask; answered by Opened. The
// windows start it with the user's whole environment, which the engine
// does not keep.
enum class Opening { application, url };
struct Open {
    std::uint32_t request = 0;
    Opening opening = Opening::application;
    QString target;
    friend bool operator==(const Open&, const Open&) = default;
};
// Write one of the desktop's own switches (see asked::DesktopSettings);
// no value puts it back to the desktop's default.
enum class DesktopSetting { screenKeyboard, desktopIcons };
struct WriteDesktopSetting {
    DesktopSetting setting = DesktopSetting::screenKeyboard;
    std::optional<bool> value;
    friend bool operator==(const WriteDesktopSetting&, const WriteDesktopSetting&) = default;
};
}  // namespace shown

using EngineMessage =
    std::variant<shown::HudNotice, shown::HudAdjustment, shown::HudVideoProgress, shown::HudHidden, shown::CoverOpened,
                 shown::CoverHintRemoved, shown::CoverClosed, shown::PointerHidden, shown::Activation, shown::Status,
                 shown::Touches, shown::LearningAnswered, shown::TryAnswered, shown::ClipboardWrite, shown::Open,
                 shown::WriteDesktopSetting>;

// Windows to engine: requests, and what only the windows know.
namespace asked {
struct ReloadSettings {
    friend bool operator==(const ReloadSettings&, const ReloadSettings&) = default;
};
struct Pause {
    friend bool operator==(const Pause&, const Pause&) = default;
};
struct Resume {
    friend bool operator==(const Resume&, const Resume&) = default;
};
// Listen to the touchpad again (switching control on when it is off).
struct Reconnect {
    friend bool operator==(const Reconnect&, const Reconnect&) = default;
};
// Undo one lasting effect of an action; nothing when it is not in force.
enum class Undo { keyboardLock, keepAwake, microphone, desktopIcons };
struct UndoEffect {
    Undo effect = Undo::keyboardLock;
    friend bool operator==(const UndoEffect&, const UndoEffect&) = default;
};
// What the settings window is doing that keeps gestures from acting while
// the user works with the touchpad or the keyboard there; each start and end
// is told (and each starts the gestures afresh).
enum class Activity {
    settingUpGesture,  // a rule's gesture, or its region, is being set up
    recordingShortcut,
    reviewingConflicts,
    requestingFeature,
    transferringConfiguration,
};
struct SettingsActivity {
    Activity activity = Activity::settingUpGesture;
    bool on = false;
    friend bool operator==(const SettingsActivity&, const SettingsActivity&) = default;
};
// The issue shown with `text` has been read: nothing when the engine's issue
// is another by now.
enum class Issue { action, videoControl };
struct DismissIssue {
    Issue issue = Issue::action;
    QString text;
    friend bool operator==(const DismissIssue&, const DismissIssue&) = default;
};
// The user may have granted input access since the engine last looked (the
// windows saw it in the settings): the engine takes it up for typing
// protection while control is on.
struct RecheckInputAccess {
    friend bool operator==(const RecheckInputAccess&, const RecheckInputAccess&) = default;
};
// A window shows the press's progress towards a force press, or no longer
// does: only then is it told, as often as it changes.
struct WatchPressure {
    bool on = false;
    friend bool operator==(const WatchPressure&, const WatchPressure&) = default;
};
// Practice mode on or off.
struct PracticeMode {
    bool on = false;
    friend bool operator==(const PracticeMode&, const PracticeMode&) = default;
};
// Begin learning a gesture from the pad (switching control on for it while
// the settings window sets up a gesture), answered by LearningAnswered; or
// stop learning.
struct LearnGesture {
    std::uint32_t request = 0;
    bool on = false;
    friend bool operator==(const LearnGesture&, const LearnGesture&) = default;
};
// Whether one of the windows has the keyboard focus: the user's events then
// go to the windows' own monitors (a shortcut being recorded), not to the
// gestures'.
struct WindowFocus {
    bool focused = false;
    friend bool operator==(const WindowFocus&, const WindowFocus&) = default;
};
// The desktop's double-click interval, in seconds (0 < s <= 5).
struct DoubleClickInterval {
    double seconds = 0.4;
    friend bool operator==(const DoubleClickInterval&, const DoubleClickInterval&) = default;
};
// The screens the windows can cover and whether the windows are in front.
struct CoverState {
    int screens = 0;
    bool active = false;
    std::optional<QString> frontmost;
    friend bool operator==(const CoverState&, const CoverState&) = default;
};
// The displays as the windows' toolkit knows them (also where the engine has
// no X server to ask), the primary one first.
struct Screens {
    std::vector<ScreenInfo> screens;
    friend bool operator==(const Screens&, const Screens&) = default;
};
// The clipboard's state, told at the start and after every change.
struct ClipboardState {
    std::int64_t changeCount = 0;
    bool hasImage = false;
    friend bool operator==(const ClipboardState&, const ClipboardState&) = default;
};
// How one of the engine's clipboard writes went.
enum class ClipboardResult { done, noText, failed };
struct ClipboardWritten {
    std::uint32_t request = 0;
    ClipboardResult result = ClipboardResult::failed;
    friend bool operator==(const ClipboardWritten&, const ClipboardWritten&) = default;
};
// The user's choice to have the desktop's own swipes off while control is on.
struct SystemSwipesOff {
    bool off = false;
    friend bool operator==(const SystemSwipesOff&, const SystemSwipesOff&) = default;
};
// "试一下" of the action being edited: the action as it would be stored. The
// engine runs it only after the user's own press (see TryGate).
struct TryAction {
    std::uint32_t request = 0;
    QJsonObject action;
    friend bool operator==(const TryAction&, const TryAction&) = default;
};
// Whether one of the engine's Open requests started what it named.
struct Opened {
    std::uint32_t request = 0;
    bool opened = false;
    friend bool operator==(const Opened&, const Opened&) = default;
};
// One of the desktop's own switches as the windows read it.
struct DesktopSwitch {
    bool exists = false;    // the running desktop has it and follows it
    bool writable = false;  // not locked by the administrator
    bool on = false;
    friend bool operator==(const DesktopSwitch&, const DesktopSwitch&) = default;
};
// The desktop's switches that actions turn, told at the start and after
// every change.
struct DesktopSettings {
    DesktopSwitch screenKeyboard;
    DesktopSwitch desktopIcons;
    friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};
}  // namespace asked

using WindowsMessage =
    std::variant<asked::ReloadSettings, asked::Pause, asked::Resume, asked::Reconnect, asked::UndoEffect,
                 asked::DismissIssue, asked::SettingsActivity, asked::RecheckInputAccess, asked::WatchPressure,
                 asked::PracticeMode, asked::LearnGesture, asked::WindowFocus, asked::DoubleClickInterval,
                 asked::CoverState, asked::Screens, asked::TryAction, asked::ClipboardState, asked::ClipboardWritten,
                 asked::SystemSwipesOff, asked::Opened, asked::DesktopSettings>;

// The datagram of a message; within kMaximumMessageBytes for every message
// whose texts keep to the bounds (longer texts are cut to them).
QByteArray encode(const EngineMessage& message);
QByteArray encode(const WindowsMessage& message);

// The message of a datagram; nothing, with the reason in `why`, for anything
// not exactly one message of the set.
std::optional<EngineMessage> decodeEngineMessage(const QByteArray& datagram, QString* why = nullptr);
std::optional<WindowsMessage> decodeWindowsMessage(const QByteArray& datagram, QString* why = nullptr);

}  // namespace glidra::channel
