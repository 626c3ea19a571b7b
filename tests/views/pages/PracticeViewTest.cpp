/*
 * Tests PracticeView and the PracticeTrackpadView it contains, against a UiHarness controller and
 * ControlSettings. open() builds and shows the page and records the action epoch, so tests can
 * tell when the page writes. Helpers look up children by object name and judge visibility relative
 * to the page. Tests check that the practice switch is the only writer, that controller changes
 * appear at once, where the control-off notice sits, which overlay region each chosen rule gives,
 * and how the trackpad view paints and announces contact points.
 */
#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "trackpad/GestureActivityPresenter.h"
#include "views/kit/Switch.h"
#include "views/kit/SwitchRow.h"
#include "views/kit/SymbolLabel.h"
#include "views/pages/PracticeTrackpadView.h"
#include "views/pages/PracticeView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QTest>

namespace glidra {
namespace {

class PracticeViewTest : public ::testing::Test {
protected:
    test::UiHarness ui;
    ControlSettings& settings = ui.context.settings;
    std::unique_ptr<PracticeView> page;
    quint64 epochBefore = 0;

    void open() {
        page = std::make_unique<PracticeView>(ui.context);
        page->resize(640, 900);
        page->show();
        // Epoch after display; the first test compares against it to show that opening writes
        // nothing.
        epochBefore = ui.controller.actionEpoch();
    }
    void TearDown() override {
        page.reset();
        test::UiHarness::flushDeletes();
    }
    // findChild returns null for a missing name, and shown() and text() dereference it, so names
    // passed to them must exist.
    template <typename W>
    W* child(const char* name) const {
        return page->findChild<W*>(QString::fromLatin1(name));
    }
    // Visibility relative to the page, so it holds whether or not the page is on screen.
    bool shown(const char* name) const { return child<QWidget>(name)->isVisibleTo(page.get()); }
    QString text(const char* name) const { return child<QLabel>(name)->text(); }

    void chooseRule(const QUuid& id) {
        auto* picker = child<QComboBox>("selectedRuleID");
        // Picker items carry the rule id as a string without braces.
        const int index = picker->findData(id.toString(QUuid::WithoutBraces));
        ASSERT_GE(index, 0);
        picker->setCurrentIndex(index);
        // Emitted by hand because setCurrentIndex does not emit activated.
        Q_EMIT picker->activated(index);
    }
};

TEST_F(PracticeViewTest, TheSwitchShowsThePracticeToolsAndIsTheOnlyWriter) {
    open();
    EXPECT_FALSE(ui.controller.practiceMode());
    EXPECT_EQ(ui.controller.actionEpoch(), epochBefore) << "nothing written on display";
    // Practice tools stay hidden until practice mode is on, while results and the pressure test
    // show from the start.
    EXPECT_FALSE(shown("practiceTools"));
    EXPECT_TRUE(shown("practiceResults"));
    EXPECT_TRUE(shown("pressureTest"));
    EXPECT_EQ(text("practiceHint"), QStringLiteral("开启练习模式后，可测试手势而不执行动作。"));
    EXPECT_EQ(text("lastFreeformGesture"), ui.controller.lastRecognizedGesture());
    EXPECT_EQ(text("controlStatus"), ui.controller.status());

    QTest::mouseClick(child<kit::SwitchRow>("practiceMode")->switchControl(), Qt::LeftButton);
    EXPECT_TRUE(ui.controller.practiceMode());
    // The click is one write and one epoch bump.
    EXPECT_EQ(ui.controller.actionEpoch(), epochBefore + 1);
    EXPECT_TRUE(shown("practiceTools"));
    EXPECT_EQ(text("practiceHint"), QStringLiteral("练习模式已开启，仅显示结果，不执行动作。"));
    // With no rule chosen, the picker starts on its no-region item.
    EXPECT_EQ(child<QComboBox>("selectedRuleID")->currentText(), QStringLiteral("不显示区域"));

    // What the controller says shows at once.
    ui.controller.setLastRecognizedGesture(QStringLiteral("三指向右滑动"));
    // The labels follow controller setters without any further step.
    ui.controller.setStatus(QStringLiteral("三指向右滑动 → 未绑定（仅练习）"));
    EXPECT_EQ(text("lastFreeformGesture"), QStringLiteral("三指向右滑动"));
    EXPECT_EQ(text("controlStatus"), QStringLiteral("三指向右滑动 → 未绑定（仅练习）"));

    // Switched from elsewhere, the page follows without writing.
    const quint64 epoch = ui.controller.actionEpoch();
    ui.controller.setPracticeMode(false);
    EXPECT_FALSE(shown("practiceTools"));
    EXPECT_FALSE(child<kit::SwitchRow>("practiceMode")->isChecked());
    // Exactly one bump from setPracticeMode; the page's switch follows without writing back.
    EXPECT_EQ(ui.controller.actionEpoch(), epoch + 1) << "only the assignment above";
}

TEST_F(PracticeViewTest, TheControlOffLabelStandsLastWhileControlIsOff) {
    open();
    EXPECT_TRUE(shown("controlOffNotice"));
    EXPECT_EQ(child<kit::SymbolLabel>("controlOffNotice")->text(),
              QStringLiteral("请先点击右上角的播放图标，启用 Glidra。"));
    auto* layout = page->layout();
    // The notice is the layout's last item.
    EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), child<QWidget>("controlOffNotice"));
    // Enabling control with a trackpad hides the notice.
    ui.switchOnWithTrackpad();
    ASSERT_TRUE(ui.controller.isEnabled());
    EXPECT_FALSE(shown("controlOffNotice"));
}

TEST_F(PracticeViewTest, TheOverlayFollowsTheChosenRule) {
    // Builds a rule whose region, single custom rectangle and rectangle list are set as given.
    const auto rule = [](std::optional<GestureRegion> region, std::optional<NormalizedRegionRect> single,
                         std::optional<std::vector<NormalizedRegionRect>> list) {
        GestureRule made;
        made.region = region;
        made.customRegion = single;
        made.customRegions = list;
        return made;
    };
    const NormalizedRegionRect lower{0.1f, 0.1f, 0.4f, 0.4f};
    const NormalizedRegionRect upper{0.6f, 0.6f, 0.9f, 0.9f};
    const GestureRule anywhere = rule(std::nullopt, std::nullopt, std::nullopt);
    const GestureRule disjoint = rule(GestureRegion::custom, std::nullopt, std::vector{lower, upper});
    const GestureRule single = rule(GestureRegion::custom, upper, std::nullopt);
    const GestureRule leftBand = rule(GestureRegion::left, std::nullopt, std::nullopt);
    settings.setRules({anywhere, disjoint, single, leftBand});
    // An edge width past the limit the left band is drawn with.
    settings.setEdgeWidth(0.5);
    open();
    ui.controller.setPracticeMode(true);

    struct Case {
        const char* name;
        QUuid id;
        std::optional<NormalizedRegionRect> region;
    };
    // No region fills the whole pad; two disjoint rectangles draw nothing; a lone customRegion is
    // drawn as given; the left band's 0.5 width comes out as 0.3.
    const Case cases[] = {
        {"anywhere", anywhere.id, NormalizedRegionRect{0, 0, 1, 1}},
        {"two disjoint rectangles", disjoint.id, std::nullopt},
        {"only customRegion", single.id, upper},
        {"edge width clamped", leftBand.id, NormalizedRegionRect{0, 0.3f, 0.3f, 0.7f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooseRule(c.id);
        EXPECT_EQ(page->selectedRuleID(), c.id);
        EXPECT_EQ(page->trackpad()->region(), c.region);
    }
    const std::vector<PracticeContactPoint> contacts{{QStringLiteral("1:1"), 0.2f, 0.5f, 0}};
    // One touch, also given as the gesture origin, must yield one drawn point and an origin.
    ui.controller.activity().update(DeviceId(1), {TouchPoint{1, 0.2f, 0.5f, 0}}, TouchPoint{1, 0.2f, 0.5f, 0});
    EXPECT_EQ(page->trackpad()->points().size(), 1u);
    EXPECT_TRUE(page->trackpad()->origin());
    test::saveForReview(test::pictureOf(*page), QStringLiteral("practice"));

    // The rule deleted while chosen: the picker keeps the choice, nothing is drawn.
    settings.setRules({anywhere, disjoint, single});
    // Deleting the chosen rule keeps the selection but draws nothing.
    EXPECT_EQ(page->selectedRuleID(), leftBand.id);
    EXPECT_EQ(page->trackpad()->region(), std::nullopt);
    // 4 items: the no-region item and the 3 remaining rules, with anywhere at index 1 labelled
    // gesture, arrow, action.
    EXPECT_EQ(child<QComboBox>("selectedRuleID")->count(), 4);
    EXPECT_EQ(child<QComboBox>("selectedRuleID")->itemText(1),
              anywhere.gesture.title() + QStringLiteral(" → ") + title(anywhere.action));
}

// Paints in a light palette, so colours compare against a known background.
TEST(PracticeTrackpadViewTest, DrawsDotsWithTheVerticalAxisFlipped) {
    const test::ScopedPalette light(test::lightPalette());
    PracticeTrackpadView view;
    view.resize(300, PracticeTrackpadView::drawingHeight);
    const int w = view.width();
    const int h = view.height();
    const QImage empty = view.grab().toImage();
    // Points at (0,0) and (1,1) in normalized coordinates.
    view.setPoints({{QStringLiteral("1:1"), 0, 0, 0}, {QStringLiteral("1:2"), 1, 1, 0}});
    const QImage dots = view.grab().toImage();
    // Inside each dot and inside the rounded clip.
    for (const QPoint at : {QPoint(6, h - 6), QPoint(w - 6, 5)}) {
        const QColor before = empty.pixelColor(at);
        const QColor after = dots.pixelColor(at);
        EXPECT_NE(before, after) << at.x() << "," << at.y();
        // The dot colour must be much bluer than red.
        EXPECT_GT(after.blue(), after.red() + 60) << "the accent";
    }
    // Nothing at the other two corners.
    for (const QPoint at : {QPoint(6, 5), QPoint(w - 6, h - 6)}) EXPECT_EQ(empty.pixelColor(at), dots.pixelColor(at));
    // Past the rounded corner the dot is cut.
    EXPECT_EQ(empty.pixelColor(0, h - 1), dots.pixelColor(0, h - 1));

    view.setPoints({{QStringLiteral("1:1"), 0.2f, 0.2f, 0},
                    {QStringLiteral("1:2"), 0.5f, 0.5f, 0},
                    {QStringLiteral("2:1"), 0.8f, 0.8f, 0}});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("实时触点"));
    // The accessible value counts 3 contacts.
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("3 个触点，橙点为手势起点"));
    // Dots are not exposed as accessible children.
    EXPECT_EQ(accessible->childCount(), 0);
}

}  // namespace
}  // namespace glidra
