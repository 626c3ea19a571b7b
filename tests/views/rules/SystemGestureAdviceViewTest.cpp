/*
 * Tests SystemGestureAdviceView, which lists the risks SystemGestureAdvice finds for a rule on the
 * current desktop and keeps their resolutions behind a toggle. Each view is placed in a host
 * widget's vertical layout, the desktop is chosen through ui.desktop and the tap settings through
 * ui.touchpad, and visible children are found by object-name prefix. A view follows later setRule
 * calls, desktop changes and tap-setting changes in place, without being rebuilt. On GNOME and
 * Plasma the tests also check the extra switch and the desktop-specific wording.
 */
#include "views/kit/PlainButton.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/Switch.h"
#include "views/kit/SwitchRow.h"
#include "views/kit/SymbolLabel.h"
#include "views/rules/RulesViewFixture.h"
#include "views/rules/SystemGestureAdviceView.h"

#include <QVBoxLayout>

namespace glidra::test {
namespace {

using Kind = GestureDescriptor::Kind;

class SystemGestureAdviceViewTest : public RulesViewTest {
protected:
    // The host that the views are added to. The layout is given the host as its parent, so both it
    // and every view added to it are deleted with the host unless a test deletes a view first.
    QWidget editor;
    QVBoxLayout* layout = new QVBoxLayout(&editor);

    // The view gets the rule, the desktop integration and the touchpad settings. Showing the host
    // is what makes the view's children report isVisible().
    SystemGestureAdviceView* add(const GestureRule& edited) {
        auto* view = new SystemGestureAdviceView(edited, ui.desktop, &ui.touchpad);
        layout->addWidget(view);
        editor.resize(520, 400);
        editor.show();
        return view;
    }
    // Uses isVisible(), which needs every ancestor shown, so collapsed resolutions are left out.
    // The order is that of findChildren, which the tests compare index by index with the advice
    // list.
    static std::vector<QWidget*> shown(const QWidget* view, const QString& prefix) {
        std::vector<QWidget*> found;
        for (auto* widget : view->findChildren<QWidget*>()) {
            if (widget->objectName().startsWith(prefix) && widget->isVisible()) found.push_back(widget);
        }
        return found;
    }
};

TEST_F(SystemGestureAdviceViewTest, ARuleWithoutRisksShowsNothing) {
    // A three-finger long press yields no advice on the default desktop, so the view hides itself.
    const GestureRule calm = rule(GestureAction::showDesktop, {Kind::longPress, 3});
    ASSERT_TRUE(SystemGestureAdvice::advice(calm, ui.desktop.gestureDesktop()).empty());
    auto* view = add(calm);
    EXPECT_TRUE(view->isHidden());

    // The view follows the rule into and out of advice.
    view->setRule(rule(GestureAction::showDesktop, {Kind::tap, 3}));
    EXPECT_TRUE(view->isVisible());
    view->setRule(calm);
    EXPECT_TRUE(view->isHidden());
}

TEST_F(SystemGestureAdviceViewTest, ListsRisksAndShowsResolutionsOnRequest) {
    // A one-finger tap bound to closeWindow yields exactly two advice entries. Each risk label
    // must match its entry in order, carry the warning symbol and let the user select its text.
    GestureRule edited = rule(GestureAction::closeWindow, {Kind::tap, 1});
    const auto advice = SystemGestureAdvice::advice(edited, ui.desktop.gestureDesktop());
    ASSERT_EQ(advice.size(), 2u);
    auto* view = add(edited);

    const auto risks = shown(view, QStringLiteral("risk:"));
    ASSERT_EQ(risks.size(), 2u);
    for (size_t i = 0; i < risks.size(); ++i) {
        auto* risk = static_cast<kit::SymbolLabel*>(risks[i]);
        EXPECT_EQ(risk->text(), advice[i].risk);
        EXPECT_EQ(risk->symbol(), QStringLiteral("exclamationmark.triangle"));
        EXPECT_TRUE(risk->label()->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
    auto* toggle = child<kit::PlainButton>(view, QStringLiteral("toggleResolution"));
    EXPECT_EQ(toggle->text(), QStringLiteral("查看处理方法"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("已收起"));
    EXPECT_TRUE(shown(view, QStringLiteral("resolution:")).empty());

    // One click flips both the toggle's text and its accessible description. It also shows one
    // resolution label per advice entry and the disclaimer.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), QStringLiteral("收起处理方法"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("已展开"));
    const auto resolutions = shown(view, QStringLiteral("resolution:"));
    ASSERT_EQ(resolutions.size(), 2u);
    EXPECT_EQ(static_cast<QLabel*>(resolutions[0])->text(), advice[0].resolution);
    EXPECT_EQ(static_cast<QLabel*>(resolutions[1])->text(), advice[1].resolution);
    auto* disclaimer = child<QLabel>(view, QStringLiteral("disclaimer"));
    EXPECT_EQ(disclaimer->text(), QStringLiteral("Glidra 不会读取或更改系统手势开关。"));
    EXPECT_TRUE(disclaimer->isVisible());
    // Uses heightForWidth(520) when it reports a positive height, otherwise the size hint, so the
    // expanded content fits the view when it is captured.
    view->resize(520, view->heightForWidth(520) > 0 ? view->heightForWidth(520) : view->sizeHint().height());
    review(*view, QStringLiteral("system-gesture-advice-expanded"));

    // An edit that leaves the advice as it was keeps it open...
    edited.region = GestureRegion::top;
    view->setRule(edited);
    EXPECT_TRUE(view->showsResolution());
    // ...one that changes it (another action in the warning) collapses it.
    edited.action = GestureAction::sleepComputer;
    view->setRule(edited);
    EXPECT_FALSE(view->showsResolution());
    EXPECT_EQ(toggle->text(), QStringLiteral("查看处理方法"));
    EXPECT_TRUE(shown(view, QStringLiteral("resolution:")).empty());
}

TEST_F(SystemGestureAdviceViewTest, OnGnomeTheSwipeAdviceCarriesTheSwitchThatTheExtensionObeys) {
    using Companion = DesktopIntegration::Companion;
    // The third argument is false, so the GNOME Shell extension is not available yet.
    ui.desktop.setDesktop(SystemGestureDesktop::gnome, Companion::gnomeShellExtension, false);
    const GestureRule swipe = rule(GestureAction::missionControl, {Kind::swipe, 3});
    auto* view = add(swipe);
    view->setShowsResolution(true);
    ASSERT_EQ(shown(view, QStringLiteral("resolution:")).size(), 1u);
    auto* toggle = child<kit::SwitchRow>(view, QStringLiteral("systemSwipesOff"));
    auto* note = child<QLabel>(view, QStringLiteral("systemSwipesOffNote"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Glidra 控制开启时关闭 GNOME 三指滑动"));
    EXPECT_FALSE(toggle->isChecked());
    // Without the extension the choice could not take effect.
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(note->text(), QStringLiteral("需要先启用 Glidra 的 GNOME Shell 扩展：见通用设置中的“桌面扩展”。"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("disclaimer"))->text(),
              QStringLiteral("除上方开关外，Glidra 不会读取或更改系统手势设置。"));

    // The extension comes up while the editor is open.
    ui.desktop.setDesktop(SystemGestureDesktop::gnome, Companion::gnomeShellExtension, true);
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(note->text(), QStringLiteral("暂停控制或退出 Glidra 时，GNOME 的三指滑动自动恢复。"));
    QTest::mouseClick(toggle->switchControl(), Qt::LeftButton);
    EXPECT_TRUE(ui.desktop.systemSwipesOff());
    EXPECT_TRUE(toggle->isChecked());

    // Once on, it can be turned off again even while the extension is gone.
    ui.desktop.setDesktop(SystemGestureDesktop::gnome, Companion::gnomeShellExtension, false);
    EXPECT_TRUE(toggle->isEnabled());
    QTest::mouseClick(toggle->switchControl(), Qt::LeftButton);
    EXPECT_FALSE(ui.desktop.systemSwipesOff());
}

TEST_F(SystemGestureAdviceViewTest, OtherDesktopsAndOtherGesturesHaveNoSwitch) {
    using Companion = DesktopIntegration::Companion;
    struct Case {
        SystemGestureDesktop desktop;
        GestureDescriptor gesture;
    };
    const Case cases[] = {
        {SystemGestureDesktop::plasmaWayland, {Kind::swipe, 4}},
        {SystemGestureDesktop::unknown, {Kind::swipe, 3}},
        // Advice on GNOME that is not about its swipes.
        {SystemGestureDesktop::gnome, {Kind::tap, 3}},
    };
    // Each case gets a new view, which is deleted at the end of the iteration so that findChild
    // never sees an earlier case's widgets.
    for (const Case& c : cases) {
        ui.desktop.setDesktop(c.desktop, Companion::kwinScript, true);
        auto* view = add(rule(GestureAction::missionControl, c.gesture));
        view->setShowsResolution(true);
        EXPECT_EQ(view->findChild<kit::SwitchRow*>(QStringLiteral("systemSwipesOff")), nullptr) << int(c.desktop);
        EXPECT_EQ(child<QLabel>(view, QStringLiteral("disclaimer"))->text(),
                  QStringLiteral("Glidra 不会读取或更改系统手势开关。"));
        delete view;
    }
}

// A rule of Glidra's that KWin's own swipes collide with is told so in
// KWin's terms, and a tap's advice follows the tap settings Plasma has.
TEST_F(SystemGestureAdviceViewTest, OnPlasmaTheAdviceNamesKWinsSwipesAndFollowsTheTapSettings) {
    // On Plasma Wayland with the KWin script, a three-finger left swipe yields a single risk, with
    // the id system-spaces.
    ui.desktop.setDesktop(SystemGestureDesktop::plasmaWayland, DesktopIntegration::Companion::kwinScript, true);
    GestureRule swipe = rule(GestureAction::missionControl, {Kind::swipe, 3});
    swipe.gesture.direction = GestureDescriptor::Direction::left;
    auto* view = add(swipe);
    ASSERT_EQ(shown(view, QStringLiteral("risk:")).size(), 1u);
    EXPECT_EQ(child<kit::SymbolLabel>(view, QStringLiteral("risk:system-spaces"))->text(),
              QStringLiteral("三指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。"));
    delete view;

    // Building a view for a tap rule must read the touchpad settings exactly once.
    const int refreshes = ui.touchpad.refreshes();
    view = add(rule(GestureAction::missionControl, {Kind::tap, 3}));
    EXPECT_EQ(ui.touchpad.refreshes(), refreshes + 1) << "read again for each rule edited";
    EXPECT_EQ(child<kit::SymbolLabel>(view, QStringLiteral("risk:three-tap"))->text(),
              QStringLiteral("开启轻触点击时，三指轻点会同时产生一次中键点击，可能在光标处粘贴选中的文字。"));

    // KWin answers: taps click, the third finger is the right button.
    ui.touchpad.set({true, TouchpadTapSettings::ButtonMap::leftMiddleRight});
    EXPECT_EQ(child<kit::SymbolLabel>(view, QStringLiteral("risk:three-tap"))->text(),
              QStringLiteral("桌面开启了轻触点击：三指轻点会同时产生一次右键点击，在指针处打开菜单。"));
    view->setShowsResolution(true);
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("disclaimer"))->text(),
              QStringLiteral("Glidra 读取桌面的轻触设置来说明上面的情况，但不会更改它们或系统手势开关。"));

    // The user switches tap-to-click off: a three-finger tap clicks nothing.
    ui.touchpad.set({false, TouchpadTapSettings::ButtonMap::leftMiddleRight});
    EXPECT_TRUE(view->isHidden());
}

}  // namespace
}  // namespace glidra::test
