/*
 * Checks the warnings SystemGestureAdvice::advice returns for one gesture rule on one desktop.
 * Most cases compare only the ordered list of advice ids; others compare the full risk and
 * resolution texts. Two helpers build a rule from kind, finger count, action and required
 * modifiers, and flatten the returned entries to their ids. The cases cover which desktop claims
 * which swipes and pinches, which actions count as dangerous on a low-effort gesture, and the
 * direction-specific Plasma texts. They also cover how the desktop's tap settings change the click
 * warnings, and that no text points to another platform's settings.
 */
#include "gestures/SystemGestureAdvice.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

#include <vector>

namespace glidra {
namespace {

using GK = GestureDescriptor::Kind;

// Direction is fixed to right and the count to 1, so only kind, fingers, action and modifiers vary
// between cases. The default action missionControl draws no danger warning in the cases:
// rule(GK::tap, 1) on GNOME gives only "ordinary-click".
GestureRule rule(GK kind, qint64 fingers, GestureAction action = GestureAction::missionControl,
                 std::uint64_t modifiers = 0) {
    GestureRule r;
    r.gesture = {kind, fingers, GestureDescriptor::Direction::right, 1};
    r.action = action;
    r.requiredModifiers = modifiers;
    return r;
}

// Keeps the order of the advice, so expected lists check order as well as membership; a two-finger
// tap that closes a tab must give "ordinary-click" before "low-effort-danger".
QStringList ids(const std::vector<SystemGestureAdvice>& advice) {
    QStringList list;
    for (const auto& entry : advice) list << entry.id;
    return list;
}

// quiet is the desktop without gestures of its own: it claims no swipes or pinches in the cases,
// yet still gets the tap, click and force-press warnings like the others.
constexpr auto gnome = SystemGestureDesktop::gnome;
constexpr auto plasma = SystemGestureDesktop::plasmaWayland;
constexpr auto quiet = SystemGestureDesktop::withoutGestures;
constexpr auto unknown = SystemGestureDesktop::unknown;

// Each row is one rule on one desktop with the exact ids expected, empty when no advice applies to
// that pairing.
TEST(SystemGestureAdviceTest, AdviceForEachGesture) {
    struct Case {
        GestureRule rule;
        SystemGestureDesktop desktop;
        QStringList expected;
    };
    // The danger warning depends on more than the action: one- and two-finger taps and clicks draw
    // it, a three-finger click with customShortcut does not, and a nonzero requiredModifiers mask
    // removes it while "ordinary-click" stays. A one-finger long press bound to sleepComputer gets
    // no entry at all.
    const Case cases[] = {
        {rule(GK::forcePress, 1), gnome, {"force-lookup"}},
        // A force press is neither a tap nor a click, so a dangerous action adds nothing.
        {rule(GK::forcePress, 1, GestureAction::closeWindow), quiet, {"force-lookup"}},
        {rule(GK::forcePress, 2), gnome, {}},
        // The driver's taps are every desktop's.
        {rule(GK::tap, 3), quiet, {"three-tap"}},
        {rule(GK::tap, 3, GestureAction::closeTab), plasma, {"three-tap"}},
        // Only KWin takes pinches: four fingers in on 5.27, three in and
        // out on 6.7.
        {rule(GK::pinchOut, 4), gnome, {}},
        {rule(GK::pinchIn, 4), plasma, {"system-pinch"}},
        {rule(GK::pinchOut, 4), plasma, {}},
        {rule(GK::pinchIn, 3), plasma, {"system-pinch"}},
        {rule(GK::pinchOut, 3), plasma, {"system-pinch"}},
        {rule(GK::pinchIn, 4), unknown, {}},
        // GNOME takes three-finger swipes, KWin three- and four-finger ones,
        // an X11 session without gestures none.
        {rule(GK::swipe, 3), gnome, {"system-spaces"}},
        {rule(GK::holdSwipe, 3), gnome, {"system-spaces"}},
        {rule(GK::swipe, 4), gnome, {}},
        {rule(GK::swipe, 4), plasma, {"system-spaces"}},
        {rule(GK::tapSwipe, 4), plasma, {"system-spaces"}},
        {rule(GK::swipe, 3), plasma, {"system-spaces"}},
        {rule(GK::holdSwipe, 3), plasma, {"system-spaces"}},
        {rule(GK::swipe, 5), plasma, {}},
        {rule(GK::swipe, 3), quiet, {}},
        {rule(GK::swipe, 4), quiet, {}},
        {rule(GK::swipe, 3), unknown, {"system-spaces"}},
        {rule(GK::tapSwipe, 4), unknown, {"system-spaces"}},
        {rule(GK::anchorSwipe, 3), gnome, {}},
        {rule(GK::swipe, 2), quiet, {"two-motion"}},
        {rule(GK::tapSwipe, 2), gnome, {"two-motion"}},
        {rule(GK::pinchIn, 2), plasma, {"two-motion"}},
        {rule(GK::rotateClockwise, 2), gnome, {"two-motion"}},
        {rule(GK::rotateCounterclockwise, 2), gnome, {"two-motion"}},
        {rule(GK::circle, 2), gnome, {}},
        {rule(GK::pinchIn, 3), gnome, {}},
        {rule(GK::swipe, 5), unknown, {}},
        {rule(GK::swipe, 1), gnome, {}},
        {rule(GK::click, 1), gnome, {"ordinary-click"}},
        {rule(GK::click, 3), quiet, {"ordinary-click"}},
        {rule(GK::tap, 1), gnome, {"ordinary-click"}},
        {rule(GK::tap, 2, GestureAction::closeTab), gnome, {"ordinary-click", "low-effort-danger"}},
        {rule(GK::tap, 2, GestureAction::closeTab, 0x100000), gnome, {"ordinary-click"}},
        {rule(GK::click, 1, GestureAction::customShortcut), plasma, {"ordinary-click", "low-effort-danger"}},
        {rule(GK::click, 3, GestureAction::customShortcut), gnome, {"ordinary-click"}},
        {rule(GK::longPress, 1, GestureAction::sleepComputer), gnome, {}},
        {rule(GK::tap, 1, GestureAction::copy), gnome, {"ordinary-click"}},
    };
    // The gesture title and the desktop's integer value go to the failure message, so a failing
    // row can be told apart among the many with the same kind.
    for (const auto& c : cases) {
        EXPECT_EQ(ids(SystemGestureAdvice::advice(c.rule, c.desktop)), c.expected)
            << c.rule.gesture.title().toStdString() << " on desktop " << int(c.desktop);
    }
}

// A one-finger tap on GNOME is the low-effort gesture used throughout; every action in this list
// must make it carry "low-effort-danger".
TEST(SystemGestureAdviceTest, DangerousActions) {
    const GestureAction dangerous[] = {
        GestureAction::closeWindow,
        GestureAction::closeTab,
        GestureAction::cut,
        GestureAction::lockScreen,
        GestureAction::sleepComputer,
        GestureAction::toggleKeyboardLock,
        GestureAction::startCleaningMode,
        GestureAction::forceQuitApplications,
        GestureAction::mouseHoldLeft,
        GestureAction::mouseToggleDrag,
        GestureAction::runShortcut,
        GestureAction::customShortcut,
    };
    for (const GestureAction action : dangerous) {
        EXPECT_TRUE(ids(SystemGestureAdvice::advice(rule(GK::tap, 1, action), gnome)).contains("low-effort-danger"))
            << enumRaw(action).toStdString();
    }
    // closeTab appears here as well as above, so the second loop shows a required modifier lifts
    // the danger warning even from an action that is otherwise dangerous.
    for (const GestureAction action : {GestureAction::none, GestureAction::copy, GestureAction::paste,
                                       GestureAction::mouseLeftClick, GestureAction::closeTab}) {
        // Only closeTab gets a modifier mask; the other four actions in this list must be harmless
        // with no modifier at all.
        const auto modifiers = action == GestureAction::closeTab ? 0x40000 : 0;
        EXPECT_FALSE(
            ids(SystemGestureAdvice::advice(rule(GK::tap, 1, action, modifiers), gnome)).contains("low-effort-danger"))
            << enumRaw(action).toStdString();
    }
}

// Compares whole SystemGestureAdvice values, id plus risk and resolution, so the wording is pinned
// per desktop. The three-tap and two-motion rows keep one risk text across desktops, while each
// resolution names that desktop's own settings path. The quiet and unknown desktops get a generic
// path.
TEST(SystemGestureAdviceTest, TextsNameTheRunningDesktop) {
    struct Text {
        GestureRule rule;
        SystemGestureDesktop desktop;
        const char* id;
        const char* risk;
        const char* resolution;
    };
    const Text texts[] = {
        {rule(GK::forcePress, 1), gnome, "force-lookup", "一指用力按下时容易把触控板按到底，同时产生一次系统点击。",
         "用力按住即可触发，不必按到底；若常常同时点击，可换用多指手势。"},
        {rule(GK::tap, 3), gnome, "three-tap",
         "开启轻触点击时，三指轻点会同时产生一次中键点击，可能在光标处粘贴选中的文字。",
         "检查设置 → 鼠标和触摸板中的轻触点击开关；按需要手动关闭，或改用四指手势。"},
        {rule(GK::tap, 3), plasma, "three-tap",
         "开启轻触点击时，三指轻点会同时产生一次中键点击，可能在光标处粘贴选中的文字。",
         "检查系统设置 → 输入设备 → 触摸板中的轻触点击设置；按需要手动调整，或改用四指手势。"},
        {rule(GK::tap, 3), quiet, "three-tap",
         "开启轻触点击时，三指轻点会同时产生一次中键点击，可能在光标处粘贴选中的文字。",
         "检查桌面的触控板设置中的轻触点击；按需要手动调整，或改用四指手势。"},
        {rule(GK::swipe, 2), gnome, "two-motion", "双指移动可能同时滚动页面、缩放或旋转内容。",
         "建议换用三指或四指手势；也可在设置 → 鼠标和触摸板中手动检查双指滚动，并在目标应用中练习确认。"},
        {rule(GK::swipe, 2), plasma, "two-motion", "双指移动可能同时滚动页面、缩放或旋转内容。",
         "建议换用三指或四指手势；也可在系统设置 → 输入设备 → 触摸板中手动检查滚动方式，并在目标应用中练习确认。"},
        {rule(GK::swipe, 2), unknown, "two-motion", "双指移动可能同时滚动页面、缩放或旋转内容。",
         "建议换用三指或四指手势；也可在桌面的触控板设置中手动检查滚动方式，并在目标应用中练习确认。"},
        {rule(GK::swipe, 3), gnome, "system-spaces",
         "三指滑动可能同时触发 GNOME 的手势：上下滑动打开活动概览和应用列表，左右滑动切换工作区。",
         "打开下方的“Glidra 控制开启时关闭 GNOME 三指滑动”（需要启用 Glidra 的 GNOME Shell 扩展），"
         "或为 Glidra 改用四指滑动。"},
        {rule(GK::swipe, 4), unknown, "system-spaces", "三指或四指滑动可能同时触发桌面自带的触控板手势。",
         "检查桌面的手势设置中的对应方向和指头数量；手动调整系统手势或为 Glidra 换一个手势。"},
        {rule(GK::click, 1), quiet, "ordinary-click", "普通点按或按下可能同时产生系统点击，触及指针下方的按钮或链接。",
         "建议使用多指或长按手势，或限制到指定应用与区域；在安全的空白位置练习，确认没有额外点击。"},
        {rule(GK::tap, 2, GestureAction::closeTab), gnome, "low-effort-danger",
         "低门槛手势绑定“关闭标签页”可能因误触中断操作或影响内容。",
         "建议改成长按、多指手势，或增加修饰键，并先在安全的空白位置试一试；识别级别选“稳健”可减少移动误判。"},
    };
    for (const auto& text : texts) {
        // The ids are plain ASCII, so a Latin-1 conversion gives the same QString as the advice's
        // id.
        const QString id = QString::fromLatin1(text.id);
        const auto advice = SystemGestureAdvice::advice(text.rule, text.desktop);
        // Searches by id rather than taking front(), because one rule may yield several entries;
        // the closeTab row looks for "low-effort-danger", which follows "ordinary-click".
        const auto found =
            std::find_if(advice.begin(), advice.end(), [&](const auto& entry) { return entry.id == id; });
        // ASSERT ends the test when the id is missing, so *found is never read at end().
        ASSERT_NE(found, advice.end()) << text.id << " on desktop " << int(text.desktop);
        // The texts are UTF-8 literals and need fromUtf8. The extra parentheses keep the commas of
        // the brace initializer from splitting the macro's arguments.
        EXPECT_EQ(*found, (SystemGestureAdvice{id, QString::fromUtf8(text.risk), QString::fromUtf8(text.resolution)}))
            << text.id << " on desktop " << int(text.desktop);
    }
}

// Same as rule() but with a chosen direction, for the Plasma cases whose texts change with
// direction; tapSwipe and holdSwipe share the swipe wording there.
GestureRule swipe(qint64 fingers, GestureDescriptor::Direction direction, GK kind = GK::swipe) {
    GestureRule r = rule(kind, fingers);
    r.gesture.direction = direction;
    return r;
}

// What KWin binds on Wayland (src/virtualdesktops.cpp and the overview
// effect of 5.27, 6.3 and 6.7): three fingers every way and four sideways
// switch virtual desktops once the grid has the columns or rows for it;
// four up and down open the overview and its grid. A slanted swipe may go
// either way, as KWin picks the axis the fingers moved most on.
TEST(SystemGestureAdviceTest, PlasmaAdviceNamesWhatKWinDoesWithEachSwipe) {
    using D = GestureDescriptor::Direction;
    // Shared by the three- and four-finger left and right cases, whose resolution is the same for
    // both finger counts.
    const QString sideways = QStringLiteral(
        "KWin 没有关闭这组滑动的设置；虚拟桌面只排成一列（例如只有一个桌面）时它不起作用。否则请为 Glidra "
        "换一个手势，例如轻点、按下或五指滑动。");
    struct Case {
        GestureRule rule;
        const char* risk;
        QString resolution;
    };
    // Three fingers switch desktops in any direction, with the condition naming columns for
    // sideways, rows for up and down, and a single desktop for diagonals. Four fingers sideways
    // switch desktops too, four up or down name the overview and grid, and a four-finger diagonal
    // names both outcomes.
    const Case cases[] = {
        {swipe(3, D::left), "三指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。", sideways},
        {swipe(3, D::right, GK::tapSwipe), "三指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。",
         sideways},
        {swipe(3, D::up), "三指上下滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两行或更多时）。",
         QStringLiteral("KWin 没有关闭这组滑动的设置；虚拟桌面只排成一行时它不起作用。否则请为 Glidra "
                        "换一个手势，例如轻点、按下或五指滑动。")},
        {swipe(3, D::down, GK::holdSwipe), "三指上下滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两行或更多时）。",
         QStringLiteral("KWin 没有关闭这组滑动的设置；虚拟桌面只排成一行时它不起作用。否则请为 Glidra "
                        "换一个手势，例如轻点、按下或五指滑动。")},
        {swipe(3, D::upLeft), "三指斜向滑动会同时让 KWin 切换虚拟桌面（虚拟桌面多于一行或一列时）。",
         QStringLiteral("KWin 没有关闭这组滑动的设置；只有一个虚拟桌面时它不起作用。否则请为 Glidra "
                        "换一个手势，例如轻点、按下或五指滑动。")},
        {swipe(4, D::left), "四指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。", sideways},
        {swipe(4, D::right), "四指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。", sideways},
        {swipe(4, D::up), "四指上滑会同时打开 KWin 的概览（Plasma 5.27 为桌面网格）。",
         QStringLiteral("可在系统设置的“桌面特效”中关闭“概览”（Plasma 5.27 为“桌面网格”），或为 Glidra 换一个手势。")},
        {swipe(4, D::down), "四指下滑会同时打开 KWin 的桌面网格（Plasma 5.27 为窗口总览）。",
         QStringLiteral("可在系统设置的“桌面特效”中关闭“概览”（Plasma 5.27 为“窗口总览”），或为 Glidra 换一个手势。")},
        {swipe(4, D::downRight), "四指斜向滑动会同时让 KWin 切换虚拟桌面，或打开概览和桌面网格。",
         QStringLiteral("可在系统设置的“桌面特效”中关闭“概览”，但切换虚拟桌面的滑动没有开关；请为 Glidra 换一个手势。")},
    };
    for (const auto& c : cases) {
        const auto advice = SystemGestureAdvice::advice(c.rule, plasma);
        // Exactly one entry must come back before front() is read; a missing or extra entry stops
        // the test here.
        ASSERT_EQ(ids(advice), QStringList{QStringLiteral("system-spaces")}) << c.rule.gesture.title().toStdString();
        EXPECT_EQ(advice.front().risk, QString::fromUtf8(c.risk)) << c.rule.gesture.title().toStdString();
        EXPECT_EQ(advice.front().resolution, c.resolution) << c.rule.gesture.title().toStdString();
    }
    // GNOME's and the unknown desktop's advice knows no direction.
    EXPECT_EQ(SystemGestureAdvice::advice(swipe(3, D::up), gnome), SystemGestureAdvice::advice(swipe(3, D::left), gnome));
}

// Read from the desktop, the tap settings say what a tap of the rule's
// fingers clicks there, or that it clicks nothing.
TEST(SystemGestureAdviceTest, TheDesktopsTapSettingsSayWhatATapDoesBesideTheRule) {
    using Map = TouchpadTapSettings::ButtonMap;
    // off has tapping disabled. lrm and lmr have it enabled with the two button orders, read as
    // one, two and three fingers: per the expected risks, lrm gives middle for three fingers and
    // right for two, and lmr swaps them.
    const TouchpadTapSettings off{false, Map::leftRightMiddle};
    const TouchpadTapSettings lrm{true, Map::leftRightMiddle};
    const TouchpadTapSettings lmr{true, Map::leftMiddleRight};
    // Expected first risks, one per finger count and clicked button; each starts by saying the
    // desktop has tapping on, unlike the generic text used when no tap settings are known.
    const QString middle3 =
        QStringLiteral("桌面开启了轻触点击：三指轻点会同时产生一次中键点击，可能在指针处粘贴选中的文字。");
    const QString right3 = QStringLiteral("桌面开启了轻触点击：三指轻点会同时产生一次右键点击，在指针处打开菜单。");
    const QString right2 = QStringLiteral("桌面开启了轻触点击：双指轻点会同时产生一次右键点击，在指针处打开菜单。");
    const QString middle2 =
        QStringLiteral("桌面开启了轻触点击：双指轻点会同时产生一次中键点击，可能在指针处粘贴选中的文字。");
    const QString left1 =
        QStringLiteral("桌面开启了轻触点击：一指轻点会同时产生一次左键点击，触及指针下方的按钮或链接。");
    struct Case {
        GestureRule rule;
        SystemGestureDesktop desktop;
        TouchpadTapSettings taps;
        QStringList ids;
        QString firstRisk;
    };
    // With taps off, tap rules lose their click warnings but keep "low-effort-danger", and presses
    // keep "ordinary-click". With taps on, the risk names the mapped button. Default-constructed
    // settings fall back to the generic three-tap wording of the two-argument overload.
    const Case cases[] = {
        // Taps click nothing: neither the three-finger nor a plain tap warns.
        {rule(GK::tap, 3), gnome, off, {}, {}},
        {rule(GK::tap, 1), plasma, off, {}, {}},
        {rule(GK::tap, 2, GestureAction::closeTab), gnome, off, {"low-effort-danger"}, {}},
        // A press clicks whatever the tap settings.
        {rule(GK::click, 1), gnome, off, {"ordinary-click"},
         QStringLiteral("普通点按或按下可能同时产生系统点击，触及指针下方的按钮或链接。")},
        {rule(GK::tap, 3), gnome, lrm, {"three-tap"}, middle3},
        {rule(GK::tap, 3), plasma, lmr, {"three-tap"}, right3},
        {rule(GK::tap, 2), plasma, lrm, {"ordinary-click"}, right2},
        {rule(GK::tap, 2), gnome, lmr, {"ordinary-click"}, middle2},
        {rule(GK::tap, 1), gnome, lmr, {"ordinary-click"}, left1},
        // A desktop that named no button map has libinput's.
        {rule(GK::tap, 3), plasma, {true, std::nullopt}, {"three-tap"}, middle3},
        // Nothing said: the advice says what a tap does where taps click.
        {rule(GK::tap, 3), gnome, {}, {"three-tap"},
         QStringLiteral("开启轻触点击时，三指轻点会同时产生一次中键点击，可能在光标处粘贴选中的文字。")},
    };
    for (const auto& c : cases) {
        const auto advice = SystemGestureAdvice::advice(c.rule, c.desktop, c.taps);
        EXPECT_EQ(ids(advice), c.ids) << c.rule.gesture.title().toStdString() << " on desktop " << int(c.desktop);
        // Rows with an empty firstRisk check ids only, and the emptiness guard keeps front() off
        // an empty result.
        if (!c.firstRisk.isEmpty() && !advice.empty()) {
            EXPECT_EQ(advice.front().risk, c.firstRisk);
        }
    }
    // Once tapping is known to be on, the Plasma resolution tells the user to turn tapping off
    // outright, unlike the check-the-setting wording given when the settings are unknown.
    EXPECT_EQ(SystemGestureAdvice::advice(rule(GK::tap, 3), plasma, lrm).front().resolution,
              QStringLiteral("可在系统设置 → 输入设备 → 触摸板中关闭轻触点击，或改用四指手势。"));
}

// No text sends the user to the other platform's settings or its products.
TEST(SystemGestureAdviceTest, NoTextNamesTheOtherPlatform) {
    // Any of these phrases in any risk or resolution text fails the test, whatever the desktop or
    // rule.
    const QStringList foreign = {"触控板 → 更多手势", "调度中心",       "Exposé",   "启动台",
                                 "Launchpad",         "查询与数据检测", "练习模式", "系统设置 → 触控板"};
    // Sweeps 4 desktops × 9 kinds × 1 to 5 fingers, which is 180 rules. All use closeWindow, a
    // dangerous action, so danger texts are produced and checked along with the rest.
    for (const SystemGestureDesktop desktop : {gnome, plasma, quiet, unknown}) {
        for (const GK kind : {GK::forcePress, GK::tap, GK::click, GK::swipe, GK::holdSwipe, GK::tapSwipe, GK::pinchIn,
                              GK::pinchOut, GK::rotateClockwise}) {
            for (qint64 fingers = 1; fingers <= 5; ++fingers) {
                for (const auto& entry :
                     SystemGestureAdvice::advice(rule(kind, fingers, GestureAction::closeWindow), desktop)) {
                    for (const QString& word : foreign) {
                        EXPECT_FALSE(entry.risk.contains(word) || entry.resolution.contains(word))
                            << entry.id.toStdString() << " names " << word.toStdString();
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace glidra
