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

// The data members of a settings document ({"key": {"data": "<base64>"}}),
// taken out of its text, so that a long one is decoded from the text
// instead of being held by the parser and again as UTF-16.
struct JsonDataMembers {
    struct Member {
        QString key;
        // Into the text they were taken from.
        QByteArrayView base64;
    };
    std::vector<Member> members;
    // The document without them, which parses as the rest of the document.
    QByteArray rest;
};
// Only members whose value is ASCII without escapes and whose key is there
// once are taken: what the parser would read differently (escapes, bytes
// that are not UTF-8, the last of a key given twice) is left to it.
// Nothing when none is taken or the text is not such a document.
std::optional<JsonDataMembers> takeOutJsonDataMembers(QByteArrayView text);

// The text with each long list cut after its kept entries.
QByteArray withoutTheRest(QByteArrayView text, const std::vector<LongJsonList>& lists);
// The entries past the kept ones, as written, without the list's brackets.
QByteArrayView theRest(QByteArrayView text, const LongJsonList& list);

}  // namespace glidra
