/*
 * Exercises the kit's widgets under Qt Test with GoogleTest: switches, segmented controls,
 * prominent buttons, the shell-command view, labels, result lines, containers, the wheel guard,
 * focus scrolling and the scrolling body. Most tests build a throwaway window, drive it with
 * synthetic mouse, key, wheel or accessibility actions, and check both the resulting state and
 * which signals fired, keeping changes the user makes apart from values set by code. Tests about
 * colour apply each palette from the support helpers through a scoped palette and measure contrast
 * on grabbed pixels, saving pictures for review as they go. Tests that rely on the keyboard focus
 * first wait for their window to become active.
 */
#include "support/ActiveWindow.h"
#include "support/QtPrinters.h"
#include "support/UiReview.h"
#include "views/kit/CaptionLine.h"
#include "views/kit/Card.h"
#include "views/kit/FocusFollower.h"
#include "views/kit/GroupBox.h"
#include "views/kit/KitColour.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/ResultLine.h"
#include "views/kit/ScrollingBody.h"
#include "views/kit/SegmentedControl.h"
#include "views/kit/ShellCommandView.h"
#include "views/kit/StatusBanner.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/Switch.h"
#include "views/kit/SwitchRow.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/SymbolView.h"
#include "views/kit/WheelGuard.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace glidra::kit {
namespace {

// Checks that clicked fires only for user input (mouse, keyboard and assistive actions) and never
// for setChecked, and that it carries the new checked state.
TEST(KitControlsTest, SwitchesSignalOnlyWhatTheUserDoes) {
    SwitchRow row(QStringLiteral("显示操作提示"));
    row.show();
    QSignalSpy clicked(&row, &SwitchRow::clicked);

    // Both calls change the state programmatically, so the spy must stay at zero even though the
    // state flips twice.
    row.setChecked(true);  // a sync from the model
    row.setChecked(false);
    EXPECT_EQ(clicked.count(), 0);

    // The click goes to the inner switch, not the row, since the row's own label is not the
    // control; the signal reports true because the row was left unchecked above.
    QTest::mouseClick(row.switchControl(), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toBool(), true);
    EXPECT_TRUE(row.isChecked());

    // The switch needs the focus before Space reaches it; the toggle from true back to false is
    // reported with false.
    row.switchControl()->setFocus();
    QTest::keyClick(row.switchControl(), Qt::Key_Space);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toBool(), false);

    // The switch hides its own label but names itself for assistive tools.
    EXPECT_EQ(row.switchControl()->accessibleName(), QStringLiteral("显示操作提示"));
    // Pins the switch's fixed preferred size of 42 by 24 pixels.
    EXPECT_EQ(row.switchControl()->sizeHint(), QSize(42, 24));

    // A screen reader's toggle is the user's: it is heard as a click, and
    // the switch says where it stands.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(row.switchControl());
    // Without an action interface the loop below could not drive the switch, so the test stops
    // here rather than crashing on a null pointer.
    ASSERT_TRUE(spoken && spoken->actionInterface());
    EXPECT_EQ(spoken->role(), QAccessible::CheckBox);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("显示操作提示"));
    // Both the toggle and the press action must flip the state; each pass reads the state before
    // acting, so the expected value alternates whatever the previous pass left.
    for (const QString& action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        const bool before = row.isChecked();
        spoken->actionInterface()->doAction(action);
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.takeFirst().at(0).toBool(), !before);
        // The accessible checked flag must agree with the new state right after the action, not
        // only the widget.
        EXPECT_EQ(bool(spoken->state().checked), !before);
    }
    // A disabled row must ignore an assistive toggle; the spy was emptied by takeFirst in each
    // loop pass, so any signal here would count as one.
    row.setEnabled(false);
    spoken->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicked.count(), 0) << "a switch turned off takes no toggle";
}

// Checks that activated fires only when the user picks a different segment, by click or arrow key,
// and never for setCurrentIndex or setOptions.
TEST(KitControlsTest, SegmentedControlSignalsOnlyAChoiceTheUserMade) {
    // Three options, so valid indexes run from 0 to 2.
    SegmentedControl control({QStringLiteral("灵敏"), QStringLiteral("标准"), QStringLiteral("稳健")});
    // Sizing to the hint gives every segment a real rectangle for segmentRect to return.
    control.resize(control.sizeHint());
    control.show();
    QSignalSpy activated(&control, &SegmentedControl::activated);

    // Setting from code moves the index but must not count as a choice.
    control.setCurrentIndex(1);
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_EQ(activated.count(), 0);

    // One scripted input: its label, the action, the index expected afterwards, and the index
    // activated should carry, or nullopt where no signal is expected.
    struct Step {
        const char* what;
        std::function<void()> act;
        int current;
        std::optional<int> signalled;
    };
    // Steps run in order and each starts from the index the previous one left: clicking the
    // current segment 1 changes nothing, clicking 2 selects it, Right at the last segment stays at
    // 2, Left goes to 1, and setting 0 from code is silent.
    const Step steps[] = {
        {"click the current one",
         [&] { QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(1).center()); }, 1, std::nullopt},
        {"click another", [&] { QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center()); }, 2,
         2},
        {"right at the end", [&] { QTest::keyClick(&control, Qt::Key_Right); }, 2, std::nullopt},
        {"left", [&] { QTest::keyClick(&control, Qt::Key_Left); }, 1, 1},
        {"press on one, release on another",
         [&] {
             // Press and release land on different segments, so the gesture is not a click on
             // either and the index stays at 1.
             QTest::mousePress(&control, Qt::LeftButton, {}, control.segmentRect(0).center());
             QTest::mouseRelease(&control, Qt::LeftButton, {}, control.segmentRect(2).center());
         },
         1, std::nullopt},
        {"set from code", [&] { control.setCurrentIndex(0); }, 0, std::nullopt},
    };
    // Key clicks reach only the focused widget, so the arrow steps need the focus set first.
    control.setFocus();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared before every step so a signal from one step cannot satisfy or fail the next.
        activated.clear();
        step.act();
        EXPECT_EQ(control.currentIndex(), step.current);
        if (step.signalled) {
            ASSERT_EQ(activated.count(), 1);
            EXPECT_EQ(activated.first().at(0).toInt(), *step.signalled);
        } else {
            EXPECT_EQ(activated.count(), 0);
        }
    }

    // After the steps the index is 0; replacing the options with two entries is expected to leave
    // it at 0.
    control.setOptions({QStringLiteral("上"), QStringLiteral("中")});
    EXPECT_EQ(control.currentIndex(), 0);
    control.setCurrentIndex(1);
    // With index 1 selected and only one option left, the index is expected to become -1, no
    // selection, rather than being clamped to 0.
    control.setOptions({QStringLiteral("上")});
    EXPECT_EQ(control.currentIndex(), -1);
}

// Beside the text, where only the face shows: its least contrast to the
// button's text colour, as the style painted it.
double faceContrastBesideText(QPushButton& button) {
    // Grabs the button as the style painted it and samples it near its left and right edges, where
    // the face shows and the text does not.
    const QImage face = button.grab().toImage();
    const QColor text = button.palette().color(QPalette::ButtonText);
    // Starts high at 21 so the first sampled ratio at or below it becomes the running minimum.
    double least = 21;
    // Rows and columns skip a 4-pixel border to stay off the frame; for a button 80 pixels wide
    // the sampled columns are 4, 6, 73 and 75.
    for (int y = 4; y < face.height() - 4; ++y) {
        for (const int x : {4, 6, face.width() - 7, face.width() - 5})
            least = std::min(least, contrastRatio(text, face.pixelColor(x, y)));
    }
    return least;
}

// For each palette, checks that a prominent button's text contrasts enough with its face, that the
// face takes the highlight's hue, and that both hold after the palette changes under an existing
// button.
TEST(KitControlsTest, AProminentButtonsTextReadsOnItsFaceAndFollowsTheTheme) {
    // Pixel contrast depends on how the style paints the face, so the measurements assume the
    // Fusion style.
    ASSERT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    const auto palettes = test::everyPalette();
    // An index loop rather than a range loop, since the index names the saved picture and picks
    // the second palette below.
    for (size_t i = 0; i < palettes.size(); ++i) {
        const auto& [name, palette] = palettes[i];
        SCOPED_TRACE(name);
        // The palette stays applied for this pass of the loop only, so each pass starts from its
        // own theme.
        const test::ScopedPalette scoped(palette);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("保存"));
        makeProminent(button);
        layout->addWidget(button);
        window.show();
        EXPECT_GE(faceContrastBesideText(*button), textContrast);
        test::saveForReview(test::pictureOf(window), QStringLiteral("prominent-button-%1").arg(i));
        // Hovered and pressed faces too.
        EXPECT_GE(faceContrast(button, button->palette().color(QPalette::Button),
                               button->palette().color(QPalette::ButtonText)),
                  textContrast);
        // Still the highlight's colour.
        EXPECT_NEAR(button->palette().color(QPalette::Button).hslHue(), palette.color(QPalette::Highlight).hslHue(), 2);

        // The theme changes between light and dark under a button made
        // before: the face comes from the new highlight.
        const auto& [otherName, other] = palettes[(i + 3) % palettes.size()];
        // The second palette is three places further on, wrapping round; with four palettes, pass
        // 2 switches to palette 1.
        SCOPED_TRACE(otherName);
        const test::ScopedPalette changed(other);
        EXPECT_GE(faceContrastBesideText(*button), textContrast);
        EXPECT_NEAR(button->palette().color(QPalette::Button).hslHue(), other.color(QPalette::Highlight).hslHue(), 2);
    }
}

// The style's focus line vanishes on the filled face: a ring around the
// face, apart from it, stands out from the face and from the window.
TEST(KitControlsTest, AFocusedProminentButtonWearsARingThatStandsOutFromItsFaceAndTheWindow) {
    // For each palette, checks that a focused prominent button has a ring of the expected colour
    // that contrasts with both its face and the window behind, and that there is no ring without
    // the focus.
    for (const auto& [name, palette] : test::everyPalette()) {
        SCOPED_TRACE(name);
        const test::ScopedPalette scoped(palette);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The margins leave room on the left of the button so the pixel beyond the ring is still
        // window background.
        layout->setContentsMargins(20, 20, 20, 20);
        // A second, ordinary button gives the focus somewhere to go for the resting picture.
        auto* other = new QPushButton(QStringLiteral("取消"));
        auto* button = new QPushButton(QStringLiteral("开始录入"));
        makeProminent(button);
        layout->addWidget(other);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        // Focus changes take effect only in the active window, so the test waits for activation
        // before moving the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto pixels = [&] { return window.grab().toImage(); };
        // Beside the middle of the face's left edge: the ring's middle, the
        // face itself, and the window beyond the ring.
        const QPoint edge = button->mapTo(&window, QPoint(0, button->height() / 2));
        // Three samples on the row through the middle of the button's left edge: 2 pixels out for
        // the ring, 6 in for the face, and 6 out for the window beyond the ring.
        const QPoint ring = edge - QPoint(2, 0);
        const QPoint face = edge + QPoint(6, 0);
        const QPoint beyond = edge - QPoint(6, 0);

        other->setFocus(Qt::TabFocusReason);
        const QImage resting = pixels();
        // With the focus elsewhere, the ring position must show the plain window colour.
        EXPECT_EQ(resting.pixelColor(ring), resting.pixelColor(beyond)) << "no ring without the focus";

        button->setFocus(Qt::TabFocusReason);
        const QImage focused = pixels();
        EXPECT_GE(contrastRatio(focused.pixelColor(ring), focused.pixelColor(face)), graphicContrast);
        EXPECT_GE(contrastRatio(focused.pixelColor(ring), focused.pixelColor(beyond)), graphicContrast);
        // The sampled pixel must equal the ring colour the kit reports for this button, compared
        // as RGB values.
        EXPECT_EQ(focused.pixelColor(ring).rgb(), focusRingColour(button).rgb());
        test::saveForReview(test::pictureOf(window), QStringLiteral("prominent-button-focus-") + QLatin1String(name));
    }
}

// A command to copy into a terminal breaks lines only where a shell reads a
// space, and whatever way it is copied it is the command itself.
TEST(KitControlsTest, ACommandWrapsOnlyBetweenWordsAndIsCopiedWhole) {
    // A long command with quoted parts and long paths, so that at both test widths it spans
    // several lines and has words longer than a short line.
    const QString command = QStringLiteral(
        "sudo sh -c 'install -m 0644 -t /etc/udev/rules.d /usr/share/glidra/udev/70-glidra-touchpad.rules && "
        "udevadm control --reload && udevadm trigger --subsystem-match=input'");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new ShellCommandView(command);
    layout->addWidget(view);
    // Two widths produce different wrap points; each must still break only after spaces.
    for (const int width : {260, 420}) {
        SCOPED_TRACE(width);
        window.resize(width, 300);
        window.show();
        // Posted events and a layout pass let the new width reach the text view before its lines
        // are read.
        QCoreApplication::sendPostedEvents();
        layout->activate();
        QTextEdit* text = view->textView();
        QTextDocument* document = text->document();
        QStringList lines;
        // Walks every block and every laid-out line within it, collecting the text each visual
        // line shows.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* laid = block.layout();
            for (int i = 0; i < laid->lineCount(); ++i) {
                const QTextLine line = laid->lineAt(i);
                // U+2060 is the Unicode word joiner; removing it lets the rejoined lines be
                // compared with the command even where the view holds words together with it.
                lines << block.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
            }
        }
        ASSERT_GT(lines.size(), 2) << "the command should take several lines";
        // Joining the lines with nothing between them must rebuild the command exactly, so no
        // character is lost or added at a break.
        EXPECT_EQ(lines.join(QString()), command);
        // Every line but the last must end in a space, meaning each break falls after a space the
        // shell would read.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' ')))
                << "broken inside a word: " << lines[i] << "⏎" << lines[i + 1];
        }
        // Every line shows: the view is as tall as its lines.
        EXPECT_GE(text->viewport()->height(), int(document->size().height()));
        test::saveForReview(test::pictureOf(window), QStringLiteral("shell-command-%1").arg(width));
    }

    // Selected and copied, as Ctrl+C does, or by the button.
    QTextEdit* text = view->textView();
    // Copying the selection must give the command as typed, not the text with any inserted
    // joiners.
    text->selectAll();
    text->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
    // The clipboard is emptied so the button's copy below is not satisfied by the earlier one.
    QGuiApplication::clipboard()->clear();
    QSignalSpy copied(view, &ShellCommandView::copied);
    QTest::mouseClick(view->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
    EXPECT_EQ(copied.count(), 1);
    // The copy button carries an accessible name since it is reached without visible text.
    EXPECT_EQ(view->copyButton()->accessibleName(), QStringLiteral("复制命令"));
}

// Checks that assistive tools see the control as a named group of radio-button options whose
// value, checked state, geometry, focus and press action track the control.
TEST(KitControlsTest, ASegmentedControlIsAGroupOfNamedOptionsForAssistiveTechnologies) {
    SegmentedControl control({QStringLiteral("灵敏"), QStringLiteral("标准"), QStringLiteral("稳健")});
    control.setAccessibleName(QStringLiteral("识别等级"));
    control.resize(control.sizeHint());
    control.show();
    control.setCurrentIndex(1);
    // The spy starts after setCurrentIndex(1), so only the assistive press below can count.
    QSignalSpy activated(&control, &SegmentedControl::activated);

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("识别等级"));
    // The group's value is the text of the current option.
    EXPECT_EQ(group->text(QAccessible::Value), QStringLiteral("标准"));
    ASSERT_EQ(group->childCount(), 3);
    // Collects the names of checked options, checking on the way that each child is a checkable
    // radio button whose parent and index agree with the group.
    const auto checkedNames = [group] {
        QStringList names;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface* option = group->child(i);
            EXPECT_EQ(option->role(), QAccessible::RadioButton);
            EXPECT_TRUE(option->state().checkable);
            EXPECT_EQ(option->parent(), group);
            EXPECT_EQ(group->indexOfChild(option), i);
            if (option->state().checked) names << option->text(QAccessible::Name);
        }
        return names;
    };
    EXPECT_EQ(checkedNames(), QStringList{QStringLiteral("标准")});
    EXPECT_EQ(group->child(0)->text(QAccessible::Name), QStringLiteral("灵敏"));
    const QRect first = group->child(0)->rect();
    // The first child's accessible rectangle must match the segment's size, so hit testing at its
    // centre returns that child.
    EXPECT_EQ(first.size(), control.segmentRect(0).size());
    EXPECT_EQ(group->childAt(first.center().x(), first.center().y()), group->child(0));

    // Pressed by an assistive technology, as a click would.
    QAccessibleActionInterface* press = group->child(2)->actionInterface();
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // An assistive press on the third option must act as a user choice: activated fires once with
    // index 2.
    press->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.front().front().toInt(), 2);
    EXPECT_EQ(group->text(QAccessible::Value), QStringLiteral("稳健"));
    EXPECT_EQ(checkedNames(), QStringList{QStringLiteral("稳健")});
    // No child reports focus while the control itself lacks it; after activation and setFocus the
    // current option does.
    EXPECT_EQ(group->focusChild(), nullptr);
    control.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
    control.setFocus();
    EXPECT_EQ(group->focusChild(), group->child(2));
    EXPECT_TRUE(group->child(2)->state().focused);

    // From code: the value follows, nothing is reported as chosen.
    control.setCurrentIndex(-1);
    EXPECT_EQ(group->text(QAccessible::Value), QString());
    EXPECT_TRUE(checkedNames().isEmpty());
    control.setEnabled(false);
    group->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The count stays 1 from the earlier press; a disabled control must not add to it.
    EXPECT_EQ(activated.count(), 1) << "a disabled control takes no press";

    // Fewer options: the gone ones are no longer there to press.
    QAccessibleInterface* third = group->child(2);
    control.setOptions({QStringLiteral("上"), QStringLiteral("中")});
    EXPECT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(2), nullptr);
    EXPECT_FALSE(third->isValid());
}

// Checks that text coming from outside the app, here containing markup and an entity, is shown
// literally by every kit label.
TEST(KitControlsTest, OutsideTextsAreShownAsPlainText) {
    const QString outside = QStringLiteral("<b>Web.app</b> &amp; 其他");
    StatusBanner banner(QStringLiteral("exclamationmark.circle"), outside);
    SymbolLabel label(QStringLiteral("app"), outside);
    CaptionLine caption(outside);
    ResultLine result;
    result.setResult(outside, true);
    GroupBox group(outside);
    SwitchRow row(outside);
    // The labels are reached through each widget's accessor and cast to QLabel so one loop can
    // check them all.
    for (const QLabel* shown : {static_cast<const QLabel*>(banner.message()->label()),
                                static_cast<const QLabel*>(label.label()), static_cast<const QLabel*>(&caption),
                                static_cast<const QLabel*>(result.label()), static_cast<const QLabel*>(row.label())}) {
        // Plain text format keeps the tags and the entity as literal characters; the shown text
        // must equal the input unchanged.
        EXPECT_EQ(shown->textFormat(), Qt::PlainText);
        EXPECT_EQ(shown->text(), outside);
    }
    EXPECT_EQ(group.title(), outside);
    // The group box's title label is found as its first QLabel child.
    EXPECT_EQ(group.findChild<QLabel*>()->textFormat(), Qt::PlainText);
}

// Checks that a result line is hidden until given a message, and that each result sets its symbol
// and colour on both the label and the symbol.
TEST(KitControlsTest, ResultLineShowsSuccessErrorOrNothing) {
    QWidget window;
    auto* result = new ResultLine(&window);
    window.show();
    // A fresh result line with no result stays hidden even after its window shows.
    EXPECT_FALSE(result->isVisible());

    struct Case {
        std::optional<QString> message;
        bool isError;
        bool visible;
        const char* symbol;
        KitColour colour;
    };
    // Cases run in order: a success message, an error message, then nullopt, which hides the line
    // and returns the symbol and colour to the success look with empty text.
    const Case cases[] = {
        {QStringLiteral("已导出 3 个手势"), false, true, "checkmark.circle", KitColour::secondary},
        {QStringLiteral("无法写入文件"), true, true, "exclamationmark.circle", KitColour::red},
        {std::nullopt, false, false, "checkmark.circle", KitColour::secondary},
    };
    for (const auto& c : cases) {
        result->setResult(c.message, c.isError);
        EXPECT_EQ(result->isVisible(), c.visible);
        EXPECT_EQ(result->symbol(), QLatin1String(c.symbol));
        EXPECT_EQ(result->label()->colour(), c.colour);
        EXPECT_EQ(result->symbolView()->colour(), c.colour);
        EXPECT_EQ(result->text(), c.message.value_or(QString()));
    }
}

// Pins the spacing, margins, alignment, corner radius and fill of the group box, banner and card.
TEST(KitControlsTest, ContainersKeepTheirSpacingAndCorners) {
    GroupBox group(QStringLiteral("手势识别"));
    EXPECT_EQ(group.contentLayout()->spacing(), 14);
    EXPECT_EQ(group.contentLayout()->contentsMargins(), QMargins(12, 12, 12, 12));
    EXPECT_TRUE(group.contentLayout()->alignment().testFlag(Qt::AlignLeading));

    StatusBanner banner;
    EXPECT_DOUBLE_EQ(banner.radius(), 10);
    EXPECT_EQ(banner.fill(), KitColour::quaternary);
    Card card;
    EXPECT_DOUBLE_EQ(card.radius(), 12);
    EXPECT_EQ(card.fill(), KitColour::controlBackground);
}

// Scrolling a page over an unfocused slider, spin box or combo box leaves
// the setting alone and hands the turn on (the application passes an ignored
// wheel event to the parents, so the page scrolls); a focused control takes it.
TEST(KitControlsTest, WheelGuardLeavesUnfocusedControlsAlone) {
    // The spacing of 2000 pixels below the controls makes the page far taller than the 200-pixel
    // area, so the area can scroll.
    QScrollArea area;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* spinBox = new QSpinBox;
    spinBox->setRange(0, 100);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    auto* comboBox = new QComboBox;
    comboBox->addItems({QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")});
    auto* unguarded = new QSpinBox;
    unguarded->setRange(0, 100);
    for (QWidget* control :
         {static_cast<QWidget*>(spinBox), static_cast<QWidget*>(slider), static_cast<QWidget*>(comboBox)}) {
        layout->addWidget(control);
    }
    layout->addSpacing(2000);
    area.setWidget(page);
    area.resize(300, 200);
    area.show();
    // The window is activated so setFocus in the cases below takes effect.
    ASSERT_TRUE(test::activate(area));
    WheelGuard::guardAllIn(page);
    // The second call must add no second guard; the check at the end counts one guard on the spin
    // box.
    WheelGuard::guardAllIn(page);        // twice is once
    // Inserted after guardAllIn ran, so it shows how an unguarded control takes the wheel.
    layout->insertWidget(0, unguarded);  // added after the guard
    spinBox->setValue(50);
    slider->setValue(50);
    comboBox->setCurrentIndex(1);
    unguarded->setValue(50);

    // Returns whether the control took the turn.
    const auto turnWheel = [](QWidget* target) {
        const QPointF at = QPointF(target->rect().center());
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    // Spin boxes are told apart by cast, so the guarded and unguarded boxes share one branch; the
    // slider is matched by pointer and anything else is read as the combo box.
    const auto value = [&](QWidget* control) {
        if (auto* box = qobject_cast<QSpinBox*>(control)) return box->value();
        if (control == slider) return slider->value();
        return comboBox->currentIndex();
    };
    struct Case {
        QWidget* control;
        bool focused;
        bool takesTheTurn;
    };
    // An unfocused guarded control must leave its value and ignore the event, a focused one must
    // take both; the unguarded box takes the turn even unfocused.
    const Case cases[] = {
        {spinBox, false, false}, {slider, false, false}, {comboBox, false, false}, {spinBox, true, true},
        {slider, true, true},    {comboBox, true, true}, {unguarded, false, true},  // what the guard prevents
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control->metaObject()->className()) + (c.focused ? " focused" : ""));
        if (c.focused) {
            c.control->setFocus();
            ASSERT_TRUE(c.control->hasFocus());
        } else {
            // Giving the focus to the area makes sure no control kept it from the previous case.
            area.setFocus();
        }
        if (c.control != unguarded) {
            // A guarded control must not have the wheel focus policy, under which a wheel turn
            // would itself give it the focus.
            EXPECT_NE(c.control->focusPolicy(), Qt::WheelFocus);
        }
        const int before = value(c.control);
        EXPECT_EQ(turnWheel(c.control), c.takesTheTurn);
        EXPECT_EQ(value(c.control) != before, c.takesTheTurn);
    }
    EXPECT_EQ(spinBox->findChildren<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // Guarding the page must not reach the area's own scroll bar, which is outside the page.
    EXPECT_TRUE(area.verticalScrollBar()->findChildren<WheelGuard*>().isEmpty());
}

// A control that takes the focus by the keyboard scrolls into view; one
// that takes it by a click stays where the pointer is, or the release would
// miss it.
TEST(KitControlsTest, TheFocusScrollsIntoViewWhenTheKeyboardMovesIt) {
    // Builds a button above a scroll area whose page has a button at each end, 1000 pixels apart,
    // so that at most one of them can show at a time.
    QWidget window;
    auto* outside = new QPushButton(QStringLiteral("工具栏"), &window);
    auto* area = new QScrollArea(&window);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QPushButton(QStringLiteral("第一个"));
    auto* bottom = new QPushButton(QStringLiteral("最后一个"));
    layout->addWidget(top);
    layout->addSpacing(1000);
    layout->addWidget(bottom);
    area->setWidget(page);
    area->setWidgetResizable(true);
    // With no focus of its own the area is skipped in the tab chain, so Tab and Shift+Tab go
    // straight between the outside button and the page's buttons.
    area->setFocusPolicy(Qt::NoFocus);
    scrollToFocus(area);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(outside);
    column->addWidget(area);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    // Waits up to 60 seconds for activation, since focus moves only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
    QScrollBar* bar = area->verticalScrollBar();
    // A control counts as shown only if its whole rectangle, mapped into the viewport, lies inside
    // the viewport.
    const auto shown = [area](QWidget* control) {
        return area->viewport()->rect().contains(
            QRect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size()));
    };

    // Shift+Tab from the button above the area comes in at its end.
    outside->setFocus(Qt::TabFocusReason);
    QTest::keyClick(outside, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(bottom->hasFocus());
    EXPECT_TRUE(shown(bottom));
    // Round to the button above, then Tab into the area at its top.
    QTest::keyClick(bottom, Qt::Key_Tab);
    ASSERT_TRUE(outside->hasFocus());
    QTest::keyClick(outside, Qt::Key_Tab);
    ASSERT_TRUE(top->hasFocus());
    EXPECT_TRUE(shown(top));
    // Entering at the top must scroll back to the start, not just far enough to show the button.
    EXPECT_EQ(bar->value(), bar->minimum());

    // A click on the half-shown last button focuses it without a scroll.
    bar->setValue(bar->maximum() - bottom->height() / 2 - 20);
    const int before = bar->value();
    // A point 4 pixels below the button's top edge, inside its visible half.
    const QPoint onShownPart(bottom->width() / 2, 4);
    // Press and release are sent apart so the scroll position is checked between them: a scroll on
    // press would move the button away from the pointer before the release.
    QTest::mousePress(bottom, Qt::LeftButton, {}, onShownPart);
    EXPECT_TRUE(bottom->hasFocus());
    EXPECT_EQ(bar->value(), before);
    QTest::mouseRelease(bottom, Qt::LeftButton, {}, onShownPart);
}

// A window that opens with the focus on a tall field whose start is in
// sight keeps its first lines (its title) in sight: only the keyboard moving
// inside the window brings the whole field in.
TEST(KitControlsTest, AWindowOpeningOnATallFieldKeepsItsTitleInSight) {
    // A separate window is made active first, so the sheet becomes active by switching from it.
    QWidget opener;
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener, 60000));
    QWidget sheet;
    auto* area = new QScrollArea(&sheet);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("反馈与帮助"));
    auto* before = new QPushButton(QStringLiteral("类型"));
    auto* field = new QPlainTextEdit;
    // A fixed 160-pixel field below a title, a button and 60 pixels of spacing cannot all fit in a
    // 200-pixel window, so the area must scroll to show the field whole.
    field->setFixedHeight(160);
    layout->addWidget(title);
    layout->addWidget(before);
    layout->addSpacing(60);
    layout->addWidget(field);
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    scrollToFocus(area);
    (new QVBoxLayout(&sheet))->addWidget(area);
    sheet.resize(300, 200);
    // The focus is set before the sheet shows, with a reason other than Tab, as a window opening
    // with the focus on the field would do.
    field->setFocus(Qt::OtherFocusReason);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, 60000));
    ASSERT_TRUE(field->hasFocus());
    QScrollBar* bar = area->verticalScrollBar();
    // Precondition: the area must actually scroll, or keeping the title in sight would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0) << "the field fits: nothing to try";
    EXPECT_EQ(bar->value(), bar->minimum()) << "the title scrolled out of sight";

    // Tab round to the field from inside shows it whole.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(area->viewport()->rect().contains(QRect(field->mapTo(area->viewport(), QPoint(0, 0)), field->size())));
}

// A sheet's body of wrapped lines, at every height from a few lines to all of
// it: each line shows whole (a body sized for the width it had before its
// bar came would cut its last line), and a bar shows only when the body does
// not fit, never for a pixel.
TEST(KitControlsTest, AScrollingBodyNeverCutsALineNorScrollsWhatFits) {
    // A body of three word-wrapped labels, two of them long, so the height needed depends on the
    // width.
    auto* body = new QWidget;
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    QList<QLabel*> labels;
    for (const QString& text :
         {QStringLiteral("导入配置"), QStringLiteral("导入 3 个手势（当前 3 个），包含边缘、触发区域和灵敏度设置。"),
          QStringLiteral("当前配置将被替换，可撤销。换设备后，应用和文件可能需要重新选择。")}) {
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        lines->addWidget(label);
        labels << label;
    }
    ScrollingBody area(body);
    const int width = 220;
    // The height the body needs at 220 pixels wide with no scroll bar.
    const int whole = area.heightForWidth(width);
    // Steps one pixel at a time from the smallest allowed height to two pixels past the full
    // height, so the exact height where the bar must vanish is covered.
    for (int height = area.minimumSizeHint().height(); height <= whole + 2; ++height) {
        SCOPED_TRACE(height);
        area.resize(width, height);
        area.show();
        // Processing events lets the resize and any scroll bar change settle before the labels are
        // measured.
        QCoreApplication::processEvents();
        for (QLabel* label : labels) {
            // Each label must be at least as tall as its text needs at its current width, so no
            // line is cut when the bar narrows the body.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        // The bar shows below the full height only; at exactly the full height and beyond there
        // must be none.
        EXPECT_EQ(area.verticalScrollBar()->isVisible(), height < whole);
        EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
    }
}

// The kit's pieces together, light and dark, for review.
TEST(KitControlsTest, Sampler) {
    // Builds the same set of kit widgets once in the light palette and once in the dark one.
    for (const auto& [appearance, palette] :
         {std::pair{"light", test::lightPalette()}, std::pair{"dark", test::darkPalette()}}) {
        const test::ScopedPalette theme(palette);
        QWidget window;
        // Filling the background makes the window's own colour show in the saved picture.
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(16);
        auto* group = new GroupBox(QStringLiteral("操作提示"));
        auto* row = new SwitchRow(QStringLiteral("显示操作提示"));
        row->setChecked(true);
        group->addWidget(row);
        auto* off = new SwitchRow(QStringLiteral("边缘调节时锁定指针"));
        group->addWidget(off);
        auto* positions = new SegmentedControl({QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下"),
                                                QStringLiteral("右上角"), QStringLiteral("图标下方")});
        positions->setCurrentIndex(2);
        group->addWidget(positions);
        group->addWidget(new CaptionLine(QStringLiteral("数值越小，越需要靠近边缘开始滑动。")));
        layout->addWidget(group);
        auto* banner = new StatusBanner(QStringLiteral("exclamationmark.circle"),
                                        QStringLiteral("无法锁定键盘，请检查辅助功能权限。"));
        auto* close = new SymbolView(QStringLiteral("xmark"), KitColour::secondary);
        banner->addTrailingWidget(close);
        layout->addWidget(banner);
        auto* card = new Card;
        card->contentLayout()->addWidget(new StyledLabel(QStringLiteral("重复手势"), TextStyle::headline));
        card->contentLayout()->addWidget(new CaptionLine(QStringLiteral("两条规则使用了同一个手势。")));
        layout->addWidget(card);
        auto* success = new ResultLine;
        success->setResult(QStringLiteral("已导出 12 个手势"), false);
        layout->addWidget(success);
        auto* failure = new ResultLine;
        failure->setResult(QStringLiteral("无法读取此文件"), true);
        layout->addWidget(failure);
        // The window's height follows its size hint so the whole sampler shows at 420 pixels wide.
        window.resize(420, window.sizeHint().height());
        window.show();
        test::saveForReview(test::pictureOf(window), QStringLiteral("kit-%1").arg(QLatin1String(appearance)));
        // The window must take its window colour from the palette applied for this pass.
        EXPECT_EQ(window.palette().color(QPalette::Window), palette.color(QPalette::Window));
    }
}

}  // namespace
}  // namespace glidra::kit
