// What the X server's properties say, read at the seam, and the requests the
// window manager gets, built there; no X server needed.

#include "platform/linux/DesktopEntryMatcher.h"
#include "platform/linux/EwmhProperties.h"
#include "platform/linux/XRandrScreens.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace glidra {
namespace {

using namespace linux_platform::ewmh;
using linux_platform::DesktopEntryMatcher;

// Packs each value as four native-order bytes under format 32, so {0x3a00007} gives a 4-byte
// reply; the memcpy is skipped for an empty list, where data() may be null.
PropertyReply items(std::uint32_t type, std::vector<std::uint32_t> values) {
    QByteArray bytes(int(values.size() * 4), '\0');
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), values.size() * 4);
    return {type, 32, bytes};
}

// Format 8 carries the bytes unchanged, so any embedded or trailing NULs stay in the reply.
PropertyReply text(std::uint32_t type, const QByteArray& bytes) { return {type, 8, bytes}; }

// A present window 0 reads as 0 (nothing focused), while a missing reply, a CARDINAL type or a
// 3-byte body shorter than one 32-bit item reads as nullopt, so callers can tell the two apart.
TEST(EwmhPropertiesTest, ReadsWindowsProcessesAndAtomsOnlyFromWellFormedProperties) {
    EXPECT_EQ(activeWindow(items(kAtomWindow, {0x3a00007})), 0x3a00007u);
    EXPECT_EQ(activeWindow(items(kAtomWindow, {0})), 0u) << "no window has the focus";
    EXPECT_EQ(activeWindow(PropertyReply{}), std::nullopt) << "the window manager does not say";
    EXPECT_EQ(activeWindow(items(kAtomCardinal, {5})), std::nullopt);
    EXPECT_EQ(activeWindow(PropertyReply{kAtomWindow, 32, QByteArray("abc")}), std::nullopt) << "cut short";

    EXPECT_EQ(windowList(items(kAtomWindow, {1, 2, 3})), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(atoms(items(kAtomAtom, {300, 301})), (std::vector<std::uint32_t>{300, 301}));
    // Four bytes would hold two atoms, but format 16 is expected to yield no atoms at all.
    EXPECT_TRUE(atoms(PropertyReply{kAtomAtom, 16, QByteArray(4, '\1')}).empty());

    // Zero, a value with the top bit set and an empty list are all expected to give no process
    // identifier.
    EXPECT_EQ(processIdentifier(items(kAtomCardinal, {4242})), 4242);
    EXPECT_EQ(processIdentifier(items(kAtomCardinal, {0})), std::nullopt);
    EXPECT_EQ(processIdentifier(items(kAtomCardinal, {0x80000000u})), std::nullopt);
    EXPECT_EQ(processIdentifier(items(kAtomCardinal, {})), std::nullopt);
}

TEST(EwmhPropertiesTest, ReadsTheClassNamesExtentsAndTitles) {
    // The length is passed explicitly because a C string stops at its first NUL; 37 is 21 for the
    // instance name, 14 for the class, plus one NUL after each.
    EXPECT_EQ(wmClass(text(kAtomString, QByteArray("gnome-terminal-server\0Gnome-terminal\0", 37))),
              (WmClass{QStringLiteral("gnome-terminal-server"), QStringLiteral("Gnome-terminal")}));
    // A lone instance name still counts, with an empty class.
    EXPECT_EQ(wmClass(text(kAtomString, QByteArray("xterm\0", 6))), (WmClass{QStringLiteral("xterm"), QString()}));
    // Two empty names, no bytes, or a non-text type are all expected to give nullopt.
    EXPECT_EQ(wmClass(text(kAtomString, QByteArray("\0\0", 2))), std::nullopt);
    EXPECT_EQ(wmClass(text(kAtomString, QByteArray())), std::nullopt);
    EXPECT_EQ(wmClass(items(kAtomCardinal, {1})), std::nullopt);

    // Extents come as four cardinals, left, right, top and bottom, and three are too few.
    EXPECT_EQ(frameExtents(items(kAtomCardinal, {1, 2, 37, 4})), (FrameExtents{1, 2, 37, 4}));
    EXPECT_EQ(frameExtents(items(kAtomCardinal, {1, 2, 3})), std::nullopt);

    // The UTF8_STRING atom is passed in rather than fixed, so any id works if the reply type
    // matches it.
    const std::uint32_t utf8 = 400;
    // Five characters of three UTF-8 bytes each plus the trailing NUL make 16 bytes; the NUL is
    // expected to be dropped.
    EXPECT_EQ(utf8String(text(utf8, QByteArray("文本编辑器\0", 16)), utf8), QStringLiteral("文本编辑器"));
    // Valid text under the STRING type is rejected because the type is not the given UTF-8 atom.
    EXPECT_EQ(utf8String(text(kAtomString, "Editor"), utf8), std::nullopt);
}

TEST(EwmhPropertiesTest, TheVisibleFrameAddsDecorationsRemovesShadowsAndConvertsBack) {
    const QRectF client(100, 130, 800, 600);
    const FrameExtents titleBar{0, 0, 30, 0};
    const FrameExtents shadow{20, 20, 15, 25};
    // A 30-pixel top decoration moves y from 130 to 100 and grows the height from 600 to 630.
    EXPECT_EQ(visibleFrame(client, titleBar, {}), QRectF(100, 100, 800, 630));
    // Shadows shrink the rect: x 100+20=120, y 130+15=145, width 800-20-20=760, height
    // 600-15-25=560.
    EXPECT_EQ(visibleFrame(client, {}, shadow), QRectF(120, 145, 760, 560));
    const QRectF frame(0, 30, 720, 870);
    // clientRect is expected to invert visibleFrame for the same extents, so the round trip
    // returns the frame exactly.
    EXPECT_EQ(visibleFrame(clientRect(frame, titleBar, shadow), titleBar, shadow), frame);
}

TEST(EwmhPropertiesTest, BuildsTheWindowManagerRequests) {
    const std::uint32_t atom = 500;
    const std::uint32_t window = 0x3a00007;
    // Static gravity (10), from a pager (2 << 12), x and y (bits 8, 9), width
    // and height (bits 10, 11).
    EXPECT_EQ(moveResize(atom, window, QPointF(-8, 30.4), QSizeF(720, 869.6)),
              (ClientMessage{window, atom, {10u | 0x2000u | 0xF00u, std::uint32_t(-8), 30, 720, 870}}));
    // Without a position, bits 8 and 9 stay clear and x and y are sent as 0; a zero width is
    // expected to be raised to 1.
    EXPECT_EQ(moveResize(atom, window, std::nullopt, QSizeF(0, 400)),
              (ClientMessage{window, atom, {10u | 0x2000u | 0xC00u, 0, 0, 1, 400}}));
    // Without a size, only bits 8 and 9 are set and width and height are sent as 0.
    EXPECT_EQ(moveResize(atom, window, QPointF(5, 6), std::nullopt),
              (ClientMessage{window, atom, {10u | 0x2000u | 0x300u, 5, 6, 0, 0}}));

    // The action and both state atoms fill the first three words, then 2 marks the request as
    // coming from a pager.
    EXPECT_EQ(changeState(atom, window, 0, 301, 302), (ClientMessage{window, atom, {0, 301, 302, 2, 0}}));
    // The first word, a timestamp, stays 0, and the second word is the pager source 2.
    EXPECT_EQ(closeWindow(atom, window), (ClientMessage{window, atom, {0, 2, 0, 0, 0}}));
    // The source 2 comes first, a zero timestamp second, and the third argument lands in the third
    // word.
    EXPECT_EQ(activateWindow(atom, window, 77), (ClientMessage{window, atom, {2, 0, 77, 0, 0}}));
    // The first word is 3, which is IconicState in ICCCM.
    EXPECT_EQ(iconify(atom, window), (ClientMessage{window, atom, {3, 0, 0, 0, 0}}));
}

// A process environment as /proc shows it: each variable ends with a NUL.
QByteArray environment(std::initializer_list<const char*> variables) {
    // An empty list yields an empty array with no NULs.
    QByteArray bytes;
    for (const char* variable : variables) bytes.append(variable).append('\0');
    return bytes;
}

// The path counts only when GIO_LAUNCHED_DESKTOP_FILE_PID equals the asked-for pid; a mismatch, a
// missing PID variable, a PID with trailing non-digits or an empty environment all give nullopt.
TEST(EwmhPropertiesTest, TheLaunchedDesktopFileCountsOnlyForTheProcessGLibStarted) {
    const QByteArray launched =
        environment({"HOME=/home/u", "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/firefox-esr.desktop",
                     "GIO_LAUNCHED_DESKTOP_FILE_PID=4242"});
    EXPECT_EQ(launchedDesktopFile(launched, 4242), QStringLiteral("/usr/share/applications/firefox-esr.desktop"));
    EXPECT_EQ(launchedDesktopFile(launched, 4243), std::nullopt) << "a child inherited the marks";
    EXPECT_EQ(launchedDesktopFile(environment({"GIO_LAUNCHED_DESKTOP_FILE=/a.desktop"}), 1), std::nullopt);
    EXPECT_EQ(launchedDesktopFile(
                  environment({"GIO_LAUNCHED_DESKTOP_FILE=/a.desktop", "GIO_LAUNCHED_DESKTOP_FILE_PID=1x"}), 1),
              std::nullopt);
    EXPECT_EQ(launchedDesktopFile(QByteArray(), 1), std::nullopt);
}

TEST(DesktopEntryMatcherTest, MatchesByLaunchThenApplicationIdThenStartupClassThenIdAndNeverGuesses) {
    using Entry = DesktopEntryMatcher::Entry;
    // Entry fields are the desktop id, its path, the class it claims (may be empty) and its
    // display name.
    const Entry firefox{QStringLiteral("firefox-esr.desktop"),
                        QStringLiteral("/usr/share/applications/firefox-esr.desktop"), QString(),
                        QStringLiteral("Firefox ESR")};
    const Entry terminal{QStringLiteral("org.gnome.Terminal.desktop"), QStringLiteral("/t.desktop"),
                         QStringLiteral("Gnome-terminal"), QStringLiteral("终端")};
    const Entry chrome{QStringLiteral("google-chrome.desktop"), QStringLiteral("/c.desktop"), QString(),
                       QStringLiteral("Google Chrome")};
    const Entry chromeApp{QStringLiteral("chrome-app.desktop"), QStringLiteral("/app.desktop"),
                          QStringLiteral("crx_app"), QStringLiteral("App")};
    const Entry chromeApp2{QStringLiteral("chrome-app2.desktop"), QStringLiteral("/app2.desktop"),
                           QStringLiteral("crx_app"), QStringLiteral("App 2")};
    // chromeApp and chromeApp2 both claim crx_app, which drives the ambiguity cases.
    const std::vector<Entry> entries{firefox, terminal, chrome, chromeApp, chromeApp2};

    using Window = DesktopEntryMatcher::Window;
    // Each case pairs a window's instance name, class, launch path and optional application id
    // with the entry expected, or nullopt for no match.
    struct Case {
        Window window;
        std::optional<Entry> expected;
    };
    // Precedence shown: a launch path beats an application id (/c.desktop wins over
    // org.gnome.Terminal), an unknown application id falls through to the class, and the class
    // matches an id ignoring case (Firefox-esr to firefox-esr.desktop).
    const Case cases[] = {
        {{QStringLiteral("Navigator"), QStringLiteral("firefox-esr"), std::nullopt}, firefox},
        {{QStringLiteral("gnome-terminal-server"), QStringLiteral("Gnome-terminal"), std::nullopt}, terminal},
        {{QStringLiteral("google-chrome"), QStringLiteral("Google-chrome"), std::nullopt}, chrome},
        // Started from the terminal's entry, whatever it calls itself.
        {{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("/t.desktop")}, terminal},
        {{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("/unknown.desktop")}, std::nullopt},
        // The application id names its entry before the class does.
        {{QStringLiteral("firefox-esr"), QStringLiteral("Firefox-esr"), std::nullopt,
          QStringLiteral("org.gnome.Terminal")},
         terminal},
        {{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("/c.desktop"), QStringLiteral("org.gnome.Terminal")},
         chrome},
        {{QStringLiteral("navigator"), QStringLiteral("Firefox-esr"), std::nullopt, QStringLiteral("org.example.Gone")},
         firefox},
        // Two entries claim the class: no choice is made.
        {{QStringLiteral("crx_app"), QStringLiteral("Google-chrome"), std::nullopt}, chrome},
        {{QStringLiteral("crx_app"), QStringLiteral("Crx_app"), std::nullopt}, std::nullopt},
        {{QStringLiteral("xterm"), QStringLiteral("XTerm"), std::nullopt}, std::nullopt},
        {{QString(), QString(), std::nullopt}, std::nullopt},
    };
    // The class name is streamed so a failing case can be told apart from the others.
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEntryMatcher::match(c.window, entries), c.expected) << c.window.className;
    }
}

// The primary display leads wherever RandR lists it, each display keeps the
// part of the work area on it, and one the work area misses keeps all of
// itself (a panel on another display is no reason to say nothing is free).
TEST(XRandrScreensTest, ThePrimaryLeadsAndEachKeepsItsPartOfTheWorkArea) {
    using Monitor = linux_platform::XRandrScreens::Monitor;
    // eDP-1 is the primary but is listed second; the empty "off" monitor is expected to be
    // dropped.
    const std::vector<Monitor> monitors{
        {QStringLiteral("HDMI-1"), QRectF(1920, 0, 2560, 1440), false},
        {QStringLiteral("eDP-1"), QRectF(0, 0, 1920, 1080), true},
        {QStringLiteral("DP-2"), QRectF(4480, 0, 1280, 1024), false},
        {QStringLiteral("off"), QRectF(), false},
    };
    // The work area covers x 0..4480 and y 32..1440: eDP-1 keeps (0,32,1920,1048), HDMI-1 keeps
    // (1920,32,2560,1408), and DP-2, starting at x 4480, gets none of it.
    const auto screens = linux_platform::XRandrScreens::arrange(monitors, QRectF(0, 32, 4480, 1408));
    ASSERT_EQ(screens.size(), 3u) << "an empty monitor is no display";
    EXPECT_EQ(screens[0], (ScreenInfo{QStringLiteral("eDP-1"), QRectF(0, 0, 1920, 1080), QRectF(0, 32, 1920, 1048)}));
    EXPECT_EQ(screens[1].identifier, QStringLiteral("HDMI-1"));
    EXPECT_EQ(screens[1].visibleFrame, QRectF(1920, 32, 2560, 1408));
    // DP-2 misses the work area, so it keeps its whole frame.
    EXPECT_EQ(screens[2].visibleFrame, screens[2].frame);
    // With no work area at all, each display's visible frame equals its frame.
    EXPECT_EQ(linux_platform::XRandrScreens::arrange(monitors, std::nullopt)[1].visibleFrame, screens[1].frame);
}

}  // namespace
}  // namespace glidra
