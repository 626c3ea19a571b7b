/*
 * Shows one shell command on a rounded box: a read-only CommandText holds the command as
 * unbreakable() rewrites it, so lines wrap only at spaces, and a copy button beside it puts the
 * command's own text on the clipboard and emits copied(). CommandText reports a height for each
 * width by laying out a clone of its document, and adds a scroll bar's height when a joined word
 * is wider than the line. Copying a selection strips the joiners out again. The constructor sets a
 * fixed-pitch font at caption size and a transparent base so the box's fill shows through.
 */
#include "views/kit/ShellCommandView.h"

#include "views/kit/Symbols.h"
#include "views/kit/TextStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace glidra::kit {

namespace {

// U+2060 WORD JOINER: zero-width, and no line may break at it; it must be removed wherever text
// leaves the view.
constexpr QChar wordJoiner(0x2060);

// A read-only text as tall as its lines at its width. Line breaks fall only
// at spaces: the text it is given joins every other place.
class CommandText final : public QTextEdit {
public:
    CommandText() {
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        // Wrapping at word boundaries leaves only the spaces as break points once the joiners are
        // in.
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WordWrap);
        // The height grows to fit every line, so a vertical bar is never needed; only an over-long
        // word needs the horizontal one.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setContextMenuPolicy(Qt::NoContextMenu);
        document()->setDocumentMargin(0);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Makes layouts ask heightForWidth() rather than use a fixed height.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override {
        // Laying out a clone leaves the shown document's own text width alone; the unique_ptr
        // deletes the clone on return.
        const std::unique_ptr<QTextDocument> laid(document()->clone());
        laid->setTextWidth(width);
        // Rounded up so a fractional height such as 33.4 gives 34 and the last line is not
        // clipped.
        int height = int(std::ceil(laid->size().height()));
        // A word wider than the line: the bar to scroll it comes below.
        if (laid->idealWidth() > width) height += horizontalScrollBar()->sizeHint().height();
        return height;
    }

    QSize sizeHint() const override {
        const int width = QTextEdit::sizeHint().width();
        // The height follows from the width QTextEdit would choose.
        return {width, heightForWidth(width)};
    }
    // At least twelve average characters wide and one line tall.
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 12, fontMetrics().height()}; }

protected:
    // The joiners stay out of what is copied.
    QMimeData* createMimeDataFromSelection() const override {
        auto* data = new QMimeData;
        data->setText(textCursor().selection().toPlainText().remove(wordJoiner));
        return data;
    }

    void resizeEvent(QResizeEvent* event) override {
        // The base class resizes the viewport first.
        QTextEdit::resizeEvent(event);
        // A new width may take another line.
        updateGeometry();
    }
};

}  // namespace

// The result is never more than twice as long, since at most one joiner precedes each character.
// Example: "ls -la" gives "ls -" then a joiner then "la": no joiner between l and s (both letters)
// or after the space, but one between '-' and 'l'.
QString ShellCommandView::unbreakable(const QString& command) {
    QString text;
    text.reserve(command.size() * 2);
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        // A joiner goes only between two non-space characters that are not both letters or digits:
        // a run of letters or digits offers no break inside it anyway, and spaces keep their
        // breaks.
        if (i > 0 && !c.isSpace() && !command.at(i - 1).isSpace() &&
            !(c.isLetterOrNumber() && command.at(i - 1).isLetterOrNumber())) {
            text += wordJoiner;
        }
        text += c;
    }
    return text;
}

void ShellCommandView::setSpokenName(const QString& name) {
    // Replaces the names the constructor gave to both the text and the button; the tooltip follows
    // the button's new name.
    text_->setAccessibleName(name);
    copy_->setAccessibleName(tr("复制%1").arg(name));
    copy_->setToolTip(copy_->accessibleName());
}

ShellCommandView::ShellCommandView(const QString& command, QWidget* parent)
    : RoundedBox(KitColour::quaternaryFill, 6, parent),
      command_(command),
      text_(new CommandText),
      copy_(new QPushButton(symbolIcon(QStringLiteral("doc.on.doc")), tr("复制"))) {
    text_->setObjectName(QStringLiteral("commandText"));
    text_->setAccessibleName(tr("命令"));
    // Both the widget and its document get the fixed font, so the text and its measured height
    // agree.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(kit::font(TextStyle::caption).pointSizeF());
    text_->setFont(fixed);
    text_->document()->setDefaultFont(fixed);
    // The text keeps the window's text colour on the box's fill.
    QPalette palette = text_->palette();
    // Only the active and inactive groups are changed; the disabled one keeps the palette's
    // colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Text, palette.color(group, QPalette::WindowText));
    }
    text_->setPalette(palette);
    // Only the display gets the joined text; command_ keeps the original for command() and the
    // copy button.
    text_->setPlainText(unbreakable(command));

    copy_->setObjectName(QStringLiteral("copyCommand"));
    copy_->setAccessibleName(tr("复制命令"));
    copy_->setToolTip(tr("复制命令"));
    // So that taking focus does not make the button the default of a dialog it sits in, and Return
    // does not press it.
    copy_->setAutoDefault(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(8);
    layout->addWidget(text_, 1);
    // Top-aligned, the button stays level with the first line as the text wraps.
    layout->addWidget(copy_, 0, Qt::AlignTop);

    connect(copy_, &QPushButton::clicked, this, [this] {
        // The original command, not the displayed text with its joiners.
        QGuiApplication::clipboard()->setText(command_);
        Q_EMIT copied();
    });
}

}  // namespace glidra::kit
