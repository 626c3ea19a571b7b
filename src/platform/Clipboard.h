#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

namespace glidra {

// The desktop's general clipboard. Its state is read at once; a write may
// have to go to the process that holds the desktop's clipboard, and tells
// whether it took once it is done.
class Clipboard {
public:
    enum class PlainText {
        kept,    // the contents are now their own plain text
        noText,  // they hold no text, or an empty one: left as they are
        failed,  // the clipboard did not take the text
    };

    virtual ~Clipboard() = default;

    // Grows by at least one with every change of the contents, by this
    // program or another; only comparisons of two readings mean anything.
    virtual std::int64_t changeCount() const = 0;

    // Whether the contents include a picture (PNG, TIFF or any other image).
    virtual bool hasImage() const = 0;

    // Replaces the contents with their plain text, without the formatting.
    virtual QCoro::Task<PlainText> keepPlainText() = 0;

    // Replaces the whole contents with one plain text.
    virtual QCoro::Task<bool> writeText(QString text) = 0;

    // Replaces the contents with the picture in the file at `path`; false
    // when the file holds no picture.
    virtual QCoro::Task<bool> writeImageFile(QString path) = 0;
};

}  // namespace glidra
