// Every window as the keyboard goes through it: each control that Tab
// reaches shows whole in the scrolling areas around it, also where the focus
// comes into an area from outside it, and the gestures page's conflict
// banner comes before the rules it speaks of.

#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/WindowTour.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QScrollArea>
#include <QTest>

#include <functional>

namespace glidra {
namespace {

// Makes `window` the active window, as a click on it would, waiting as long
// as a busy machine may take.
bool activated(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 60000);
}

QString described(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
}

// Where a scrolling area round `widget` hides it: the area's name, or
// nothing when every one shows it (the top of one taller than the area).
QString hiddenBy(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(parent);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget)) continue;
        const QRect shown = area->viewport()->rect();
        const QRect at(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        const bool whole = shown.contains(at);
        const bool topOfTaller = at.height() > shown.height() && at.top() >= shown.top() && at.top() < shown.bottom();
        if (!whole && !topOfTaller) {
            return area->objectName() + QStringLiteral(" shows %1x%2, the control is at %3,%4 %5x%6")
                                            .arg(shown.width())
                                            .arg(shown.height())
                                            .arg(at.left())
                                            .arg(at.top())
                                            .arg(at.width())
                                            .arg(at.height());
        }
    }
    return {};
}

// Goes round the Tab order from the window's first control, with real key
// presses, handing each control reached to `reached`: twice forwards, so the
// second round comes into each scrolling area from outside it with the area
// left scrolled where the first round ended, then once back with Shift+Tab.
// The controls of the first round, in order.
QList<QWidget*> tabRound(QWidget& window, const std::function<void(QWidget*)>& reached = {}) {
    QList<QWidget*> stops;
    if (QWidget* focused = window.focusWidget()) focused->clearFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
    for (const auto& [key, rounds] : {std::pair{Qt::Key_Tab, 2}, std::pair{Qt::Key_Backtab, 1}}) {
        QHash<QWidget*, int> seen;
        for (int step = 0; step < 1000; ++step) {
            QCoreApplication::processEvents();
            QWidget* focused = QApplication::focusWidget();
            if (!focused || ++seen[focused] > rounds) break;
            if (key == Qt::Key_Tab && seen[focused] == 1) stops << focused;
            if (reached) reached(focused);
            QTest::keyClick(focused, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    return stops;
}

class KeyboardFocusTest : public ::testing::Test {
protected:
    test::UiHarness ui;
};

TEST_F(KeyboardFocusTest, EveryControlTabReachesScrollsIntoView) {
    int windows = 0;
    test::WindowTour(ui).visit([&windows](const QString& name, QWidget& window) {
        SCOPED_TRACE(name.toStdString());
        ++windows;
        ASSERT_TRUE(activated(window));
        // As small as it may be made, so that what it shows scrolls.
        const QSize opened = window.size();
        window.resize(window.minimumSize().expandedTo(QSize(100, 100)).boundedTo(opened));
        QCoreApplication::processEvents();
        for (auto* area : window.findChildren<QScrollArea*>()) area->ensureVisible(0, 0, 0, 0);
        const QList<QWidget*> stops = tabRound(window, [](QWidget* focused) {
            const QString hidden = hiddenBy(focused);
            EXPECT_TRUE(hidden.isEmpty()) << described(focused).toStdString() << ": " << hidden.toStdString();
        });
        EXPECT_FALSE(stops.isEmpty());
        window.resize(opened);
        QCoreApplication::processEvents();
    });
    EXPECT_GE(windows, 10);
}

// The banner about duplicate rules stands above them, and Tab says it first.
TEST_F(KeyboardFocusTest, TheConflictBannerComesBeforeTheRulesInTheTabOrder) {
    test::WindowTour(ui).visit([](const QString& name, QWidget& window) {
        if (name != QLatin1String("settings-gestures")) return;
        ASSERT_TRUE(activated(window));
        const QList<QWidget*> stops = tabRound(window);
        const auto indexOf = [&stops](const QString& objectName) {
            for (qsizetype i = 0; i < stops.size(); ++i) {
                if (stops[i]->objectName() == objectName) return i;
            }
            return qsizetype(-1);
        };
        const qsizetype add = indexOf(QStringLiteral("addRule"));
        const qsizetype banner = indexOf(QStringLiteral("conflictBanner"));
        const qsizetype firstRule = indexOf(QStringLiteral("enabled"));
        ASSERT_GE(add, 0);
        ASSERT_GE(banner, 0);
        ASSERT_GE(firstRule, 0);
        EXPECT_EQ(banner, add + 1);
        EXPECT_EQ(firstRule, banner + 1);
    });
}

}  // namespace
}  // namespace glidra
