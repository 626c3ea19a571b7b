/*
 * Tests the action parameter pickers against a UI harness that controls file dialogs, child
 * processes, the workspace, a clock and the action dispatcher. Each test builds a real widget on
 * ui.context and acts on it through clicks, typed keys or direct calls. It then answers whatever
 * the widget reached in the harness: a file dialog, a process exit or a clock advance. Finally it
 * checks the emitted signals and the widget's state. The fixture adds settle to drain queued
 * events and finishList to end the newest child process, which is how the shortcut picker's list
 * load is run. Pictures renders one column of every picker for visual review.
 */
#include "support/ApplicationChooserDriver.h"
#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "views/actions/ActionParameterEditor.h"
#include "views/actions/ApplicationTargetPicker.h"
#include "views/actions/ResourceTargetPicker.h"
#include "views/actions/ShortcutTargetPicker.h"
#include "views/kit/StyledLabel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace glidra {
namespace {

struct PickersTest : ::testing::Test {
    // Owns the context every widget here is built on, plus the harness parts the tests answer:
    // fileDialogs, processes, workspace, dispatcher and the clock behind advanceBy.
    test::UiHarness ui;

    static void settle() {
        // Three passes let work that is posted while an event is handled also run before the
        // checks. A chain of posts longer than three would still be pending.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The Shortcuts tool's latest run ends with this output.
    void finishList(int status, const QByteArray& output = {}) {
        // Ends the most recently started child, at index children().size() - 1, so a process must
        // already have been started. Settling afterwards lets the picker handle the exit before
        // the test looks at it.
        ui.processes.exit(ui.processes.children().size() - 1, status, output);
        settle();
    }
};

TEST_F(PickersTest, TheAddressCaptionFollowsEveryKeystroke) {
    struct Case {
        QString typed;
        bool red;
    };
    // red marks text the caption must reject: blank text, a scheme other than http(s), user info
    // or a port. Empty text, text with no scheme and an upper-case HTTP scheme all keep the
    // neutral hint.
    const Case cases[] = {
        {QStringLiteral("example.com"), false},
        {QString(), false},
        {QStringLiteral("EXAMPLE.com/path"), false},
        {QStringLiteral("HTTP://example.com"), false},
        {QStringLiteral("   "), true},
        {QStringLiteral("ftp://example.com"), true},
        {QStringLiteral("mailto:a@example.com"), true},
        {QStringLiteral("https://user@example.com"), true},
        {QStringLiteral("example.com:8080"), true},
    };
    // Only the openURL action builds the websiteField line edit and its caption; other actions
    // would leave both lookups null.
    ActionParameterEditor editor(ui.context, GestureAction::openURL);
    auto* field = editor.findChild<QLineEdit*>(QStringLiteral("websiteField"));
    auto* caption = editor.findChild<kit::StyledLabel*>(QStringLiteral("websiteCaption"));
    ASSERT_NE(field, nullptr);
    QSignalSpy edits(&editor, &ActionParameterEditor::parametersChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        field->selectAll();
        // Select-all then Backspace empties the field through the same keystroke path a user
        // takes, so each case starts from empty text.
        QTest::keyClick(field, Qt::Key_Backspace);
        // keyClicks types one character at a time. The caption checked below is therefore the one
        // left by the last keystroke, after every intermediate state.
        QTest::keyClicks(field, c.typed);
        // Stored exactly as typed; an emptied field is the empty text.
        EXPECT_EQ(editor.parameters().website, std::optional(c.typed));
        // Colour and text are checked together, so a rejected address must both turn the caption
        // red and swap its wording.
        EXPECT_EQ(caption->colour(), c.red ? kit::KitColour::red : kit::KitColour::secondary);
        EXPECT_EQ(caption->text(), c.red ? QStringLiteral("请输入有效网址，例如 example.com。")
                                         : QStringLiteral("使用默认浏览器打开，无需填写 https://。"));
    }
    // Only "more than zero" is asserted, because each keystroke may emit its own
    // parametersChanged.
    EXPECT_GT(edits.count(), 0);
    // Shown, not edited: nothing is written.
    edits.clear();
    // Programmatic setParameters fills the field but must not emit parametersChanged. Otherwise
    // showing stored settings would read as a user edit.
    editor.setParameters(ActionParameters{std::nullopt, QStringLiteral("a.example"), std::nullopt});
    EXPECT_EQ(field->text(), QStringLiteral("a.example"));
    EXPECT_EQ(edits.count(), 0);
}

TEST_F(PickersTest, TheEditorShowsAPickerOnlyForItsFourActions) {
    // Walks every GestureAction case, so a newly added action without a picker must report
    // hasContent() false.
    for (GestureAction action : enumAllCases<GestureAction>()) {
        ActionParameterEditor editor(ui.context, action);
        const bool expected = action == GestureAction::openFile || action == GestureAction::openFolder ||
                              action == GestureAction::openURL || action == GestureAction::runShortcut;
        EXPECT_EQ(editor.hasContent(), expected) << title(action).toStdString();
    }
}

TEST_F(PickersTest, TheResourcePickerReplacesTheWholeTargetAndKeepsItOnCancel) {
    ActionParameterEditor editor(ui.context, GestureAction::openFolder);
    auto* picker = editor.findChild<ResourceTargetPicker*>();
    auto* choose = editor.findChild<QPushButton*>(QStringLiteral("chooseResource"));
    EXPECT_EQ(choose->text(), QStringLiteral("选择…"));
    QSignalSpy edits(&editor, &ActionParameterEditor::parametersChanged);
    // The click only files an open request with the harness; the selection changes when the
    // request is answered.
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(edits.count(), 0) << "nothing until the panel answers";
    // answer returns true only when a request was pending, so this also proves the click opened a
    // panel.
    ASSERT_TRUE(ui.fileDialogs.answer(QStringLiteral("/home/user/文档")));
    ASSERT_EQ(ui.fileDialogs.openRequests().size(), 1u);
    // openFolder asks for directories; that is how this picker differs from openFile.
    EXPECT_TRUE(ui.fileDialogs.openRequests().back().choosesDirectories);
    EXPECT_EQ(ui.fileDialogs.openRequests().back().acceptLabel, QStringLiteral("选择"));
    ASSERT_EQ(edits.count(), 1);
    // The stored name is the last path component, here "文档" from "/home/user/文档", and the third
    // field is left empty.
    EXPECT_EQ(editor.parameters().resource,
              (ResourceTarget{QStringLiteral("/home/user/文档"), QStringLiteral("文档"), std::nullopt}));
    // The button caption switches once a selection exists.
    EXPECT_EQ(choose->text(), QStringLiteral("更换…"));
    // A cancelled panel changes nothing.
    QTest::mouseClick(choose, Qt::LeftButton);
    // A nullopt answer is a cancel: no signal, and the previous selection survives, as the next
    // two checks show.
    ASSERT_TRUE(ui.fileDialogs.answer(std::nullopt));
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(picker->selection()->name, QStringLiteral("文档"));
}

TEST_F(PickersTest, TheApplicationPickerReportsAnUnreadableChoiceAndClearsItOnAGoodOne) {
    const QString entry = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
    // Registers a desktop entry with its id and display name so the workspace can read it when it
    // is chosen below.
    ui.workspace.addBundle(entry, {QStringLiteral("org.example.Editor.desktop"), QStringLiteral("编辑器")});
    ApplicationTargetPicker picker(ui.context);
    // Shown first so isVisible on the child buttons reflects their own state; a hidden parent
    // would make every child invisible.
    picker.show();
    auto* choose = picker.findChild<QPushButton*>(QStringLiteral("chooseApplication"));
    auto* testOpen = picker.findChild<QPushButton*>(QStringLiteral("testOpen"));
    EXPECT_EQ(choose->text(), QStringLiteral("选择应用…"));
    EXPECT_FALSE(testOpen->isVisible());
    QSignalSpy changes(&picker, &ApplicationTargetPicker::selectionChanged);

    QTest::mouseClick(choose, Qt::LeftButton);
    // A file that is not a registered entry yields the error message and no selectionChanged.
    test::chooseFromFile(&picker, ui.fileDialogs, QStringLiteral("/home/user/notes.txt"));
    EXPECT_EQ(picker.errorMessage(), QStringLiteral("无法读取此应用，请重新选择。"));
    EXPECT_EQ(changes.count(), 0);
    // A cancel keeps the message.
    QTest::mouseClick(choose, Qt::LeftButton);
    test::cancelChooser(&picker);
    EXPECT_EQ(picker.errorMessage(), QStringLiteral("无法读取此应用，请重新选择。"));

    QTest::mouseClick(choose, Qt::LeftButton);
    // Choosing the registered entry clears the error, emits once, takes the display name from the
    // bundle, relabels the button and reveals testOpen.
    test::chooseFromFile(&picker, ui.fileDialogs, entry);
    EXPECT_TRUE(picker.errorMessage().isEmpty());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(picker.selection()->name, QStringLiteral("编辑器"));
    EXPECT_EQ(choose->text(), QStringLiteral("更换…"));
    EXPECT_TRUE(testOpen->isVisible());
}

TEST_F(PickersTest, ATestOpenRunsTheCopiedTargetThroughTheDispatcherAndShowsOnlyErrors) {
    const ApplicationTarget target{QStringLiteral("/usr/share/applications/a.desktop"), QStringLiteral("a.desktop"),
                                   QStringLiteral("A")};
    // Held by unique_ptr so the picker can be destroyed while a run is still in flight, at the end
    // of the test.
    auto picker = std::make_unique<ApplicationTargetPicker>(ui.context);
    picker->setSelection(target);
    auto* testOpen = picker->findChild<QPushButton*>(QStringLiteral("testOpen"));
    // The dispatcher finishes each run one clock second later and reports this notice as its
    // outcome.
    ui.dispatcher.seconds = 1;
    ui.dispatcher.notice = {QStringLiteral("找不到应用，请重新选择"), QStringLiteral("xmark"), HUDNotice::Kind::error};
    QTest::mouseClick(testOpen, Qt::LeftButton);
    EXPECT_TRUE(picker->isOpening());
    // testOpen is disabled while a run is in flight, so it cannot be started twice.
    EXPECT_FALSE(testOpen->isEnabled());
    // Changing the selection meanwhile does not change what opens.
    picker->setSelection(std::nullopt);
    ASSERT_EQ(ui.dispatcher.performed.size(), 1u);
    EXPECT_EQ(ui.dispatcher.performed[0].action, GestureAction::openApplication);
    EXPECT_EQ(ui.dispatcher.performed[0].trigger, GestureTrigger::leftUp);
    EXPECT_EQ(ui.dispatcher.performed[0].applicationTarget, target);
    // Advancing the clock by the dispatcher's one second finishes the run; settling delivers the
    // result to the picker.
    ui.advanceBy(1);
    settle();
    EXPECT_FALSE(picker->isOpening());
    // An error-kind notice becomes the picker's error message.
    EXPECT_EQ(picker->errorMessage(), QStringLiteral("找不到应用，请重新选择"));

    // A success clears the message; a picker gone meanwhile is left alone.
    picker->setSelection(target);
    // An information-kind notice counts as success and clears any earlier message.
    ui.dispatcher.notice = {QStringLiteral("已打开"), QStringLiteral("checkmark"), HUDNotice::Kind::information};
    picker->testOpen();
    ui.advanceBy(1);
    settle();
    EXPECT_TRUE(picker->errorMessage().isEmpty());
    picker->testOpen();
    // The third run is left pending while its picker is destroyed. finished reaching 3 shows the
    // run still completes without a live picker to report to.
    picker.reset();
    ui.advanceBy(1);
    settle();
    EXPECT_EQ(ui.dispatcher.finished, 3);
}

TEST_F(PickersTest, TheShortcutsListLoadsOnShowKeepsAMissingChoiceAndAdoptsARename) {
    // Built from the shortcuts service and the workspace only; it reads the list by starting a
    // child process.
    ShortcutTargetPicker picker(ui.context.shortcuts, ui.context.workspace);
    auto* list = picker.findChild<QComboBox*>(QStringLiteral("shortcutList"));
    auto* reload = picker.findChild<QPushButton*>(QStringLiteral("reloadShortcuts"));
    QSignalSpy changes(&picker, &ShortcutTargetPicker::selectionChanged);
    // Set before show, so the stored shortcut is known when the first load begins.
    picker.setSelection(
        ShortcutTarget{QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002"), QStringLiteral("旧名字")});
    picker.show();
    // Showing starts the load, and reload stays disabled until the load ends.
    EXPECT_TRUE(picker.isLoading());
    EXPECT_FALSE(reload->isEnabled());
    // Until the list arrives the stored shortcut is marked, and selected.
    EXPECT_EQ(list->currentText(), QStringLiteral("旧名字（未在列表中找到）"));
    // A second read while one runs does nothing.
    const auto runs = ui.processes.children().size();
    picker.loadShortcuts();
    // The process count is unchanged, so no second child was started.
    EXPECT_EQ(ui.processes.children().size(), runs);

    // Each line is "name (id)". The two Alpha rows differ only by id, and the stored id ending in
    // 2 now comes back under a new name.
    finishList(0,
               "Alpha (AAAAAAAA-0000-0000-0000-000000000001)\n新名字 (BBBBBBBB-0000-0000-0000-000000000002)\nAlpha "
               "(CCCCCCCC-0000-0000-0000-000000000003)\n");
    EXPECT_FALSE(picker.isLoading());
    EXPECT_EQ(picker.targets().size(), 3u);
    // The stored id is matched by id, not name, so the selection adopts the new name and emits
    // exactly once.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(picker.selection(),
              (ShortcutTarget{QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002"), QStringLiteral("新名字")}));
    EXPECT_EQ(list->currentText(), QStringLiteral("新名字"));
    EXPECT_EQ(list->count(), 4);  // "请选择" and three, both Alphas
    EXPECT_FALSE(picker.message());

    // A failed reload keeps the rows and says so, naming no command Linux
    // lacks; nothing is written.
    QTest::mouseClick(reload, Qt::LeftButton);
    // A non-zero exit keeps the three previously loaded rows, emits nothing and sets the message
    // that explains the failure.
    finishList(1);
    EXPECT_EQ(picker.message(), std::optional(QStringLiteral("无法读取快捷指令列表：Linux 没有快捷指令应用。")));
    EXPECT_EQ(picker.targets().size(), 3u);
    EXPECT_EQ(changes.count(), 1);

    // An empty list: only "请选择" and the marked stored shortcut.
    QTest::mouseClick(reload, Qt::LeftButton);
    // A clean exit with no output is an empty list, not a failure, and it gets its own message.
    finishList(0);
    EXPECT_EQ(picker.message(), std::optional(QStringLiteral("还没有快捷指令。")));
    EXPECT_EQ(list->count(), 2);
    // The stored shortcut keeps its renamed title and is marked as missing from the list.
    EXPECT_EQ(list->currentText(), QStringLiteral("新名字（未在列表中找到）"));

    // "请选择" clears the choice. No button leads to an application that
    // this desktop does not have.
    list->activated(0);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_FALSE(picker.selection());
    EXPECT_EQ(picker.findChild<QPushButton*>(QStringLiteral("openShortcutsApp")), nullptr);
    EXPECT_TRUE(ui.workspace.openedUrls().isEmpty());
}

TEST_F(PickersTest, APickerGoneWhileTheListLoadsIsLeftAlone) {
    // The picker is shown, so a list load starts, and it is destroyed before the load ends.
    auto picker = std::make_unique<ShortcutTargetPicker>(ui.context.shortcuts, ui.context.workspace);
    picker->show();
    picker.reset();
    // Finishing the orphaned load must not reach the deleted picker; the test passes by running to
    // the end.
    finishList(0, "Alpha (AAAAAAAA-0000-0000-0000-000000000001)\n");
    SUCCEED();
}

TEST_F(PickersTest, Pictures) {
    QWidget column;
    // A 420-pixel width fixes the column. The height comes from adjustSize once every picker is
    // in.
    column.resize(420, 10);
    auto* layout = new QVBoxLayout(&column);
    auto* url = new ActionParameterEditor(ui.context, GestureAction::openURL);
    // The ftp address puts the red rejection caption in the picture.
    url->setParameters(ActionParameters{std::nullopt, QStringLiteral("ftp://x"), std::nullopt});
    layout->addWidget(url);
    auto* file = new ActionParameterEditor(ui.context, GestureAction::openFile);
    file->setParameters(
        ActionParameters{ResourceTarget{QStringLiteral("/tmp/报告.pdf"), QStringLiteral("报告.pdf"), std::nullopt},
                         std::nullopt, std::nullopt});
    layout->addWidget(file);
    // Left without parameters so the empty folder picker is pictured as well.
    layout->addWidget(new ActionParameterEditor(ui.context, GestureAction::openFolder));
    auto* application = new ApplicationTargetPicker(ui.context);
    application->setSelection(
        ApplicationTarget{QStringLiteral("/x.desktop"), std::nullopt, QStringLiteral("文本编辑器")});
    layout->addWidget(application);
    layout->addWidget(new ActionParameterEditor(ui.context, GestureAction::runShortcut));
    column.show();
    column.adjustSize();
    // Written out under this name for review; nothing is asserted about the pixels.
    test::saveForReview(test::pictureOf(column), QStringLiteral("action-pickers"));
}

}  // namespace
}  // namespace glidra
