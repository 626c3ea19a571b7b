/*
 * Walks one settings window through its pages, rule editor steps and dialogs, and calls a Visit
 * with a name and the widget at each state. Rules are stored in the settings before the views are
 * built. After each step settle() pumps events. press() clicks named visible buttons, and close()
 * rejects dialogs and runs deferred deletions. visit() deletes the window itself at the end, so
 * callers must not keep it.
 */
#pragma once

// Every window of the program, opened as the user opens them, in the states
// worth looking at: the settings window on each page, the rule editor's two
// steps, the sheets and choosers they open.

#include "actions/KeyboardShortcut.h"
#include "app/ContentView.h"
#include "app/SettingsWindow.h"
#include "settings/ConfigurationArchive.h"
#include "settings/ControlSettings.h"
#include "support/UiHarness.h"
#include "views/actions/ApplicationChooser.h"
#include "views/pages/ConfigurationImportPreview.h"
#include "views/pages/ControlSettingsView.h"
#include "views/pages/GestureBindingsView.h"
#include "views/pages/PracticeView.h"
#include "views/rules/FreeformRulesView.h"
#include "views/rules/GestureRuleEditor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include <functional>

namespace glidra::test {

class WindowTour {
public:
    using Visit = std::function<void(const QString& name, QWidget& window)>;

    explicit WindowTour(UiHarness& ui) : ui_(ui) {}

    // Three rules, two of them on one gesture, the third a shortcut: the
    // rows, the conflict banner and badges, and the recorder all show.
    static std::vector<GestureRule> rules() {
        GestureRule copy;
        copy.gesture = {GestureDescriptor::Kind::swipe, 3, GestureDescriptor::Direction::left, 1};
        copy.action = GestureAction::copy;
        GestureRule paste = copy;
        // A fresh id keeps paste a separate rule from copy while it keeps copy's gesture, which
        // brings up the conflict banner.
        paste.id = QUuid::createUuid();
        paste.action = GestureAction::paste;
        GestureRule shortcut;
        shortcut.gesture = {GestureDescriptor::Kind::tap, 3, GestureDescriptor::Direction::up, 2};
        shortcut.action = GestureAction::customShortcut;
        shortcut.shortcut =
            KeyboardShortcut{17, modifier_flag::control | modifier_flag::shift, QStringLiteral("Ctrl+Shift+T"), {}};
        return {copy, paste, shortcut};
    }

    // The settings window with every page of the program, over the tour's
    // rules, shown.
    SettingsWindow* openSettingsWindow() {
        // Set before the views exist, so each page is built over these rules.
        ui_.h.settings.setRules(rules());
        PageFactories pages;
        pages[SettingsPage::gestures] = [](UiContext& shared) -> QWidget* { return new FreeformRulesView(shared); };
        pages[SettingsPage::edges] = [](UiContext& shared) -> QWidget* { return new GestureBindingsView(shared); };
        pages[SettingsPage::practice] = [](UiContext& shared) -> QWidget* { return new PracticeView(shared); };
        pages[SettingsPage::general] = [](UiContext& shared) -> QWidget* { return new ControlSettingsView(shared); };
        auto* window = new SettingsWindow(ui_.context, pages);
        window->show();
        settle();
        return window;
    }

    void visit(const Visit& visit) {
        QPointer<SettingsWindow> window = openSettingsWindow();

        // Gestures comes last, which leaves the window on the page whose view the rule steps below
        // use.
        for (const SettingsPage page :
             {SettingsPage::edges, SettingsPage::practice, SettingsPage::general, SettingsPage::gestures}) {
            window->contentView()->setPage(page);
            settle();
            visit(QStringLiteral("settings-") + enumRaw(page), *window);
        }

        auto* rules = window->findChild<FreeformRulesView*>();
        // On failure the assertion returns from visit() at once, so later states are not visited.
        ASSERT_NE(rules, nullptr);
        rules->addRule();
        settle();
        visit(QStringLiteral("ruleEditor-capture"), *rules->editor());
        // On to the action step with the gesture chosen by hand: the shown
        // window grows in place.
        press(rules->editor(), QStringLiteral("primary"));
        visit(QStringLiteral("ruleEditor-action"), *rules->editor());
        close(rules->editor());

        const auto stored = ui_.h.settings.rules();
        // Index 2 is expected to hold the shortcut rule of rules(). Index 1, used below, holds the
        // paste rule, which shares its gesture with copy.
        rules->editRule(stored.at(2));
        settle();
        GestureRuleEditor* editor = rules->editor();
        visit(QStringLiteral("ruleEditor-shortcut"), *editor);
        press(editor, QStringLiteral("addApplication"));
        if (auto* chooser = editor->findChild<ApplicationChooser*>())
            visit(QStringLiteral("applicationChooser"), *chooser);
        // Runs even when no chooser was found, since close() accepts a null widget.
        close(editor->findChild<ApplicationChooser*>());
        press(editor, QStringLiteral("addRegion"));
        press(editor, QStringLiteral("regionButton"));
        if (auto* sheet = editor->findChild<QDialog*>(QStringLiteral("regionSelectionSheet"))) {
            visit(QStringLiteral("regionSheet"), *sheet);
            close(sheet);
        }
        close(editor);

        rules->editRule(stored.at(1));
        settle();
        editor = rules->editor();
        press(editor, QStringLiteral("toggleDetails"));
        visit(QStringLiteral("ruleEditor-conflict"), *editor);
        close(editor);

        rules->showConflicts();
        settle();
        visit(QStringLiteral("conflictInspector"), *rules->inspector());
        close(rules->inspector());

        press(window, QStringLiteral("featureRequestButton"));
        if (auto* sheet = window->findChild<QDialog*>(QStringLiteral("featureRequest"))) {
            visit(QStringLiteral("featureRequest"), *sheet);
            close(sheet);
        }

        ConfigurationArchive archive;
        archive.gestures = WindowTour::rules();
        QPointer<QDialog> preview =
            new ConfigurationImportPreview(archive, QStringLiteral("Glidra 配置 2024-05-01.json"), 3, {}, {}, window);
        preview->open();
        settle();
        visit(QStringLiteral("importPreview"), *preview);
        // QPointer turns null if the dialog is already gone, and deleting null does nothing; the
        // same holds for the window below.
        delete preview.data();

        delete window.data();
        // Runs the deferred deletions of the window's children before the caller goes on.
        UiHarness::flushDeletes();
    }

    static void settle() {
        // Three rounds let events posted while earlier ones were handled run as well.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Clicks the visible button of that name inside `root`.
    static void press(QWidget* root, const QString& name) {
        for (auto* button : root->findChildren<QAbstractButton*>(name)) {
            // Buttons with the same name that are hidden in the window are skipped, and only the
            // first visible one is clicked.
            if (!button->isVisibleTo(root->window())) continue;
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            settle();
            return;
        }
        // Only marks the test failed, and the tour goes on.
        ADD_FAILURE() << "no visible button " << name.toStdString();
    }

    static void close(QWidget* dialog) {
        // qobject_cast of null or of a widget that is not a dialog gives null, and then only the
        // flush and settle run.
        if (auto* shown = qobject_cast<QDialog*>(dialog)) shown->reject();
        UiHarness::flushDeletes();
        settle();
    }

private:
    // Not owned: the harness must outlive the tour.
    UiHarness& ui_;
};

}  // namespace glidra::test
