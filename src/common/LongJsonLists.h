#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace glidra {

// One list in a settings document's text with more entries than are read.
struct LongJsonList {
    QString key;
    qsizetype entries = 0;
    // Offsets into the text: where the kept entries end, where the first
    // entry past them starts, and the list's closing bracket.
    qsizetype keptEnd = 0;
    qsizetype restStart = 0;
    qsizetype listEnd = 0;
};

// The members of a settings document ({"key": {"json": [...]}, ...}) whose
// list holds more than `keep` entries, found in the text without reading
// the entries, so that a list of any length costs no more memory than its
// text. Nothing when the text is not such a document, or no list is long.
std::vector<LongJsonList> findLongJsonLists(QByteArrayView text, qsizetype keep);

// The list that `text` is ([...]) when it holds more than `keep` entries.
std::optional<LongJsonList> findLongJsonList(QByteArrayView text, qsizetype keep);

// The text with each long list cut after its kept entries.
QByteArray withoutTheRest(QByteArrayView text, const std::vector<LongJsonList>& lists);
// The entries past the kept ones, as written, without the list's brackets.
QByteArrayView theRest(QByteArrayView text, const LongJsonList& list);

}  // namespace glidra
