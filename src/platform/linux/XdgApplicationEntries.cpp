#include "platform/linux/XdgApplicationEntries.h"

#include "platform/linux/CurrentDesktop.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

namespace glidra::linux_platform {

namespace {

using Entry = XdgApplicationEntries::Entry;
// The raw values of an entry's [Desktop Entry] group, by key as written
// ("Name", "Name[de]").
using Values = QHash<QByteArray, QByteArray>;

constexpr QByteArrayView kDesktopGroup = "Desktop Entry";
// Real entries, every translation included, stay far below this; a larger
// file is junk that would otherwise be read again at every scan.
constexpr qint64 kLargestEntry = 1024 * 1024;
// A file's time moves in steps of the kernel's clock tick, and of whole
// seconds on some file systems: a folder changed this shortly before a scan
// may change again without its time moving, so such a scan is not trusted
// at the next ask.
constexpr qint64 kSettlingMs = 2000;

// GLib's blanks, which leave out the vertical tab.
bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// "[Name]" alone on its line but for blanks after it.
bool isGroupLine(QByteArrayView line) {
    if (!line.startsWith('[')) return false;
    const qsizetype close = line.indexOf(']');
    if (close < 0) return false;
    const QByteArrayView rest = line.sliced(close + 1);
    return std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool isGroupName(QByteArrayView name) {
    return !name.isEmpty() && std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '[' || c == ']' || byte < 0x20 || byte == 0x7f;
    });
}

// "Name" or "Name[sr@latin]": blanks inside a key are tolerated, around it
// not, and a locale holds letters, digits and "-_.@".
bool isKeyName(QByteArrayView key) {
    const auto bracket = std::find_if(key.begin(), key.end(), [](char c) { return c == '[' || c == ']'; });
    const QByteArrayView name = key.first(bracket - key.begin());
    if (name.isEmpty() || name.front() == ' ' || name.back() == ' ') return false;
    if (bracket == key.end()) return true;
    if (*bracket == ']' || !key.endsWith(']')) return false;
    const QByteArrayView locale = key.sliced(name.size() + 1, key.size() - name.size() - 2);
    if (!locale.isValidUtf8()) return false;
    const QList<uint> characters = QString::fromUtf8(locale).toUcs4();
    return std::all_of(characters.begin(), characters.end(), [](uint c) {
        return c == '-' || c == '_' || c == '.' || c == '@' || QChar::isLetterOrNumber(char32_t(c));
    });
}

// The [Desktop Entry] group of a key file that opens with it. GLib refuses
// the whole file at any line it cannot read, and so does this.
std::optional<Values> desktopGroupOf(const QByteArray& text) {
    Values values;
    bool grouped = false;
    bool inDesktopGroup = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const bool ended = end >= 0;
        if (!ended) end = text.size();
        QByteArrayView line(text.constData() + start, end - start);
        start = end + 1;
        // Only a line that a newline ends loses its carriage return.
        if (ended && line.endsWith('\r')) line.chop(1);
        // GLib reads each line as C text, up to a NUL.
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0) line.truncate(nul);
        while (!line.isEmpty() && isAsciiSpace(line.front())) line = line.sliced(1);
        if (line.isEmpty() || line.front() == '#') continue;

        if (isGroupLine(line)) {
            const QByteArrayView name = line.sliced(1, line.indexOf(']') - 1);
            if (!isGroupName(name)) return std::nullopt;
            // The first group says what the file is.
            if (!grouped && name != kDesktopGroup) return std::nullopt;
            grouped = true;
            // A group named again goes on where it left off.
            inDesktopGroup = name == kDesktopGroup;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || !grouped) return std::nullopt;
        QByteArrayView key = line.first(equals);
        while (isAsciiSpace(key.back())) key.chop(1);
        if (!isKeyName(key)) return std::nullopt;
        // Blanks after the value stay part of it.
        QByteArrayView value = line.sliced(equals + 1);
        while (!value.isEmpty() && isAsciiSpace(value.front())) value = value.sliced(1);
        if (!inDesktopGroup) continue;
        if (key == "Encoding" && value.compare("UTF-8", Qt::CaseInsensitive) != 0) return std::nullopt;
        values.insert(key.toByteArray(), value.toByteArray());
    }
    if (!grouped) return std::nullopt;
    return values;
}

// A value with its escapes undone. An escape GLib does not know stays as
// written, and a backslash at the end ends the text before it. Given
// `pieces`, the value is a list, split at each ';' not escaped, the empty
// piece after a last ';' dropped.
QByteArray unescaped(QByteArrayView raw, QList<QByteArray>* pieces = nullptr) {
    QByteArray text;
    text.reserve(raw.size());
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            if (pieces && raw[i] == ';') {
                pieces->append(text.sliced(pieceStart));
                pieceStart = text.size() + 1;
            }
            text += raw[i];
            continue;
        }
        if (++i == raw.size()) break;
        switch (raw[i]) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            default:
                if (!pieces || raw[i] != ';') text += '\\';
                text += raw[i];
        }
    }
    if (pieces && pieceStart < text.size()) pieces->append(text.sliced(pieceStart));
    return text;
}

// A string value; nothing when the key is missing or its value is not UTF-8,
// which GLib treats alike.
std::optional<QString> stringOf(const Values& values, const QByteArray& key) {
    const auto found = values.constFind(key);
    if (found == values.constEnd() || !QByteArrayView(*found).isValidUtf8()) return std::nullopt;
    return QString::fromUtf8(unescaped(*found));
}

// A list value; present but empty ("OnlyShowIn=") is not missing.
std::optional<QStringList> listOf(const Values& values, const QByteArray& key) {
    const auto found = values.constFind(key);
    if (found == values.constEnd() || !QByteArrayView(*found).isValidUtf8()) return std::nullopt;
    QList<QByteArray> pieces;
    unescaped(*found, &pieces);
    QStringList list;
    for (const QByteArray& piece : pieces) list << QString::fromUtf8(piece);
    return list;
}

// Only "true" and "1" are true, blanks after them aside.
bool isTrue(const Values& values, const QByteArray& key) {
    const QByteArray raw = values.value(key);
    QByteArrayView value(raw);
    while (!value.isEmpty() && isAsciiSpace(value.back())) value.chop(1);
    return value == "true" || value == "1";
}

// The value in the first of `languages` that has one, else the plain key's.
std::optional<QString> localizedOf(const Values& values, const QByteArray& key, const QList<QByteArray>& languages) {
    for (const QByteArray& language : languages) {
        if (auto text = stringOf(values, key + '[' + language + ']')) return text;
    }
    return stringOf(values, key);
}

// The names of a locale, language[_territory][.codeset][@modifier], from
// the most to the least specific in GLib's order, where the modifier counts
// most: sr_RS.UTF-8@latin, sr_RS@latin, sr.UTF-8@latin, sr@latin,
// sr_RS.UTF-8, sr_RS, sr.UTF-8, sr.
QList<QByteArray> variantsOf(const QByteArray& locale) {
    const qsizetype underscore = locale.indexOf('_');
    const qsizetype dot = locale.indexOf('.', std::max<qsizetype>(underscore, 0));
    const qsizetype at = locale.indexOf('@', dot >= 0 ? dot : std::max<qsizetype>(underscore, 0));
    const qsizetype codesetEnd = at >= 0 ? at : locale.size();
    const qsizetype territoryEnd = dot >= 0 ? dot : codesetEnd;
    const QByteArray language = locale.first(underscore >= 0 ? underscore : territoryEnd);
    const QByteArray territory = underscore >= 0 ? locale.sliced(underscore, territoryEnd - underscore) : QByteArray();
    const QByteArray codeset = dot >= 0 ? locale.sliced(dot, codesetEnd - dot) : QByteArray();
    const QByteArray modifier = at >= 0 ? locale.sliced(at) : QByteArray();

    enum : unsigned { kCodeset = 1, kTerritory = 2, kModifier = 4 };
    const unsigned present =
        (dot >= 0 ? kCodeset : 0u) | (underscore >= 0 ? kTerritory : 0u) | (at >= 0 ? kModifier : 0u);
    QList<QByteArray> variants;
    for (unsigned parts = present + 1; parts-- > 0;) {
        if ((parts & ~present) != 0) continue;
        QByteArray variant = language;
        if (parts & kTerritory) variant += territory;
        if (parts & kCodeset) variant += codeset;
        if (parts & kModifier) variant += modifier;
        variants << variant;
    }
    return variants;
}

// The user's languages as GLib's g_get_language_names gives them: LANGUAGE
// (a list), else LC_ALL, LC_MESSAGES or LANG, each with its variants, then
// "C".
QList<QByteArray> languageNames() {
    QByteArray languages;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        languages = qgetenv(variable);
        if (!languages.isEmpty()) break;
    }
    if (languages.isEmpty()) languages = QByteArrayLiteral("C");
    QList<QByteArray> names;
    for (const QByteArray& locale : languages.split(':')) names << variantsOf(locale);
    names << QByteArrayLiteral("C");
    return names;
}

// The current desktops GLib takes from XDG_CURRENT_DESKTOP: those named
// only with letters, digits, '-' and '_'. It compares them with
// OnlyShowIn and NotShowIn as written, case and all.
QStringList currentDesktops() {
    QStringList desktops;
    for (const QString& name : currentDesktop().split(QLatin1Char(':'))) {
        const bool valid = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
            return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'-' || c == u'_';
        });
        if (valid) desktops << name;
    }
    return desktops;
}

// The first current desktop that either list names decides; an entry with
// OnlyShowIn shows nowhere else.
bool shownOn(const QStringList& desktops, const std::optional<QStringList>& onlyShowIn,
             const std::optional<QStringList>& notShowIn) {
    for (const QString& desktop : desktops) {
        if (onlyShowIn && onlyShowIn->contains(desktop)) return true;
        if (notShowIn && notShowIn->contains(desktop)) return false;
    }
    return !onlyShowIn;
}

bool isProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isExecutable() && !info.isDir();
}

// As GLib's g_find_program_in_path: a name with a slash is taken as it is,
// any other is looked for along PATH, where an empty part is the current
// folder and no PATH at all means /bin:/usr/bin:. .
bool programExists(const QString& program, const std::optional<QByteArray>& searchPath) {
    if (program.contains(QLatin1Char('/'))) return isProgram(program);
    for (const QByteArray& folder : searchPath.value_or(QByteArrayLiteral("/bin:/usr/bin:.")).split(':')) {
        if (isProgram(folder.isEmpty() ? program : QFile::decodeName(folder) + QLatin1Char('/') + program)) return true;
    }
    return false;
}

// A word without its quotes and backslashes, as GLib's g_shell_unquote
// leaves it: within double quotes a backslash escapes only "\`$ and a
// newline.
QString unquoted(const QString& word) {
    QString text;
    qsizetype i = 0;
    while (i < word.size()) {
        const QChar c = word[i++];
        if (c == u'\\') {
            if (i < word.size() && word[i++] != u'\n') text += word[i - 1];
        } else if (c == u'\'') {
            while (i < word.size() && word[i] != u'\'') text += word[i++];
            ++i;
        } else if (c == u'"') {
            while (i < word.size() && word[i] != u'"') {
                if (word[i] == u'\\' && i + 1 < word.size() && QStringView(u"\"\\`$\n").contains(word[i + 1])) ++i;
                text += word[i++];
            }
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

// The program of an Exec line: its first word as GLib's g_shell_parse_argv
// splits the line. Nothing when GLib would not parse it: a quote left open,
// a backslash or a comment sign at the very end, no word at all.
std::optional<QString> programOf(const QString& commandLine) {
    QStringList words;
    std::optional<QString> word;
    const auto append = [&word](QChar c) {
        if (!word) word.emplace();
        *word += c;
    };
    const auto endWord = [&] {
        if (word) words << *word;
        word.reset();
    };
    QChar open;            // the quote, escape or comment being read
    bool escaped = false;  // after an odd number of backslashes
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        QChar c = commandLine[i];
        if (open == u'\\') {
            // Kept for the unquoting; a backslash before a newline joins lines.
            if (c != u'\n') {
                append(u'\\');
                append(c);
            }
            open = QChar();
        } else if (open == u'#') {
            while (i < commandLine.size() && commandLine[i] != u'\n') ++i;
            open = QChar();
            if (i == commandLine.size()) break;
            c = commandLine[i];
        } else if (!open.isNull()) {
            if (c == open && !(open == u'"' && escaped)) open = QChar();
            append(c);
        } else if (c == u'\n' || c == u' ' || c == u'\t') {
            endWord();
        } else if (c == u'\'' || c == u'"') {
            append(c);
            open = c;
        } else if (c == u'\\') {
            open = c;
        } else if (c == u'#' && (i == 0 || commandLine[i - 1] == u' ' || commandLine[i - 1] == u'\n')) {
            open = c;
        } else {
            append(c);
        }
        escaped = c == u'\\' && !escaped;
    }
    endWord();
    if (!open.isNull() || words.isEmpty()) return std::nullopt;
    return unquoted(words.front());
}

// What the entries read depends on besides the files.
struct Environment {
    QStringList folders;
    QList<QByteArray> languages;
    QStringList desktops;
    std::optional<QByteArray> searchPath;

    friend bool operator==(const Environment&, const Environment&) = default;
};

Environment currentEnvironment() {
    return {XdgApplicationEntries::folders(), languageNames(), currentDesktops(),
            qEnvironmentVariableIsSet("PATH") ? std::optional(qgetenv("PATH")) : std::nullopt};
}

// What GLib makes of one file: no entry when it refuses it.
struct Loaded {
    std::optional<Entry> entry;
    bool hidden = false;
};

Loaded loadEntry(const QString& filename, const QString& id, const Environment& environment) {
    QFile file(filename);
    if (!QFileInfo(filename).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = file.read(kLargestEntry + 1);
    if (text.size() > kLargestEntry) return {};
    const std::optional<Values> values = desktopGroupOf(text);
    if (!values) return {};
    const auto string = [&values](const char* key) { return stringOf(*values, QByteArray(key)); };

    const std::optional<QString> type = string("Type");
    if (!type || *type != QLatin1String("Application")) return {};
    // Entries of programs that are not installed (any more) are left out.
    if (const auto tryExec = string("TryExec");
        tryExec && !tryExec->isEmpty() && !programExists(*tryExec, environment.searchPath)) {
        return {};
    }
    if (const auto exec = string("Exec"); exec && !exec->isEmpty()) {
        const std::optional<QString> program = programOf(*exec);
        if (!program || !programExists(*program, environment.searchPath)) return {};
    }

    Entry entry;
    entry.id = id;
    entry.filename = filename;
    entry.startupWmClass = string("StartupWMClass").value_or(QString());
    const std::optional<QString> fullName = localizedOf(*values, "X-GNOME-FullName", environment.languages);
    entry.displayName = fullName && !fullName->isEmpty()
                            ? *fullName
                            : localizedOf(*values, "Name", environment.languages).value_or(QString());
    entry.icon = string("Icon").value_or(QString()).trimmed();
    entry.shown = !isTrue(*values, "NoDisplay") &&
                  shownOn(environment.desktops, listOf(*values, "OnlyShowIn"), listOf(*values, "NotShowIn"));
    return {std::move(entry), isTrue(*values, "Hidden")};
}

// A file under an applications folder is named by its path there, '/'
// turned to '-'; any other by its file name, as GLib names them.
QString idOf(const QString& path, const QStringList& folders) {
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& folder : folders) {
        const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
        if (file.startsWith(root) && file.endsWith(QLatin1String(".desktop"))) {
            return file.sliced(root.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
        }
    }
    return QFileInfo(path).fileName();
}

// A folder as a scan found it.
struct FolderState {
    QString path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const FolderState&, const FolderState&) = default;

    qint64 modifiedMs() const { return modifiedSeconds * 1000 + modifiedNanoseconds / 1000000; }
};

FolderState stateOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return {path};
    return {path, true, status.st_dev, status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

// One applications folder's desktop files, by id, and every folder read
// on the way into `read`.
class FolderListing {
public:
    explicit FolderListing(std::vector<FolderState>& read) : read_(read) {}

    std::vector<std::pair<QString, QString>> list(const QString& folder) {
        files_.clear();
        ids_.clear();
        visited_.clear();
        add(folder, QString());
        return std::move(files_);
    }

private:
    void add(const QString& folder, const QString& prefix) {
        read_.push_back(stateOf(folder));
        const FolderState& state = read_.back();
        // A link back up the tree would be followed forever.
        if (!state.exists || !visited_.insert({state.device, state.inode}).second) return;
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            if (name.endsWith(QLatin1String(".desktop"))) {
                // "kde-foo.desktop" and "kde/foo.desktop" share an id; the
                // first listed keeps it.
                const QString id = prefix + name;
                if (!ids_.contains(id)) {
                    ids_.insert(id);
                    files_.emplace_back(id, path);
                }
            } else if (QFileInfo(path).isDir()) {
                add(path, prefix + name + QLatin1Char('-'));
            }
        }
    }

    std::vector<FolderState>& read_;
    std::vector<std::pair<QString, QString>> files_;
    QSet<QString> ids_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

// The folders' times are compared at each ask rather than watched: a watch
// reports only through the event loop, which need not have run between a
// change and the next ask, while a handful of stat calls answers at once.
struct XdgApplicationEntries::Scan {
    Environment environment;
    std::vector<FolderState> folders;
    bool settled = false;
    std::vector<Entry> installed;
    // What a lookup by id gives; nothing for an id the user hid.
    QHash<QString, std::optional<Entry>> named;

    static void refresh(std::unique_ptr<Scan>& scan) {
        Environment environment = currentEnvironment();
        if (!scan || !scan->isCurrent(environment)) scan = of(std::move(environment));
    }

    bool isCurrent(const Environment& now) const {
        return settled && environment == now &&
               std::all_of(folders.begin(), folders.end(),
                           [](const FolderState& folder) { return stateOf(folder.path) == folder; });
    }

    static std::unique_ptr<Scan> of(Environment environment) {
        auto scan = std::make_unique<Scan>();
        const qint64 began = QDateTime::currentMSecsSinceEpoch();
        FolderListing listing(scan->folders);
        QSet<QString> listed;  // ids an earlier folder holds
        for (const QString& folder : environment.folders) {
            for (const auto& [id, filename] : listing.list(folder)) {
                const bool first = !listed.contains(id);
                listed.insert(id);
                if (scan->named.contains(id)) continue;
                Loaded loaded = loadEntry(filename, id, environment);
                // GLib's lookup by id goes on to the next folder past a file it
                // refuses, while its list leaves the id out.
                if (!loaded.entry) continue;
                if (first && !loaded.hidden) scan->installed.push_back(*loaded.entry);
                scan->named.insert(id, loaded.hidden ? std::optional<Entry>() : std::move(loaded.entry));
            }
        }
        scan->settled = std::all_of(scan->folders.begin(), scan->folders.end(), [began](const FolderState& folder) {
            return !folder.exists || folder.modifiedMs() < began - kSettlingMs;
        });
        scan->environment = std::move(environment);
        return scan;
    }
};

XdgApplicationEntries::XdgApplicationEntries() = default;

XdgApplicationEntries::~XdgApplicationEntries() = default;

const std::vector<XdgApplicationEntries::Entry>& XdgApplicationEntries::all() {
    Scan::refresh(scan_);
    return scan_->installed;
}

std::optional<XdgApplicationEntries::Entry> XdgApplicationEntries::find(const QString& desktopFileId) {
    Scan::refresh(scan_);
    return scan_->named.value(desktopFileId);
}

std::optional<XdgApplicationEntries::Entry> XdgApplicationEntries::load(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const Environment environment = currentEnvironment();
    return loadEntry(path, idOf(path, environment.folders), environment).entry;
}

QStringList XdgApplicationEntries::folders() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) home = QDir::homePath() + QLatin1String("/.local/share");
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty()) system = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    for (const QString& data : QStringList{home} + system.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString folder = QDir::cleanPath(data + QLatin1String("/applications"));
        if (!folders.contains(folder)) folders << folder;
    }
    return folders;
}

}  // namespace glidra::linux_platform
