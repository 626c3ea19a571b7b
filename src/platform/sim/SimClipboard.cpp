#include "platform/sim/SimClipboard.h"

namespace glidra::sim {

bool SimClipboard::writeText(const QString& text) {
    writtenTexts_.append(text);
    if (refusesWrites_) return false;
    copyText(text);
    return true;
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
