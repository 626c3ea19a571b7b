/*
 * Serves the desktop clipboard through QClipboard when a QGuiApplication exists. Both Qt's
 * clipboard changes and this class's own writes go through count(), which raises changeCount_ and
 * emits changed. Text writes are read back to tell whether the desktop accepted them.
 */
#include "platform/linux/gui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace glidra::linux_platform {

QtClipboard::QtClipboard(QObject* parent) : QObject(parent) {
    // Without a QGuiApplication, clipboard_ stays null, so reads find nothing and writes fail.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    clipboard_ = QGuiApplication::clipboard();
    connect(clipboard_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // Only the clipboard proper is counted; selection and find-buffer changes are not.
        if (mode == QClipboard::Clipboard) count();
    });
}

std::optional<QString> QtClipboard::text() const {
    const QMimeData* data = clipboard_ ? clipboard_->mimeData() : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

bool QtClipboard::hasImage() const {
    const QMimeData* data = clipboard_ ? clipboard_->mimeData() : nullptr;
    if (!data) return false;
    const QStringList formats = data->formats();
    // Some programs offer images only under these MIME types, without the form hasImage
    // recognises.
    return data->hasImage() || formats.contains(QLatin1String("image/png")) ||
           formats.contains(QLatin1String("image/tiff"));
}

void QtClipboard::count() {
    ++changeCount_;
    Q_EMIT changed();
}

bool QtClipboard::setText(const QString& text) {
    if (!clipboard_) return false;
    clipboard_->setText(text);
    // The write is counted even when the desktop then refuses it.
    count();
    // The desktop may refuse ownership of the clipboard.
    return clipboard_->text() == text;
}

QCoro::Task<Clipboard::PlainText> QtClipboard::keepPlainText() {
    const auto plain = text();
    // Empty text is treated like no text, and nothing is rewritten.
    if (!plain || plain->isEmpty()) co_return PlainText::noText;
    co_return setText(*plain) ? PlainText::kept : PlainText::failed;
}

QCoro::Task<bool> QtClipboard::writeText(QString text) { co_return setText(text); }

QCoro::Task<bool> QtClipboard::writeImageFile(QString path) {
    if (!clipboard_) co_return false;
    const QImage image(path);
    if (image.isNull()) co_return false;
    clipboard_->setImage(image);
    count();
    co_return true;
}

}  // namespace glidra::linux_platform
