/*
 * Checks the shape of a settings document's text with a small scanner that builds no values and
 * records byte offsets instead. findLongJsonLists and findLongJsonList count each list's entries
 * and note where the first `keep` of them end, and withoutTheRest and theRest then cut the text at
 * those offsets. takeOutJsonDataMembers lifts base64 data members out and rebuilds the rest from
 * slices of the text. Each function gives nothing as soon as the text has some other shape.
 */
#include "common/LongJsonLists.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstring>

namespace glidra {

namespace {

// Far deeper than any settings value; a deeper text is left to the parser,
// which refuses it.
constexpr int kDeepest = 256;

// A cursor over the text. Each method skips leading whitespace and answers false on a mismatch,
// which can leave the position inside a value, so a caller that tries one form and then another
// must rewind first.
class Scanner {
public:
    explicit Scanner(QByteArrayView text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    qsizetype pos() const { return pos_; }
    void rewind(qsizetype pos) { pos_ = pos; }

    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) ++pos_;
    }
    char peek() const { return text_[pos_]; }
    bool take(char c) {
        skipSpace();
        if (atEnd() || peek() != c) return false;
        ++pos_;
        return true;
    }

    // A string, its quotes included; the decoded text in `decoded` when
    // asked for.
    bool string(QString* decoded = nullptr) {
        skipSpace();
        if (atEnd() || peek() != '"') return false;
        const qsizetype start = pos_++;
        // The first quote after an even run of backslashes ends it; a long
        // value (an earlier version's rules) is sought, not stepped through.
        const char* const data = text_.data();
        // After `a\` the quote has one backslash before it, an odd run, so it is escaped and the
        // search goes on; after `a\\` the run is even, and the quote closes the string.
        for (;;) {
            const auto* quote = static_cast<const char*>(std::memchr(data + pos_, '"', size_t(text_.size() - pos_)));
            if (!quote) {
                pos_ = text_.size();
                return false;
            }
            const qsizetype at = quote - data;
            qsizetype backslashes = 0;
            while (at - backslashes - 1 > start && data[at - backslashes - 1] == '\\') ++backslashes;
            pos_ = at + 1;
            if (backslashes % 2 == 0) break;
        }
        if (decoded) {
            // The slice goes inside brackets so that the parser, which takes only an array or an
            // object as a document, decodes it as the array's single entry. A string it refuses,
            // such as one with a bad escape, fails here.
            const QByteArray wrapped = '[' + text_.sliced(start, pos_ - start).toByteArray() + ']';
            const QJsonDocument document = QJsonDocument::fromJson(wrapped);
            if (!document.isArray()) return false;
            *decoded = document.array().at(0).toString();
        }
        return true;
    }

    bool value(int depth = 0) {
        skipSpace();
        if (atEnd() || depth > kDeepest) return false;
        switch (peek()) {
            case '"':
                return string();
            case '{':
                ++pos_;
                if (take('}')) return true;
                do {
                    if (!string() || !take(':') || !value(depth + 1)) return false;
                } while (take(','));
                return take('}');
            case '[':
                ++pos_;
                if (take(']')) return true;
                do {
                    if (!value(depth + 1)) return false;
                } while (take(','));
                return take(']');
            // Any non-empty run up to a comma, a closing bracket or whitespace is accepted; its
            // spelling is not checked.
            default:
                // A number, true, false or null: up to what ends it.
                const qsizetype start = pos_;
                while (!atEnd() && QByteArrayView(",]} \n\r\t").indexOf(peek()) < 0) ++pos_;
                return pos_ > start;
        }
    }

    // A list, counting its entries and noting where the kept ones end.
    bool list(qsizetype keep, LongJsonList& found) {
        if (!take('[')) return false;
        // For an empty list, keptEnd and restStart sit just after the opening bracket, and listEnd
        // sits on the closing one.
        found.keptEnd = found.restStart = pos_;
        if (take(']')) {
            found.listEnd = pos_ - 1;
            return true;
        }
        do {
            skipSpace();
            // Example with keep 2 and [a, b, c]: after b the count reaches 2, so keptEnd is the
            // end of b. The next pass finds the count at 2 and sets restStart where c starts, and
            // entries ends at 3.
            if (found.entries == keep) found.restStart = pos_;
            if (!value(1)) return false;
            if (++found.entries == keep) found.keptEnd = pos_;
        } while (take(','));
        skipSpace();
        // listEnd is the closing bracket itself, reached after the whitespace that follows the
        // last entry.
        found.listEnd = pos_;
        return take(']');
    }

private:
    QByteArrayView text_;
    qsizetype pos_ = 0;
};

// Whether every byte is ASCII, a word at a time: it is asked of values as
// long as the file.
bool isAscii(QByteArrayView text) {
    // ORs every byte together; a high bit set in any byte lane of the result means some byte was
    // not ASCII.
    std::uint64_t seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        seen |= word;
    }
    for (; i < text.size(); ++i) seen |= std::uint8_t(text[i]);
    return (seen & 0x8080808080808080u) == 0;
}

}  // namespace

std::vector<LongJsonList> findLongJsonLists(QByteArrayView text, qsizetype keep) {
    std::vector<LongJsonList> found;
    Scanner scan(text);
    if (!scan.take('{')) return {};
    if (scan.take('}')) return {};
    do {
        LongJsonList candidate;
        if (!scan.string(&candidate.key) || !scan.take(':')) return {};
        const qsizetype start = scan.pos();
        // The store's form of a list: an object whose only member is "json".
        QString kind;
        // Any other value, including an object with more members after "json", fails this match.
        // It is then scanned again from its start as a plain value.
        if (scan.take('{') && scan.string(&kind) && kind == QLatin1String("json") && scan.take(':') &&
            scan.list(keep, candidate) && scan.take('}')) {
            if (candidate.entries > keep) found.push_back(candidate);
            continue;
        }
        scan.rewind(start);
        // One invalid value also drops the lists found before it.
        if (!scan.value()) return {};
    } while (scan.take(','));
    if (!scan.take('}')) return {};
    scan.skipSpace();
    if (!scan.atEnd()) return {};
    return found;
}

std::optional<LongJsonList> findLongJsonList(QByteArrayView text, qsizetype keep) {
    Scanner scan(text);
    LongJsonList found;
    if (!scan.list(keep, found)) return std::nullopt;
    scan.skipSpace();
    // Trailing text, or a list with no more than `keep` entries, gives nothing.
    if (!scan.atEnd() || found.entries <= keep) return std::nullopt;
    return found;
}

std::optional<JsonDataMembers> takeOutJsonDataMembers(QByteArrayView text) {
    struct Member {
        QString key;
        qsizetype start = 0;
        qsizetype end = 0;
        std::optional<QByteArrayView> base64;
    };
    std::vector<Member> members;
    QHash<QString, int> occurrences;
    Scanner scan(text);
    if (!scan.take('{') || scan.take('}')) return std::nullopt;
    do {
        scan.skipSpace();
        Member member{{}, scan.pos(), 0, std::nullopt};
        if (!scan.string(&member.key) || !scan.take(':')) return std::nullopt;
        const qsizetype valueStart = scan.pos();
        QString kind;
        if (scan.take('{') && scan.string(&kind) && kind == QLatin1String("data") && scan.take(':')) {
            scan.skipSpace();
            const qsizetype start = scan.pos();
            if (scan.string()) {
                // Between the quotes.
                const QByteArrayView base64 = text.sliced(start + 1, scan.pos() - start - 2);
                // The value is taken only when the string is ASCII, has no backslash and closes
                // the object. Otherwise it is scanned again from its start and kept in the rest.
                if (isAscii(base64) && !base64.contains('\\') && scan.take('}')) member.base64 = base64;
            }
        }
        if (!member.base64) {
            scan.rewind(valueStart);
            if (!scan.value()) return std::nullopt;
        }
        member.end = scan.pos();
        // Every key is counted, data member or not. So a data member whose key also names another
        // member stays in the rest.
        ++occurrences[member.key];
        members.push_back(std::move(member));
    } while (scan.take(','));
    if (!scan.take('}')) return std::nullopt;
    scan.skipSpace();
    if (!scan.atEnd()) return std::nullopt;

    JsonDataMembers taken;
    taken.rest = "{";
    for (const Member& member : members) {
        if (member.base64 && occurrences.value(member.key) == 1) {
            taken.members.push_back({member.key, *member.base64});
            continue;
        }
        if (taken.rest.size() > 1) taken.rest += ',';
        taken.rest += text.sliced(member.start, member.end - member.start);
    }
    taken.rest += '}';
    if (taken.members.empty()) return std::nullopt;
    return taken;
}

// `lists` must be in text order, as findLongJsonLists returns them. Example with keep 2 on [1, 2,
// 3], written with a line break before the bracket: the copy runs to the end of 2 and resumes at
// that line break, giving [1, 2 with the bracket on the next line.
QByteArray withoutTheRest(QByteArrayView text, const std::vector<LongJsonList>& lists) {
    QByteArray kept;
    qsizetype from = 0;
    for (const LongJsonList& list : lists) {
        kept += text.sliced(from, list.keptEnd - from);
        // With the line break before the closing bracket, as it was.
        from = list.listEnd;
        while (from > list.restStart && QByteArrayView(" \n\r\t").contains(text[from - 1])) --from;
    }
    kept += text.sliced(from);
    return kept;
}

QByteArrayView theRest(QByteArrayView text, const LongJsonList& list) {
    // For [1, 2, 3] with keep 2, this is 3, without the whitespace around it.
    return text.sliced(list.restStart, list.listEnd - list.restStart).trimmed();
}

}  // namespace glidra
