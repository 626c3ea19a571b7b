// Every window as a wheel turn meets it: in pages and panes that scroll, a
// combo box, slider or spin box takes the wheel only once focused, so a turn
// that passes over one scrolls and writes nothing.

#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/WindowTour.h"
#include "views/kit/WheelGuard.h"

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace glidra {
namespace {

// Makes `window` the active window, as a click on it would, waiting as long
// as a busy machine may take.
bool activated(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 60000);
}

class WheelTourTest : public ::testing::Test {
protected:
    test::UiHarness ui;
};

TEST_F(WheelTourTest, EveryComboBoxSliderAndSpinBoxLeavesAnUnfocusedTurnToThePage) {
    int guarded = 0;
    test::WindowTour(ui).visit([&guarded](const QString& name, QWidget& window) {
        SCOPED_TRACE(name.toStdString());
        QList<QWidget*> controls;
        for (auto* combo : window.findChildren<QComboBox*>()) controls << combo;
        for (auto* spin : window.findChildren<QAbstractSpinBox*>()) controls << spin;
        for (auto* slider : window.findChildren<QAbstractSlider*>()) {
            if (!qobject_cast<QScrollBar*>(slider)) controls << slider;
        }
        for (QWidget* control : controls) {
            if (!control->isVisibleTo(&window) || control->window() != &window) continue;
            ++guarded;
            EXPECT_NE(control->findChild<kit::WheelGuard*>(QString(), Qt::FindDirectChildrenOnly), nullptr)
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    });
    EXPECT_GT(guarded, 5);
}

// The rule editor's left pane: the pointer passes over the manual editor's
// key menu as the pane scrolls; the key stays and the turn goes on to the
// pane.
TEST_F(WheelTourTest, TheKeyMenuInTheEditorsPaneLetsTheWheelScrollThePane) {
    bool seen = false;
    test::WindowTour(ui).visit([&seen](const QString& name, QWidget& window) {
        if (name != QLatin1String("ruleEditor-shortcut")) return;
        seen = true;
        ASSERT_TRUE(activated(window));
        auto* pane = window.findChild<QScrollArea*>(QStringLiteral("actionArea"));
        auto* keys = window.findChild<QComboBox*>(QStringLiteral("keyPicker"));
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(keys, nullptr);
        pane->ensureWidgetVisible(keys);
        pane->setFocus();
        const int key = keys->currentIndex();
        const QPointF at = QPointF(keys->rect().center());
        QWheelEvent turn(at, keys->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(keys, &turn);
        EXPECT_EQ(keys->currentIndex(), key);
        EXPECT_FALSE(turn.isAccepted()) << "the menu kept the turn from the pane";
    });
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace glidra
