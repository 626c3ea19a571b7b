/*
 * Tests the reader of desktop entries: `load` parses one file under the language and desktop set
 * in the environment, while `all` and `find` walk the user's data folder and then `XDG_DATA_DIRS`,
 * where an id belongs to the first folder that holds it. `ReadsAnEntryAsGLibDoes` writes one file
 * per case and compares the parsed `Entry`, or expects a refusal. The folder test builds competing
 * files across three folders to check which file wins each id. The change test keeps one reader
 * alive while files, folder times and environment variables change between asks.
 * `ScopedEnvironment` puts every variable back after a test, and `settle`/`setTimes` control the
 * folder times the reader compares.
 */
#include "platform/linux/XdgApplicationEntries.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace glidra::linux_platform {

// GoogleTest finds this printer by argument-dependent lookup in `Entry`'s own namespace, so a
// failed `EXPECT_EQ` shows the fields rather than raw bytes.
static void PrintTo(const XdgApplicationEntries::Entry& entry, std::ostream* out) {
    *out << '{' << entry.id << ", " << entry.filename << ", class " << entry.startupWmClass << ", \""
         << entry.displayName << "\", icon " << entry.icon << (entry.shown ? ", shown}" : ", not shown}");
}

}  // namespace glidra::linux_platform

namespace glidra {
namespace {

using linux_platform::XdgApplicationEntries;
using Entry = XdgApplicationEntries::Entry;

// Sets environment variables for one test and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // Copying is deleted because two copies would each restore the same saved values.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Restores in reverse order so that, for a variable set twice, its first saved value is
    // applied last. In the change test, LANGUAGE is saved as its outer value, then as unset; the
    // unset is applied first and the outer value second, which leaves the outer value in place.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                qputenv(it->first, *it->second);
            } else {
                qunsetenv(it->first);
            }
        }
    }

    // A null value unsets the variable.
    void set(const char* name, const QByteArray& value) {
        // The optional tells an unset variable (nullopt) from one that is set, even to an empty
        // value, so the destructor can unset rather than set it empty.
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        // Only a null `QByteArray()` unsets the variable; `ReadCase::language` defaults to `{}`,
        // so cases without a LANGUAGE run with it unset.
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }

private:
    // Holds the name pointer, not a copy; the callers here pass string literals, which outlive the
    // object.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Makes any missing parent folders first. A failed `ASSERT` here returns only from this helper, so
// the calling test goes on and fails later at the read.
void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
    file.write(contents);
}

// Supplies the group header and the required Type and Exec keys, so each case adds only the keys
// it tests. `Exec=true` must name a program found on PATH, or the entry is refused, as the "Exec
// not on PATH" case shows.
QByteArray application(const QByteArray& keys) { return "[Desktop Entry]\nType=Application\nExec=true\n" + keys; }

// Bytes of no format, the same at every run.
QByteArray junk() {
    // Always 4096 bytes, because the seed is fixed and each step depends only on the previous
    // state.
    QByteArray bytes;
    quint32 state = 0x2545f491;
    for (int i = 0; i < 4096; ++i) {
        // The 32-bit state wraps on overflow; only its top byte is kept for each output byte.
        state = state * 1664525u + 1013904223u;
        bytes += char(state >> 24);
    }
    return bytes;
}

// Sets the times of a folder and of every folder below it.
void setTimes(const QString& folder, const timespec& time) {
    // `utimensat` takes the access time and then the modification time; both are set to the same
    // value.
    const timespec times[2] = {time, time};
    QStringList folders{folder};
    // Lists every folder at any depth below, including hidden ones, and skips the `.` and `..`
    // entries.
    QDirIterator below(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (below.hasNext()) folders << below.next();
    // Flags 0 follow symbolic links. The first folder that fails stops the helper through
    // `ASSERT`.
    for (const QString& each : folders) ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(each), times, 0), 0) << each;
}

// Puts the folders' times an hour back, so that a kept scan is trusted and
// only a change after it makes the reader look again.
void settle(const QString& folder) { setTimes(folder, {QDateTime::currentSecsSinceEpoch() - 3600, 0}); }

// Keys the listed entries by id. `emplace` keeps the first entry and flags a second one, since
// `all` must list each id once.
std::map<QString, Entry> byId(const std::vector<Entry>& entries) {
    std::map<QString, Entry> listed;
    for (const Entry& entry : entries) EXPECT_TRUE(listed.emplace(entry.id, entry).second) << entry.id << " twice";
    return listed;
}

// The defaults let a case name only what it checks: `Expected{"Editor"}` means no icon, no window
// class, and shown.
struct Expected {
    QString displayName;
    QString icon = {};
    QString startupWmClass = {};
    bool shown = true;
};

struct ReadCase {
    const char* what;
    QByteArray contents;
    std::optional<Expected> expected;  // nothing: refused
    QByteArray language = {};          // LANGUAGE
    // Defaults to "C", so no translation applies unless a case sets LANGUAGE or LANG.
    QByteArray lang = "C";             // LANG
};

TEST(XdgApplicationEntriesTest, ReadsAnEntryAsGLibDoes) {
    // Cases whose `expected` is `std::nullopt` must be refused by `load`. For "fr_CA:de" there is
    // no `Name[fr_CA]`, so the variant `fr` is tried before `de` and "Fichiers" wins. For
    // "sr_RS.UTF-8@latin" the codeset is dropped, and `sr@latin` ranks above `sr_RS`.
    const std::vector<ReadCase> cases = {
        {"what an entry carries",
         application("Name=Editor\nIcon=  accessories-text-editor  \nStartupWMClass=editor-main\n"),
         Expected{"Editor", "accessories-text-editor", "editor-main"}},
        {"LANGUAGE's languages in order, each with its variants",
         application("Name=Files\nName[de]=Dateien\nName[fr]=Fichiers\n"), Expected{"Fichiers"}, "fr_CA:de"},
        {"LANGUAGE before LANG", application("Name=Files\nName[fr]=Fichiers\nName[de]=Dateien\n"), Expected{"Dateien"},
         "de", "fr_FR.UTF-8"},
        {"LANG's modifier counts for more than its territory",
         application("Name=Files\nName[sr_RS]=Датотеке\nName[sr@latin]=Datoteke\n"),
         Expected{"Datoteke"},
         {},
         "sr_RS.UTF-8@latin"},
        {"LANG without its codeset",
         application("Name=Files\nName[pt]=Arquivos\nName[pt_BR]=Arquivos do Brasil\n"),
         Expected{"Arquivos do Brasil"},
         {},
         "pt_BR.UTF-8"},
        {"no name in the user's languages",
         application("Name[de]=Dateien\nName=Files\n"),
         Expected{"Files"},
         {},
         "ja_JP.UTF-8"},
        {"the full name before the name, translated too",
         application("Name=Files\nX-GNOME-FullName=GNOME Files\nX-GNOME-FullName[de]=GNOME Dateien\n"),
         Expected{"GNOME Dateien"}, "de"},
        {"no name at all", application("Icon=blank\n"), Expected{{}, "blank"}},
        {"escapes, and one GLib does not know", application(R"(Name=A\sB\tC\\D\nE\qF)"), Expected{"A B\tC\\D\nE\\qF"}},
        {"blanks around '=', carriage returns",
         "[Desktop Entry]\r\nType=Application\r\nExec=true\r\nName \t=  Spaced\r\n", Expected{"Spaced"}},
        {"comments, blank lines and other groups",
         "# made by hand\n\n[Desktop Entry]\n  # indented\nType=Application\n\nExec=true\nName=Main\n"
         "[Desktop Action new]\nName=New Window\n",
         Expected{"Main"}},
        {"a program found on PATH", application("TryExec=true\nExec=\"/bin/sh\" -c 'exit 0'\nName=Shell\n"),
         Expected{"Shell"}},
        {"a hidden entry still loads by its path", application("Name=Gone\nHidden=true\n"), Expected{"Gone"}},

        {"for this desktop", application("Name=Shown\nOnlyShowIn=GNOME;\n"), Expected{"Shown"}},
        {"for another desktop", application("Name=Kde\nOnlyShowIn=KDE;\n"), Expected{"Kde", {}, {}, false}},
        {"not for this desktop", application("Name=Not\nNotShowIn=GNOME;\n"), Expected{"Not", {}, {}, false}},
        {"desktop names compared in their case", application("Name=Lower\nOnlyShowIn=gnome;\n"),
         Expected{"Lower", {}, {}, false}},
        {"the first current desktop named decides", application("Name=First\nOnlyShowIn=ubuntu;\nNotShowIn=GNOME;\n"),
         Expected{"First"}},
        {"kept from the menus", application("Name=Quiet\nNoDisplay=true\n"), Expected{"Quiet", {}, {}, false}},

        {"a link", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n", std::nullopt},
        {"no type", "[Desktop Entry]\nName=Untyped\nExec=true\n", std::nullopt},
        {"another group first",
         "[Desktop Action new]\nName=New\n[Desktop Entry]\nType=Application\nExec=true\nName=Late\n", std::nullopt},
        {"a line that is no key, group or comment", application("Name=Half\nhalf a line\n"), std::nullopt},
        {"a key name GLib refuses", application("Name=Spaced\nName[en US]=Spaced out\n"), std::nullopt},
        {"another encoding", application("Encoding=Legacy-Mixed\nName=Old\n"), std::nullopt},
        {"TryExec not on PATH", application("Name=Missing\nTryExec=glidra-no-such-program\n"), std::nullopt},
        {"TryExec no program", application("Name=Missing\nTryExec=/dev/null\n"), std::nullopt},
        {"Exec not on PATH", application("Name=Missing\nExec=glidra-no-such-program %U\n"), std::nullopt},
        {"Exec with a quote left open", application("Name=Open\nExec=\"true\n"), std::nullopt},
        {"binary junk", junk(), std::nullopt},
        {"binary junk after a good start", application("Name=Junk\n") + junk(), std::nullopt},
    };

    // This folder is not under any data folder the reader searches, so each case's id is just its
    // file name.
    const QString folder = test::temporaryHome() + QStringLiteral("/elsewhere");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ReadCase& c = cases[i];
        SCOPED_TRACE(c.what);
        // Built inside the loop, so each case's variables are restored at the end of its
        // iteration, including after `continue`.
        ScopedEnvironment environment;
        environment.set("LANGUAGE", c.language);
        // LC_ALL and LC_MESSAGES are unset so that values from the outer environment cannot decide
        // the language; only LANGUAGE and LANG remain.
        environment.set("LC_ALL", QByteArray());
        environment.set("LC_MESSAGES", QByteArray());
        environment.set("LANG", c.lang);
        // Two current desktops, in order. The "first current desktop named decides" case relies on
        // `ubuntu` coming before `GNOME`.
        environment.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        // The index keeps each case in its own file, with its own id `case-N.desktop`.
        const QString path = folder + QStringLiteral("/case-%1.desktop").arg(i);
        writeFile(path, c.contents);

        const std::optional<Entry> entry = XdgApplicationEntries::load(path);
        if (!c.expected) {
            EXPECT_EQ(entry, std::nullopt);
            continue;
        }
        const Expected& expected = *c.expected;
        // `id` is the bare file name, while `filename` is the full path that was loaded.
        EXPECT_EQ(entry, (Entry{QStringLiteral("case-%1.desktop").arg(i), path, expected.startupWmClass,
                                expected.displayName, expected.icon, expected.shown}));
    }
}

// The user's folder, then two system folders; a file elsewhere is no one's.
TEST(XdgApplicationEntriesTest, AnIdBelongsToTheFirstFolderThatHoldsIt) {
    const QString home = test::temporaryHome();
    // The user's folder is the applications folder under `XDG_DATA_HOME`, as the environment gives
    // it; the reader searches it before `XDG_DATA_DIRS`.
    const QString user = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    const QString first = home + QStringLiteral("/first/applications");
    const QString second = home + QStringLiteral("/second/applications");
    ScopedEnvironment environment;
    // Colon-separated, searched in order: `first` before `second`.
    environment.set("XDG_DATA_DIRS",
                    QFile::encodeName(home + QStringLiteral("/first:") + home + QStringLiteral("/second")));
    const auto named = [](const char* name, const QByteArray& more = {}) {
        return application("Name=" + QByteArray(name) + '\n' + more);
    };
    // The user's copy is marked Hidden, so it hides the id entirely, even though `first` holds a
    // valid copy; the table expects it neither listed nor found.
    writeFile(user + QStringLiteral("/hidden.desktop"), named("Mine", "Hidden=true\n"));
    writeFile(first + QStringLiteral("/hidden.desktop"), named("System"));
    writeFile(user + QStringLiteral("/shared.desktop"), named("Mine"));
    writeFile(first + QStringLiteral("/shared.desktop"), named("System"));
    writeFile(first + QStringLiteral("/both.desktop"), named("First"));
    writeFile(second + QStringLiteral("/both.desktop"), named("Second"));
    // The user's copy is refused for its TryExec. `all` then drops the id, but `find` moves on to
    // `first`'s copy.
    writeFile(user + QStringLiteral("/broken.desktop"), named("Mine", "TryExec=glidra-no-such-program\n"));
    writeFile(first + QStringLiteral("/broken.desktop"), named("System"));
    // A file in subfolders gets its path as its id, with slashes turned into dashes:
    // `vendor-nested-app.desktop`.
    writeFile(second + QStringLiteral("/vendor/nested/app.desktop"), named("Nested"));
    writeFile(first + QStringLiteral("/quiet.desktop"), named("Quiet", "NoDisplay=true\n"));
    // Junk with no copy in any other folder, so the id exists nowhere.
    writeFile(user + QStringLiteral("/junk.desktop"), junk());
    writeFile(home + QStringLiteral("/elsewhere/tool.desktop"), named("Tool"));

    struct Case {
        const char* id;
        QString listed;  // the entry's file in the list; empty: not listed
        QString found;   // the entry's file by id; empty: none
    };
    const std::vector<Case> cases = {
        {"hidden.desktop", {}, {}},
        {"shared.desktop", user + QStringLiteral("/shared.desktop"), user + QStringLiteral("/shared.desktop")},
        {"both.desktop", first + QStringLiteral("/both.desktop"), first + QStringLiteral("/both.desktop")},
        // GLib's list leaves out an id whose first file it refuses, its
        // lookup goes on to the next folder.
        {"broken.desktop", {}, first + QStringLiteral("/broken.desktop")},
        {"vendor-nested-app.desktop", second + QStringLiteral("/vendor/nested/app.desktop"),
         second + QStringLiteral("/vendor/nested/app.desktop")},
        {"quiet.desktop", first + QStringLiteral("/quiet.desktop"), first + QStringLiteral("/quiet.desktop")},
        {"junk.desktop", {}, {}},
        {"tool.desktop", {}, {}},
    };
    XdgApplicationEntries entries;
    const std::map<QString, Entry> listed = byId(entries.all());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        const auto inList = listed.find(id);
        // An absent entry is mapped to an empty path so that one comparison covers both the listed
        // and the not-listed expectations.
        EXPECT_EQ(inList == listed.end() ? QString() : inList->second.filename, c.listed);
        const std::optional<Entry> found = entries.find(id);
        EXPECT_EQ(found ? found->filename : QString(), c.found);
        // When both calls return an entry, `find` must agree with `all` on every field, not just
        // the file.
        if (found && inList != listed.end()) {
            EXPECT_EQ(*found, inList->second);
        }
    }
    // NoDisplay keeps an entry in the list but marks it as not shown.
    EXPECT_FALSE(listed.at(QStringLiteral("quiet.desktop")).shown);
    // An empty id finds nothing.
    EXPECT_EQ(entries.find(QString()), std::nullopt);

    // Loaded by its path, a file takes its id where it lies, even one that
    // another folder's file hides; a file elsewhere goes by its name.
    const std::vector<std::pair<QString, const char*>> loaded = {
        {second + QStringLiteral("/both.desktop"), "both.desktop"},
        {second + QStringLiteral("/vendor/nested/app.desktop"), "vendor-nested-app.desktop"},
        {second + QStringLiteral("/vendor/../vendor/nested/app.desktop"), "vendor-nested-app.desktop"},
        {home + QStringLiteral("/elsewhere/tool.desktop"), "tool.desktop"},
    };
    // `load` takes the id from the file's own place, even where `find` would pick another folder.
    // The `vendor/../vendor` path must give the same id as the plain path.
    for (const auto& [path, id] : loaded) {
        const std::optional<Entry> entry = XdgApplicationEntries::load(path);
        ASSERT_TRUE(entry) << path;
        EXPECT_EQ(entry->id, QString::fromLatin1(id)) << path;
    }
}

TEST(XdgApplicationEntriesTest, SeesWhatChangedSinceTheLastAsk) {
    const QString home = test::temporaryHome();
    const QString data = home + QStringLiteral("/system");
    const QString system = data + QStringLiteral("/applications");
    const QString user = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    ScopedEnvironment environment;
    // A single system folder, so every id here comes either from it or from the user's folder.
    environment.set("XDG_DATA_DIRS", QFile::encodeName(data));
    environment.set("LANGUAGE", QByteArray());
    environment.set("LC_ALL", QByteArray());
    environment.set("LC_MESSAGES", QByteArray());
    environment.set("LANG", "C");
    // The user's applications folder starts out missing; a later step creates it.
    QDir(user).removeRecursively();
    writeFile(system + QStringLiteral("/vendor/old.desktop"), application("Name=Old\n"));
    writeFile(system + QStringLiteral("/tool.desktop"), application("Name=Tool\nName[de]=Werkzeug\n"));
    // Moves all folder times an hour back, so the first scan is later trusted.
    settle(home);

    XdgApplicationEntries entries;
    // Sorted, so comparisons do not depend on the order the reader returns.
    const auto ids = [&entries] {
        QStringList listed;
        for (const Entry& entry : entries.all()) listed << entry.id;
        listed.sort();
        return listed;
    };
    ASSERT_EQ(ids(), (QStringList{QStringLiteral("tool.desktop"), QStringLiteral("vendor-old.desktop")}));
    EXPECT_EQ(entries.find(QStringLiteral("vendor-new.desktop")), std::nullopt);

    // Installed in a subfolder, whose parent's time stays.
    writeFile(system + QStringLiteral("/vendor/new.desktop"), application("Name=New\n"));
    // `value_or(Entry{})` turns a missing entry into an empty name, so the check fails cleanly
    // instead of throwing. The new file changes only `vendor`'s time, yet the reader must still
    // find it.
    EXPECT_EQ(entries.find(QStringLiteral("vendor-new.desktop")).value_or(Entry{}).displayName, QStringLiteral("New"));
    EXPECT_TRUE(ids().contains(QStringLiteral("vendor-new.desktop")));

    // Within one tick of the file system's clock a folder's time does not
    // move, so a scan this soon after a change is not trusted.
    const timespec now{QDateTime::currentSecsSinceEpoch(), 0};
    // The folder time becomes the current second, the same second this scan runs in.
    setTimes(system, now);
    ASSERT_FALSE(ids().contains(QStringLiteral("quick.desktop")));
    writeFile(system + QStringLiteral("/quick.desktop"), application("Name=Quick\n"));
    // The folder time is set back to the same second, so it shows no change. The list must still
    // gain `quick.desktop`, because the scan at the previous step ran within that second and is
    // not trusted.
    setTimes(system, now);
    EXPECT_TRUE(ids().contains(QStringLiteral("quick.desktop")));

    // The user's folder, missing until now, takes an id over.
    settle(home);
    EXPECT_EQ(entries.find(QStringLiteral("tool.desktop")).value_or(Entry{}).filename,
              system + QStringLiteral("/tool.desktop"));
    // `writeFile` creates the missing user folder, and its file then takes `tool.desktop` over
    // from the system folder.
    writeFile(user + QStringLiteral("/tool.desktop"), application("Name=My Tool\n"));
    EXPECT_EQ(entries.find(QStringLiteral("tool.desktop")).value_or(Entry{}).displayName, QStringLiteral("My Tool"));

    settle(home);
    ASSERT_TRUE(ids().contains(QStringLiteral("vendor-old.desktop")));
    ASSERT_TRUE(QFile::remove(system + QStringLiteral("/vendor/old.desktop")));
    // Removing a file must drop its id from both the list and lookup.
    EXPECT_FALSE(ids().contains(QStringLiteral("vendor-old.desktop")));
    EXPECT_EQ(entries.find(QStringLiteral("vendor-old.desktop")), std::nullopt);

    ASSERT_TRUE(QFile::remove(user + QStringLiteral("/tool.desktop")));
    // With the user's copy gone, the id falls back to the system file and its untranslated name.
    EXPECT_EQ(entries.find(QStringLiteral("tool.desktop")).value_or(Entry{}).displayName, QStringLiteral("Tool"));

    // The languages and the folders come from the environment at each ask.
    settle(home);
    ASSERT_EQ(entries.find(QStringLiteral("tool.desktop")).value_or(Entry{}).displayName, QStringLiteral("Tool"));
    // Only the environment changes here, not any file or folder time; the next ask must still
    // apply German.
    environment.set("LANGUAGE", "de");
    EXPECT_EQ(entries.find(QStringLiteral("tool.desktop")).value_or(Entry{}).displayName, QStringLiteral("Werkzeug"));
    // Now neither the user's folder, emptied at the earlier step, nor the new data folder holds
    // any entry, so the list is empty.
    environment.set("XDG_DATA_DIRS", QFile::encodeName(home + QStringLiteral("/nothing")));
    EXPECT_EQ(ids(), QStringList());
}

}  // namespace
}  // namespace glidra
