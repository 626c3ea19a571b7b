/*
 * Holds shortcut_ and shows it three ways: a ShortcutRecorderField, a clear button and a
 * ShortcutManualEditor. Recording, clearing and saving in the editor all go through change(),
 * which stores the shortcut, refreshes and emits shortcutChanged. setShortcut stores and refreshes
 * without a signal. refresh() relabels the field under the current layout's legends. It replaces
 * the editor only when the shortcut's label differs from editorLabel_ or the layout has changed
 * since the editor was built.
 */
#include "views/actions/ShortcutRecorder.h"

#include "platform/KeyboardLayout.h"
#include "views/ViewContext.h"
#include "views/actions/ShortcutManualEditor.h"
#include "views/actions/ShortcutRecorderField.h"
#include "views/kit/Symbols.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace glidra {

ShortcutRecorder::ShortcutRecorder(const ViewContext& context, QWidget* parent)
    : QWidget(parent),
      layout_(context.keyboardLayout),
      field_(new ShortcutRecorderField(context.engine, context.keyboardLayout)),
      clear_(new QToolButton),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("shortcutRecorder"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    field_->setMinimumSize(110, 28);
    row->addWidget(field_);
    clear_->setObjectName(QStringLiteral("clearShortcut"));
    clear_->setIcon(kit::symbolIcon(QStringLiteral("xmark.circle"), kit::KitColour::secondary));
    clear_->setAutoRaise(true);
    clear_->setAccessibleName(tr("清除快捷键"));
    clear_->setToolTip(tr("清除快捷键"));
    row->addWidget(clear_);
    row->addStretch(1);
    column_->addLayout(row);

    connect(field_, &ShortcutRecorderField::recorded, this,
            [this](const KeyboardShortcut& shortcut) { change(shortcut); });
    connect(clear_, &QToolButton::clicked, this, [this] {
        // The field stops recording and loses focus before the shortcut is cleared, so it does not
        // go on waiting for keys.
        field_->stopRecording();
        field_->clearFocus();
        change(std::nullopt);
    });
    // The same key under what it types on the new layout, in the field and
    // in the manual editor's menu.
    connect(&layout_, &KeyboardLayout::layoutChanged, this, [this] {
        retitled_ = true;
        refresh();
    });
    refresh();
}

void ShortcutRecorder::setShortcut(const std::optional<KeyboardShortcut>& shortcut) {
    shortcut_ = shortcut;
    refresh();
}

void ShortcutRecorder::change(const std::optional<KeyboardShortcut>& shortcut) {
    shortcut_ = shortcut;
    refresh();
    Q_EMIT shortcutChanged(shortcut_);
}

void ShortcutRecorder::refresh() {
    const KeyboardLayout::Legends legends = layout_.legends();
    field_->setRecordedLabel(shortcut_ ? shortcut_->displayLabel(legends) : QString());
    clear_->setVisible(bool(shortcut_));
    const std::optional<QString> label = shortcut_ ? std::optional(shortcut_->label) : std::nullopt;
    // With the same label, the current editor stays, along with anything the user set in it but
    // did not save. Two empty shortcuts compare equal, so clearing again keeps the editor.
    if (editor_ && label == editorLabel_ && !retitled_) return;
    retitled_ = false;
    // A new label starts the editor afresh from the shortcut.
    if (editor_) {
        // The old editor leaves the layout and is hidden at once, but it is deleted only later,
        // because this refresh can run from inside its own saved signal.
        column_->removeWidget(editor_);
        editor_->hide();
        editor_->deleteLater();
    }
    // The new editor gets no parent here; addWidget below puts it under this widget.
    editor_ = new ShortcutManualEditor(shortcut_, legends);
    editorLabel_ = label;
    column_->addWidget(editor_);
    // Each editor gets its own connection, which goes away when that editor is deleted.
    connect(editor_, &ShortcutManualEditor::saved, this, [this](const KeyboardShortcut& shortcut) {
        field_->stopRecording();
        field_->clearFocus();
        change(shortcut);
    });
}

}  // namespace glidra
