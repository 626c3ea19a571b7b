#include "app/QtTextGaps.h"

#include <cstring>

namespace glidra {

namespace {

struct Gap {
    const char* context;
    const char* source;
    const char* chinese;
};

// Matched by context and text alone: Qt adds a comment to some ("All other
// platforms") that names no other meaning.
constexpr Gap kGaps[] = {
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Shortcut", "链接"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
};

}  // namespace

QString QtTextGaps::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!context || !sourceText) return {};
    for (const Gap& gap : kGaps) {
        if (std::strcmp(gap.context, context) == 0 && std::strcmp(gap.source, sourceText) == 0) {
            return QString::fromUtf8(gap.chinese);
        }
    }
    return {};
}

}  // namespace glidra
