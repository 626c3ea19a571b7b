/*
 * Provides RulePageTest, a fixture on top of RulesViewTest that builds one FreeformRulesView from
 * the shared context at the first call to page() and keeps it in page_ for the test's life. Its
 * helpers drive the page as a user does: opening the editor for a rule or through the add button,
 * clicking named buttons, reading visible labels, choosing picker entries and playing a
 * three-finger swipe through the sim multitouch framework. Each helper that changes the UI ends
 * with settle(), so a test's next assertion sees the queued work already done.
 */
#pragma once

// The gestures page and its rule editor on the sim platform, opened as the
// user opens them, with frames played through the sim multitouch framework.

#include "views/rules/FreeformRulesView.h"
#include "views/rules/GestureRuleEditor.h"
#include "views/rules/RulesViewFixture.h"

#include "platform/MultitouchFramework.h"
#include "settings/ControlSettings.h"
#include "support/FrameBuilder.h"
#include "trackpad/TrackpadController.h"
#include "views/kit/StyledLabel.h"

#include <QComboBox>
#include <QPushButton>

namespace glidra::test {

class RulePageTest : public RulesViewTest {
protected:
    ControlSettings& settings() { return core.settings; }

    // The page is resized and shown before settle() so that layout, geometry and isVisible()
    // checks hold for real widgets.
    FreeformRulesView& page() {
        if (!page_) {
            page_ = std::make_unique<FreeformRulesView>(context);
            page_->resize(700, 600);
            page_->show();
            settle();
        }
        return *page_;
    }
    GestureRuleEditor& open(const GestureRule& made) {
        page().editRule(made);
        settle();
        return *page().editor();
    }
    GestureRuleEditor& add() {
        click(&page(), QStringLiteral("addRule"));
        return *page().editor();
    }

    // The click goes through QTest mouse events at the button's centre rather than click(), so the
    // same handlers run as for a user. ASSERT_NE only leaves this void helper, not the calling
    // test.
    void click(QObject* parent, const QString& name) {
        auto* button = child<QAbstractButton>(parent, name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    // Returns an empty string for a null parent, a missing label or a hidden one, so tests can
    // assert that a label is absent by comparing with QString().
    static QString text(QObject* parent, const QString& name) {
        auto* label = parent ? parent->findChild<QLabel*>(name) : nullptr;
        return label && !label->isHidden() ? label->text() : QString();
    }
    static QPushButton* primary(GestureRuleEditor& editor) {
        return editor.findChild<QPushButton*>(QStringLiteral("primary"));
    }
    // Picks the option showing `shown` in a picker, as the user does.
    void pick(QObject* parent, const QString& picker, const QString& shown) {
        auto* combo = child<QComboBox>(parent, picker);
        ASSERT_NE(combo, nullptr);
        // setCurrentIndex() alone does not emit activated(), which Qt sends only for user choices,
        // so the helper emits it itself to reach handlers that listen for picks.
        const int index = combo->findText(shown);
        ASSERT_GE(index, 0) << shown.toStdString();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        settle();
    }

    // Three fingers side by side sliding a quarter of the pad to the left.
    void swipeLeftWithThreeFingers(MultitouchDevice device) {
        // Starts one second past the current uptime, with fingers at x 0.60, 0.65 and 0.70 on y
        // 0.5. Each finger moves -0.25 over 0.2 s in 10 steps and lifts at +0.22 s.
        const double t = core.time.clock.uptime() + 1;
        FrameBuilder swipe;
        for (int i = 0; i < 3; ++i) swipe.touch(i + 1, 0.6f + 0.05f * float(i), 0.5f);
        swipe.at(t);
        for (int i = 0; i < 3; ++i) swipe.moveBy(i + 1, -0.25f, 0);
        swipe.over(t + 0.2, 10).up(t + 0.22);
        for (const Frame& frame : swipe.build()) {
            // The clock is advanced to each frame's time before delivery, and SimTime is drained
            // afterwards, so timers due by that frame fire in order.
            core.time.advanceTo(frame.time);
            std::vector<TouchContact> contacts;
            for (const TouchPoint& point : frame.points) {
                contacts.push_back(TouchContact::finger(point.id, point.x, point.y, point.pressure));
            }
            ui.framework.deliver(device, contacts, frame.time);
            SimTime::drain();
        }
        core.time.advanceBy(1);
        settle();
    }

    // Checks that no learning, setup or shortcut-recording mode is left on after a flow ends.
    void expectFlagsDown() {
        EXPECT_FALSE(controller().isLearningGesture());
        EXPECT_FALSE(controller().isSettingUpGesture());
        EXPECT_FALSE(controller().isRecordingShortcut());
    }

    std::unique_ptr<FreeformRulesView> page_;
};

}  // namespace glidra::test
