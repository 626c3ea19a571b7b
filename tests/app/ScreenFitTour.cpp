// Every window of the program on the X display it is started on (run by
// ScreenFitTest under Xvfb and a window manager, at each scale): each opens
// within the screen's free area, and each of its buttons can be scrolled into
// view there, whole and at no less than its least size. Pictures of each
// window in light and dark are kept for review.

#include "app/QtTranslations.h"
#include "platform/linux/gui/QtFileDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "support/WindowTour.h"
#include "views/actions/GestureActionListView.h"
#include "views/kit/ScrollingBody.h"
#include "views/kit/TextStyle.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <string_view>

namespace glidra {
namespace {

// What its layout gives a widget at least: its minimum size, else its least
// size hint where its policy lets it shrink, else its size hint.
QSize leastSize(const QWidget& widget) {
    const QSizePolicy policy = widget.sizePolicy();
    const auto least = [](QSizePolicy::Policy along, int hint, int minimumHint, int minimum) {
        if (minimum > 0) return minimum;
        if (along == QSizePolicy::Ignored) return 0;
        return along & QSizePolicy::ShrinkFlag ? minimumHint : std::max(hint, minimumHint);
    };
    const QSize hint = widget.sizeHint();
    const QSize minimumHint = widget.minimumSizeHint();
    QSize size(least(policy.horizontalPolicy(), hint.width(), minimumHint.width(), widget.minimumWidth()),
               least(policy.verticalPolicy(), hint.height(), minimumHint.height(), widget.minimumHeight()));
    if (widget.hasHeightForWidth() && widget.minimumHeight() == 0) {
        size.setHeight(std::max(minimumHint.height(), widget.heightForWidth(widget.width())));
    }
    return size.boundedTo(widget.maximumSize());
}

// Scrolls every scroll area around `widget` to it, innermost first.
void scrollTo(QWidget& widget) {
    for (QWidget* parent = widget.parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) scroll->ensureWidgetVisible(&widget, 0, 0);
    }
}

// Whether no parent up to the window cuts anything off `widget`.
bool shownWhole(const QWidget& widget) {
    for (const QWidget* parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (!parent->rect().contains(QRect(widget.mapTo(parent, QPoint(0, 0)), widget.size()))) return false;
        if (parent->isWindow()) break;
    }
    return true;
}

// The area a scroll bar moves, when the bar shows.
const QAbstractScrollArea* scrolledBy(const QScrollBar* bar) {
    if (!bar->isVisible()) return nullptr;
    for (const QWidget* parent = bar->parentWidget(); parent; parent = parent->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent)) {
            return area->verticalScrollBar() == bar ? area : nullptr;
        }
    }
    return nullptr;
}

// No scrolling area shows its vertical bar inside another that shows its
// own: two bars beside each other, each moving part of the same content.
void expectNoNestedScrollBars(QWidget& window) {
    for (const QScrollBar* bar : window.findChildren<QScrollBar*>()) {
        const QAbstractScrollArea* inner = scrolledBy(bar);
        if (!inner || bar->window() != &window) continue;
        for (const QWidget* parent = inner->parentWidget(); parent && parent != &window;
             parent = parent->parentWidget()) {
            const auto* outer = qobject_cast<const QAbstractScrollArea*>(parent);
            EXPECT_FALSE(outer && outer->verticalScrollBar()->isVisible())
                << inner->objectName().toStdString() << " scrolls inside " << outer->objectName().toStdString()
                << ", both with a bar";
        }
    }
}

// Rows of the action library's list in sight as the editor opens.
int shownActionRows(QWidget& window) {
    const auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("actionList"));
    if (!list || !list->isVisible()) return 0;
    // What the areas round it leave of it in sight.
    return list->viewport()->visibleRegion().boundingRect().height() / GestureActionListView::rowHeight;
}

// Whether every side of a framed control shows its line where the window
// paints it, at whatever device pixel its edge falls: a line in the column
// or row at the edge, or the one inside it, darker or lighter than what lies
// just outside over most of that side.
bool frameShowsOnEverySide(QWidget& window, QWidget& control) {
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    const QRectF logical(control.mapTo(&window, QPoint(0, 0)), control.size());
    const QRect device(QPoint(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio)),
                       QPoint(qCeil(logical.right() * ratio), qCeil(logical.bottom() * ratio)));
    const auto differs = [](QRgb a, QRgb b) { return std::abs(qGray(a) - qGray(b)) > 24; };
    // One side: along it from a quarter to three quarters, at `depth` pixels
    // in from the edge; `outside` is a pixel beyond the edge.
    const auto sideShows = [&](auto pixelAt, int length) {
        for (int depth = 0; depth < 3; ++depth) {
            int drawn = 0;
            for (int along = length / 4; along < length * 3 / 4; ++along) {
                drawn += differs(pixelAt(along, depth), pixelAt(along, -3));
            }
            if (drawn * 10 >= (length / 2) * 8) return true;
        }
        return false;
    };
    const auto at = [&picture](int x, int y) { return picture.pixel(x, y); };
    return sideShows([&](int a, int d) { return at(device.left() + d, device.top() + a); }, device.height()) &&
           sideShows([&](int a, int d) { return at(device.right() - d, device.top() + a); }, device.height()) &&
           sideShows([&](int a, int d) { return at(device.left() + a, device.top() + d); }, device.width()) &&
           sideShows([&](int a, int d) { return at(device.left() + a, device.bottom() - d); }, device.width());
}

void expectFits(const QString& name, QWidget& window, const QString& pictureName) {
    SCOPED_TRACE(name.toStdString());
    // The window manager places and frames the window once it is mapped.
    // A busy machine may take seconds to map and place a window.
    constexpr int kPatience = 60000;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatience));
    // The window's own frame, as X has it now: the widget keeps the one it
    // measured first, which can be the manager's frame before it was sized.
    const auto frame = [&window] { return window.windowHandle()->frameGeometry(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame().contains(window.geometry()); }, kPatience))
        << "the frame " << frame() << " around " << window.geometry();
    QTest::qWait(100);
    // As it opens, before anything is scrolled.
    test::saveForReview(window.grab().toImage(), pictureName);
    const QRect free = window.screen()->availableGeometry();
    EXPECT_TRUE(free.contains(frame())) << "the window " << frame() << " on the free area " << free;
    expectNoNestedScrollBars(window);
    // The recorder's frame is whole at every scale.
    if (auto* field = window.findChild<QWidget*>(QStringLiteral("shortcutField")); field && field->isVisible()) {
        window.findChild<QScrollArea*>(QStringLiteral("actionArea"))->ensureWidgetVisible(field);
        QCoreApplication::processEvents();
        EXPECT_TRUE(frameShowsOnEverySide(window, *field)) << "the recorder's frame misses a side";
    }
    // A sheet whose height follows its content shows it all where the screen
    // has room: no bar to scroll a pixel it came short by.
    if (window.devicePixelRatio() < 1.25) {
        for (const auto* body : window.findChildren<kit::ScrollingBody*>()) {
            EXPECT_FALSE(body->verticalScrollBar()->isVisible())
                << body->objectName().toStdString() << " scrolls "
                << body->verticalScrollBar()->maximum() - body->verticalScrollBar()->minimum() << " px";
        }
    }
    // What an import replaces is said whole beside its buttons, at every
    // scale, not scrolled away with what it brings.
    if (const auto* warning = window.findChild<QWidget*>(QStringLiteral("importWarning"))) {
        EXPECT_EQ(warning->visibleRegion().boundingRect().size(), warning->size()) << "the import's warning is cut";
    }
    // At 100 % the first-start card leaves the rules' add button in sight.
    if (name == QLatin1String("settings-gestures") && window.devicePixelRatio() < 1.25) {
        const auto* add = window.findChild<QWidget*>(QStringLiteral("addRule"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->visibleRegion().boundingRect().size(), add->size()) << "the rules start below the first screen";
    }
    // At 150 % the setup card above a page leaves two thirds of the first
    // screen to the page: what it holds beyond its summary and next step
    // waits behind its details button.
    if (const auto* card = window.findChild<QWidget*>(QStringLiteral("setupNotice"));
        card && card->isVisibleTo(&window) && window.devicePixelRatio() > 1.25 && window.devicePixelRatio() < 1.75) {
        EXPECT_LE(card->height() * 3, window.height())
            << "the setup card takes " << card->height() << " px of the first screen's " << window.height();
    }
    if (name.startsWith(QLatin1String("ruleEditor-")) && name != QLatin1String("ruleEditor-capture")) {
        EXPECT_GE(shownActionRows(window), 3);
    }
    // A sheet's title opens in sight, whatever takes the focus first.
    const QString title = name == QLatin1String("featureRequest")         ? QStringLiteral("heading")
                          : name.startsWith(QLatin1String("ruleEditor-")) ? QStringLiteral("title")
                                                                          : QString();
    if (const auto* shown = title.isEmpty() ? nullptr : window.findChild<QWidget*>(title)) {
        EXPECT_EQ(shown->visibleRegion().boundingRect().size(), shown->size()) << "the title is cut";
    }
    // Neither the editor's panes nor a page scroll sideways.
    for (const char* pane : {"captureScroll", "actionArea", "detailScroll"}) {
        for (const auto* area : window.findChildren<QAbstractScrollArea*>(QLatin1String(pane))) {
            if (!area->isVisibleTo(&window)) continue;
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                << pane << " scrolls sideways by " << area->horizontalScrollBar()->maximum() << " px";
        }
    }
    // The capture step shows its choices, the manual ones too, without a
    // scroll where the screen has room for them (100 %).
    if (name == QLatin1String("ruleEditor-capture") && window.devicePixelRatio() < 1.25) {
        for (const char* choice : {"kind", "fingers", "direction", "record"}) {
            const auto* shown = window.findChild<QWidget*>(QLatin1String(choice));
            ASSERT_NE(shown, nullptr) << choice;
            EXPECT_EQ(shown->visibleRegion().boundingRect().size(), shown->size()) << choice << " is not in sight";
        }
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != &window) continue;
        scrollTo(*button);
        const QString what = button->objectName() + QStringLiteral(" “") + button->text() + QStringLiteral("”");
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(free.contains(global)) << what.toStdString() << " at " << global << " on " << free;
        EXPECT_TRUE(shownWhole(*button)) << what.toStdString() << " is cut off";
        const QSize least = leastSize(*button);
        EXPECT_TRUE(button->width() >= least.width() && button->height() >= least.height())
            << what.toStdString() << " squashed to " << button->size() << " below " << least;
    }
    // Every wrapped text has the height its lines take: none is cut mid-line.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->wordWrap() || !label->isVisibleTo(&window) || label->window() != &window) continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << "“" << label->text().toStdString() << "” is cut at " << label->size();
    }
}

// Qt's own open and save panels, opened over `parent` as the general page
// opens them to import and export, on a folder with a folder in it: each
// fits as the program's windows do, and the folder's type is Chinese, from
// Glidra's own texts where Qt's catalogue has none.
void expectFileDialogsFit(QWidget& parent, const QString& pictureName) {
    const QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("配置")));
    linux_platform::QtFileDialogs dialogs;
    QObject receiver;
    dialogs.openFile(&parent, {QStringLiteral("导入配置"), home.path(), {QStringLiteral("JSON (*.json)")}, false, {}},
                     &receiver, [](std::optional<QString>) {});
    dialogs.saveFile(&parent,
                     {QStringLiteral("导出配置"),
                      home.path(),
                      QStringLiteral("Glidra 配置.json"),
                      {QStringLiteral("JSON (*.json)")},
                      QStringLiteral("json")},
                     &receiver, [](std::optional<QString>) {});
    const auto panels = parent.findChildren<QFileDialog*>();
    ASSERT_EQ(panels.size(), 2);
    for (QFileDialog* panel : panels) {
        expectFits(panel->objectName(), *panel, pictureName + u'-' + panel->objectName());
        auto* files = panel->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        const QString folder = home.filePath(QStringLiteral("配置"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->index(folder).isValid(); }, 60000));
        EXPECT_EQ(files->type(files->index(folder)), QStringLiteral("文件夹"));
        panel->reject();
    }
    QCoreApplication::processEvents();
}

TEST(ScreenFitTour, EveryWindowAndEachOfItsButtonsFitsTheScreenInLightAndDark) {
    const QString scale = QString::number(QGuiApplication::primaryScreen()->devicePixelRatio() * 100) + u'%';
    for (const auto& [look, palette] :
         {std::pair{"light", test::fusionPalette()}, std::pair{"dark", test::qt6ctDarkerPalette()}}) {
        SCOPED_TRACE(look);
        const test::ScopedPalette theme(palette);
        test::UiHarness ui;
        test::WindowTour(ui).visit([&](const QString& name, QWidget& window) {
            expectFits(name, window, QStringLiteral("screen-%1-%2-%3").arg(scale, QLatin1String(look), name));
            if (name == QLatin1String("settings-general")) {
                expectFileDialogsFit(window, QStringLiteral("screen-%1-%2-fileDialog").arg(scale, QLatin1String(look)));
            }
        });
    }
}

// How a user opens a sheet: a click, the keyboard on the focused button, or
// a screen reader's press (which Qt turns into an animated click).
enum class Way { mouse, keyboard, screenReader };

const char* nameOf(Way way) {
    switch (way) {
        case Way::mouse:
            return "mouse";
        case Way::keyboard:
            return "keyboard";
        case Way::screenReader:
            return "screen reader";
    }
    return "";
}

void openBy(Way way, QAbstractButton& button) {
    switch (way) {
        case Way::mouse:
            QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
            break;
        case Way::keyboard:
            button.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&button, Qt::Key_Space);
            break;
        case Way::screenReader:
            QAccessible::queryAccessibleInterface(&button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            break;
    }
}

// A sheet stands over the window it belongs to, whole on the screen's free
// area: centred across it, as far as the screen lets it be.
::testing::AssertionResult placedOver(const QWidget& sheet, const QWidget& window) {
    const QRect frame = sheet.windowHandle()->frameGeometry();
    const QRect under = window.windowHandle()->frameGeometry();
    const QRect free = sheet.screen()->availableGeometry();
    if (!free.contains(frame)) {
        return ::testing::AssertionFailure() << "the sheet " << frame << " leaves the free area " << free;
    }
    const int centred = std::clamp(under.center().x() - frame.width() / 2, free.left(), free.right() - frame.width());
    if (std::abs(frame.left() - centred) > 2 || !under.intersects(frame)) {
        return ::testing::AssertionFailure() << "the sheet " << frame << " is not over its window " << under;
    }
    return ::testing::AssertionSuccess();
}

// Each sheet opened ten times each way, by the button a user takes, lands
// over its window: the size it takes after showing never moves it to where
// the window manager first put its frame.
TEST(SheetPlacementTour, EverySheetOpensOverItsWindowByMouseKeyboardAndScreenReader) {
    test::UiHarness ui;
    test::WindowTour tour(ui);
    QPointer<SettingsWindow> window = tour.openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
    window->contentView()->setPage(SettingsPage::gestures);
    test::WindowTour::settle();
    auto* rules = window->findChild<FreeformRulesView*>();
    ASSERT_NE(rules, nullptr);
    const auto visibleButton = [](QWidget* root, const QString& name) -> QAbstractButton* {
        for (auto* button : root->findChildren<QAbstractButton*>(name)) {
            if (button->isVisibleTo(root->window())) return button;
        }
        return nullptr;
    };

    struct Sheet {
        const char* name;
        std::function<QAbstractButton*()> button;
        std::function<QWidget*()> shown;
        std::function<QWidget*()> over;
    };
    QPointer<GestureRuleEditor> editor;
    const Sheet sheets[] = {
        {"反馈与帮助", [&] { return visibleButton(window, QStringLiteral("featureRequestButton")); },
         [&]() -> QWidget* { return window->findChild<QDialog*>(QStringLiteral("featureRequest")); },
         [&]() -> QWidget* { return window; }},
        {"确认删除？", [&] { return visibleButton(window, QStringLiteral("delete")); },
         [&]() -> QWidget* { return window->findChild<QDialog*>(QStringLiteral("deleteConfirmation")); },
         [&]() -> QWidget* { return window; }},
        {"添加手势", [&] { return visibleButton(window, QStringLiteral("addRule")); },
         [&]() -> QWidget* { return rules->editor(); }, [&]() -> QWidget* { return window; }},
        {"选择触发区域", [&] { return editor ? visibleButton(editor, QStringLiteral("regionButton")) : nullptr; },
         [&]() -> QWidget* {
             return editor ? editor->findChild<QDialog*>(QStringLiteral("regionSelectionSheet")) : nullptr;
         },
         [&]() -> QWidget* { return editor; }},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        if (std::string_view(sheet.name) == "选择触发区域") {
            rules->editRule(ui.h.settings.rules().at(2));
            test::WindowTour::settle();
            editor = rules->editor();
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, 60000));
            test::WindowTour::press(editor, QStringLiteral("addRegion"));
        }
        for (const Way way : {Way::mouse, Way::keyboard, Way::screenReader}) {
            for (int time = 1; time <= 10; ++time) {
                SCOPED_TRACE(::testing::Message() << nameOf(way) << ", open " << time);
                QAbstractButton* button = sheet.button();
                ASSERT_NE(button, nullptr);
                openBy(way, *button);
                ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.shown() != nullptr; }, 10000)) << "it did not open";
                QWidget* shown = sheet.shown();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, 60000));
                QWidget* over = sheet.over();
                EXPECT_TRUE(QTest::qWaitFor([&] { return bool(placedOver(*shown, *over)); }, 10000))
                    << placedOver(*shown, *over).message();
                // Still there once what follows its showing has run.
                QTest::qWait(150);
                EXPECT_TRUE(placedOver(*shown, *over));
                test::WindowTour::close(shown);
                ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.shown() == nullptr; }, 10000));
            }
        }
    }
    if (editor) test::WindowTour::close(editor);
    delete window.data();
    test::UiHarness::flushDeletes();
}

}  // namespace
}  // namespace glidra

int main(int argc, char** argv) {
    // The real X platform: the offscreen one knows no screen but its own.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    glidra::kit::useApplicationFont();
    // Qt's own texts in Chinese, as the program has them.
    glidra::installQtTranslations(app);
    return glidra::test::runAllTests(argc, argv);
}
