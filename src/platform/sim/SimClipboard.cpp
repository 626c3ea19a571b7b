/*
 * Models clipboard contents that are a text, an image or nothing. Each change bumps the change
 * count, whether the program or the test makes it.
 */
#include "platform/sim/SimClipboard.h"

#include <QFileInfo>

namespace glidra::sim {

QCoro::Task<Clipboard::PlainText> SimClipboard::keepPlainText() {
    // Empty text is treated as no text.
    if (!text_ || text_->isEmpty()) co_return PlainText::noText;
    const bool written = co_await writeText(*text_);
    co_return written ? PlainText::kept : PlainText::failed;
}

QCoro::Task<bool> SimClipboard::writeText(QString text) {
    // Recorded before the refusal check, so refused texts appear too.
    writtenTexts_.append(text);
    if (refusesWrites_) co_return false;
    copyText(text);
    co_return true;
}

QCoro::Task<bool> SimClipboard::writeImageFile(QString path) {
    // Needs an existing file; the file's contents are never read.
    if (refusesWrites_ || !QFileInfo::exists(path)) co_return false;
    copyImage();
    co_return true;
}

void SimClipboard::copyText(const QString& text) {
    ++changeCount_;
    text_ = text;
    hasImage_ = false;
}

void SimClipboard::copyImage() {
    ++changeCount_;
    text_.reset();
    hasImage_ = true;
}

void SimClipboard::clear() {
    ++changeCount_;
    text_.reset();
    hasImage_ = false;
}

}  // namespace glidra::sim
