#include "platform/linux/JsonFileUserDefaults.h"
#include "platform/sim/SimUserDefaults.h"
#include "support/ChildProcess.h"
#include "support/FilePermissionsEnforced.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/WriteFailures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>

#include <sys/stat.h>

#include <cmath>
#include <optional>

namespace glidra {
namespace {

QString settingsPath() { return test::temporaryHome() + QStringLiteral("/.config/Glidra/settings.json"); }

TEST(JsonFileUserDefaultsTest, EveryKindReadsBackAsWhatItWasAfterReopening) {
    {
        linux_platform::JsonFileUserDefaults defaults(settingsPath());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("b"), true));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("i"), std::int64_t(2)));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("d"), 0.08));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("nan"), std::nan("")));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("s"), QStringLiteral("标准")));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("data"), QByteArray("[1,2]")));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("json"), QJsonValue(QJsonArray{
                                                                  QJsonObject{{QStringLiteral("action"), 1.5}},
                                                                  QStringLiteral("/home/u"),
                                                              })));
        ASSERT_TRUE(defaults.setValue(QStringLiteral("gone"), true));
        ASSERT_TRUE(defaults.removeValue(QStringLiteral("gone")));
    }
    linux_platform::JsonFileUserDefaults reopened(settingsPath());
    EXPECT_EQ(reopened.value(QStringLiteral("b")), DefaultsValue(true));
    EXPECT_EQ(reopened.value(QStringLiteral("i")), DefaultsValue(std::int64_t(2)));
    EXPECT_EQ(reopened.value(QStringLiteral("d")), DefaultsValue(0.08));
    EXPECT_TRUE(std::isnan(*reopened.number(QStringLiteral("nan"))));
    EXPECT_EQ(reopened.string(QStringLiteral("s")), QStringLiteral("标准"));
    EXPECT_EQ(reopened.data(QStringLiteral("data")), QByteArray("[1,2]"));
    EXPECT_EQ(reopened.json(QStringLiteral("json")),
              QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("action"), 1.5}}, QStringLiteral("/home/u")}));
    EXPECT_EQ(reopened.value(QStringLiteral("gone")), std::nullopt);
    // Kinds never blur: data is not a string, a Boolean not a number, JSON
    // nothing else.
    EXPECT_EQ(reopened.string(QStringLiteral("data")), std::nullopt);
    EXPECT_EQ(reopened.number(QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(reopened.boolean(QStringLiteral("i")), std::nullopt);
    EXPECT_EQ(reopened.data(QStringLiteral("json")), std::nullopt);
    EXPECT_EQ(reopened.json(QStringLiteral("data")), std::nullopt);
    // JSON stands in the file as a person reads it: an entry to a line.
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.contains("\n\"json\": {\"json\": [\n{\"action\":1.5},\n\"/home/u\"\n]},\n"))
        << contents.toStdString();
}

TEST(JsonFileUserDefaultsTest, AnUnreadableDocumentIsKeptAsideAndTheStoreStartsEmpty) {
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"restoreEnabled\": {\"bool\": tr");
    file.close();

    linux_platform::JsonFileUserDefaults defaults(settingsPath());
    EXPECT_EQ(defaults.value(QStringLiteral("restoreEnabled")), std::nullopt);
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    QFile aside(defaults.setAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("{\"restoreEnabled\": {\"bool\": tr"));

    // Found once, naming the copy: the next start finds no damaged file.
    EXPECT_EQ(defaults.findings().document, DefaultsFindings::Document::damaged);
    EXPECT_EQ(defaults.findings().keptAs, defaults.setAsidePath());

    ASSERT_TRUE(defaults.setValue(QStringLiteral("restoreEnabled"), true));
    linux_platform::JsonFileUserDefaults reopened(settingsPath());
    EXPECT_EQ(reopened.boolean(QStringLiteral("restoreEnabled")), true);
    EXPECT_EQ(reopened.findings().document, DefaultsFindings::Document::usable);
    EXPECT_TRUE(reopened.setAsidePath().isEmpty());
}

TEST(JsonFileUserDefaultsTest, EntriesOfAnUnknownKindSurviveRewrites) {
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"future": {"date": "2030-01-01"}, "edgeWidth": {"double": 0.1}})");
    file.close();
    {
        linux_platform::JsonFileUserDefaults defaults(settingsPath());
        EXPECT_EQ(defaults.findings().unreadableKeys, QStringList{QStringLiteral("future")});
        EXPECT_EQ(defaults.value(QStringLiteral("future")), std::nullopt);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("edgeWidth"), 0.2));
    }
    QFile again(settingsPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("2030-01-01"));
}

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// An earlier version's data values are decoded from the file's text, not
// parsed: each reads as the parser reads it, whatever surrounds it.
TEST(JsonFileUserDefaultsTest, DataValuesReadAsTheParserReadsThem) {
    const QByteArray hello = "hello";
    struct Case {
        const char* name;
        QByteArray document;
        std::optional<DefaultsValue> a;
        QStringList unreadable;
        DefaultsFindings::Document found = DefaultsFindings::Document::usable;
    };
    const std::vector<Case> cases = {
        {"plain", R"({"a": {"data": "aGVsbG8="}, "b": {"bool": true}})", hello, {}},
        {"spaced", "{ \"a\" :\n { \"data\" :\t\"aGVsbG8=\" } ,\"b\":{\"bool\":true}}", hello, {}},
        {"empty", R"({"a": {"data": ""}})", QByteArray(""), {}},
        {"escaped slash", R"({"a": {"data": "P\/8="}})", QByteArray("?\xff"), {}},
        {"escaped key", R"({"\u0061": {"d\u0061ta": "aGVsbG8="}})", hello, {}},
        {"not base64", R"({"a": {"data": "aGVs bG8="}})", std::nullopt, {"a"}},
        {"not ASCII", "{\"a\": {\"data\": \"aGVsbG8\xc3\xa9\"}}", std::nullopt, {"a"}},
        {"a second member", R"({"a": {"data": "aGVsbG8=", "x": 1}})", std::nullopt, {"a"}},
        {"data later", R"({"a": {"bool": false}, "a": {"data": "aGVsbG8="}})", hello, {}},
        {"data earlier", R"({"a": {"data": "aGVsbG8="}, "a": {"bool": false}})", false, {}},
        {"in the keys' order", R"({"c": {"data": "!"}, "b": {"date": 1}, "a": {"data": "!"}})", std::nullopt,
         {"a", "b", "c"}},
        {"damaged elsewhere", R"({"a": {"data": "aGVsbG8="}, "b": {"bool": tru}})", std::nullopt, {},
         DefaultsFindings::Document::damaged},
        {"damaged after", R"({"a": {"data": "aGVsbG8="}} x)", std::nullopt, {}, DefaultsFindings::Document::damaged},
        {"a control character", "{\"a\": {\"data\": \"aGVs\x01\"}}", std::nullopt, {"a"}},
        {"not UTF-8", "{\"a\": {\"data\": \"aGVs\xff\"}}", std::nullopt, {}, DefaultsFindings::Document::damaged},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::temporaryHome() + QStringLiteral("/case-%1/settings.json").arg(++n);
        writeFile(path, c.document);
        linux_platform::JsonFileUserDefaults defaults(path);
        EXPECT_EQ(defaults.value(QStringLiteral("a")), c.a);
        EXPECT_EQ(defaults.findings().unreadableKeys, c.unreadable);
        EXPECT_EQ(defaults.findings().document, c.found);
    }
}

// A save writes a data value it does not replace back as it was, and one it
// replaces in its new form.
TEST(JsonFileUserDefaultsTest, ASaveKeepsTheDataValuesItDoesNotReplace) {
    const QByteArray kept = QByteArray(3000, 'k').toBase64();
    writeFile(settingsPath(), R"({"a": {"data": ")" + kept + R"("}, "b": {"data": "aGVsbG8="}})");
    {
        linux_platform::JsonFileUserDefaults defaults(settingsPath());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("b"), QJsonValue(true)));
    }
    EXPECT_EQ(fileContents(settingsPath()), "{\n\"a\": {\"data\":\"" + kept + "\"},\n\"b\": {\"json\":true}\n}\n");
    {
        linux_platform::JsonFileUserDefaults defaults(settingsPath());
        EXPECT_EQ(defaults.data(QStringLiteral("a")), QByteArray(3000, 'k'));
        ASSERT_TRUE(defaults.removeValue(QStringLiteral("a")));
    }
    EXPECT_EQ(fileContents(settingsPath()), "{\n\"b\": {\"json\":true}\n}\n");
}

TEST(JsonFileUserDefaultsTest, TwoProcessesDoNotUndoEachOthersChanges) {
    writeFile(settingsPath(), R"({"shared": {"integer": 1}, "mine": {"integer": 1}})");
    linux_platform::JsonFileUserDefaults first(settingsPath());
    linux_platform::JsonFileUserDefaults second(settingsPath());

    ASSERT_TRUE(first.setValue(QStringLiteral("mine"), std::int64_t(2)));
    ASSERT_TRUE(second.setValue(QStringLiteral("theirs"), std::int64_t(3)));
    ASSERT_TRUE(second.removeValue(QStringLiteral("shared")));
    // Rewriting a key of its own brings back nothing the other one changed.
    ASSERT_TRUE(first.setValue(QStringLiteral("mine"), std::int64_t(4)));

    linux_platform::JsonFileUserDefaults reopened(settingsPath());
    EXPECT_EQ(reopened.value(QStringLiteral("mine")), DefaultsValue(std::int64_t(4)));
    EXPECT_EQ(reopened.value(QStringLiteral("theirs")), DefaultsValue(std::int64_t(3)));
    EXPECT_EQ(reopened.value(QStringLiteral("shared")), std::nullopt);
    // What each saw at start stays as it was: nothing is reloaded.
    EXPECT_EQ(first.value(QStringLiteral("shared")), DefaultsValue(std::int64_t(1)));
}

// The engine reads again what the settings window wrote; what it changed
// and could not yet save keeps its value, and a document it cannot read now
// leaves what it holds as it was.
TEST(JsonFileUserDefaultsTest, AReloadReadsTheOtherWritersChangesAndKeepsItsOwnUnsaved) {
    writeFile(settingsPath(), R"({"shared": {"integer": 1}, "mine": {"integer": 1}})");
    linux_platform::JsonFileUserDefaults engine(settingsPath());
    linux_platform::JsonFileUserDefaults windows(settingsPath());
    ASSERT_TRUE(windows.setValue(QStringLiteral("theirs"), std::int64_t(3)));
    ASSERT_TRUE(windows.removeValue(QStringLiteral("shared")));
    // Written while the file was locked by another writer: kept in memory.
    {
        QLockFile lock(settingsPath() + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.lock());
        linux_platform::JsonFileUserDefaults impatient(settingsPath(), std::chrono::milliseconds(0));
        ASSERT_FALSE(impatient.setValue(QStringLiteral("mine"), std::int64_t(2)));
        ASSERT_TRUE(impatient.reload());
        EXPECT_EQ(impatient.value(QStringLiteral("mine")), DefaultsValue(std::int64_t(2)));
        EXPECT_EQ(impatient.value(QStringLiteral("theirs")), DefaultsValue(std::int64_t(3)));
    }

    ASSERT_TRUE(engine.reload());
    EXPECT_EQ(engine.value(QStringLiteral("theirs")), DefaultsValue(std::int64_t(3)));
    EXPECT_EQ(engine.value(QStringLiteral("shared")), std::nullopt);
    EXPECT_EQ(engine.value(QStringLiteral("mine")), DefaultsValue(std::int64_t(1)));

    writeFile(settingsPath(), "{\"theirs\": {\"integer\": 4}, ");
    EXPECT_FALSE(engine.reload());
    EXPECT_EQ(engine.value(QStringLiteral("theirs")), DefaultsValue(std::int64_t(3)));
    EXPECT_EQ(fileContents(settingsPath()), QByteArray("{\"theirs\": {\"integer\": 4}, ")) << "left for the user";
}

TEST(JsonFileUserDefaultsTest, AWriteWaitsForTheLockOfAnotherWriter) {
    linux_platform::JsonFileUserDefaults defaults(settingsPath(), std::chrono::milliseconds(0));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("a"), true));
    const QByteArray before = fileContents(settingsPath());
    {
        QLockFile otherWriter(settingsPath() + QStringLiteral(".lock"));
        ASSERT_TRUE(otherWriter.tryLock(0));
        EXPECT_FALSE(defaults.setValue(QStringLiteral("b"), true));
        EXPECT_FALSE(defaults.failure().isEmpty());
        EXPECT_EQ(defaults.value(QStringLiteral("b")), DefaultsValue(true));
        EXPECT_EQ(fileContents(settingsPath()), before);
    }
    // The next write carries the one that failed.
    ASSERT_TRUE(defaults.setValue(QStringLiteral("c"), true));
    EXPECT_TRUE(defaults.failure().isEmpty());
    linux_platform::JsonFileUserDefaults reopened(settingsPath());
    EXPECT_EQ(reopened.value(QStringLiteral("b")), DefaultsValue(true));
    EXPECT_EQ(reopened.value(QStringLiteral("c")), DefaultsValue(true));
}

TEST(JsonFileUserDefaultsTest, ADocumentDamagedAfterLoadingIsSetAsideAndWrittenWhole) {
    writeFile(settingsPath(), R"({"kept": {"bool": true}})");
    linux_platform::JsonFileUserDefaults defaults(settingsPath());
    writeFile(settingsPath(), "{\"kept\": ");

    ASSERT_TRUE(defaults.setValue(QStringLiteral("new"), true));
    ASSERT_FALSE(defaults.setAsidePath().isEmpty());
    EXPECT_EQ(fileContents(defaults.setAsidePath()), QByteArray("{\"kept\": "));
    linux_platform::JsonFileUserDefaults reopened(settingsPath());
    EXPECT_EQ(reopened.value(QStringLiteral("kept")), DefaultsValue(true));
    EXPECT_EQ(reopened.value(QStringLiteral("new")), DefaultsValue(true));
}

QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(JsonFileUserDefaultsTest, AWriteThatStopsShortKeepsTheFileAndCarriesTheChangeToTheNextWrite) {
    // The file size limit is the whole process's: the test's other threads
    // would meet it too.
    const ::testing::AssertionResult inChild = test::inChildProcess([&] {
        // Past the write buffer the document goes to the disk at once; below it,
        // only when the buffer is flushed. Both must stop short.
        struct Case {
            rlim_t limit;
            qsizetype payload;
        };
        for (const Case c : {Case{4096, 40000}, Case{512, 2000}}) {
            SCOPED_TRACE(c.payload);
            writeFile(settingsPath(), R"({"kept": {"bool": true}})");
            const QByteArray before = fileContents(settingsPath());
            linux_platform::JsonFileUserDefaults defaults(settingsPath());
            const QByteArray payload(c.payload, 'p');
            {
                const test::FileSizeLimit limit(c.limit);
                EXPECT_FALSE(defaults.setValue(QStringLiteral("large"), payload));
            }
            EXPECT_TRUE(defaults.failure().startsWith(QStringLiteral("无法写入设置文件 %1：").arg(settingsPath())))
                << defaults.failure().toStdString();
            EXPECT_EQ(fileContents(settingsPath()), before);
            EXPECT_EQ(folderEntries(QFileInfo(settingsPath()).absolutePath()),
                      QStringList{QStringLiteral("settings.json")});
            linux_platform::JsonFileUserDefaults restarted(settingsPath());
            EXPECT_TRUE(restarted.setAsidePath().isEmpty());
            EXPECT_EQ(restarted.value(QStringLiteral("kept")), DefaultsValue(true));

            ASSERT_TRUE(defaults.setValue(QStringLiteral("other"), true));
            EXPECT_TRUE(defaults.failure().isEmpty());
            EXPECT_EQ(linux_platform::JsonFileUserDefaults(settingsPath()).data(QStringLiteral("large")), payload);
        }
    });
    EXPECT_TRUE(inChild);
}

TEST(JsonFileUserDefaultsTest, AFolderWithoutWritePermissionIsReportedAsSuch) {
    writeFile(settingsPath(), R"({"kept": {"bool": true}})");
    linux_platform::JsonFileUserDefaults defaults(settingsPath());
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    const bool held =
        test::withFolderNotWritable(folder, [&] { EXPECT_FALSE(defaults.setValue(QStringLiteral("new"), true)); });
    if (!held) GTEST_SKIP() << "file permissions do not hold here";
    EXPECT_EQ(defaults.failure(), QStringLiteral("没有写入设置文件夹 %1 的权限。").arg(folder));
}

TEST(JsonFileUserDefaultsTest, AFullOrReadOnlyDiskKeepsTheFileAndIsReportedAsSuch) {
    const QString disk = test::temporaryHome() + QStringLiteral("/disk");
    const QString folder = disk + QStringLiteral("/Glidra");
    const QString path = folder + QStringLiteral("/settings.json");
    const bool ran = test::onSmallFileSystem(disk, 128 * 1024, [&] {
        linux_platform::JsonFileUserDefaults defaults(path);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("kept"), true));
        const QByteArray before = fileContents(path);
        const QString full = QStringLiteral("设置文件夹 %1 所在的磁盘已满。").arg(folder);

        // Room for the lock, not for the document.
        test::fillUp(disk, QStringLiteral("filler"), 8192);
        EXPECT_FALSE(defaults.setValue(QStringLiteral("large"), QByteArray(40000, 'p')));
        EXPECT_EQ(defaults.failure(), full);
        EXPECT_EQ(fileContents(path), before);
        EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("settings.json")});

        // No room for the lock either.
        test::fillUp(disk, QStringLiteral("filler"));
        EXPECT_FALSE(defaults.setValue(QStringLiteral("small"), true));
        EXPECT_EQ(defaults.failure(), full);

        ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
        ASSERT_TRUE(test::remount(disk, true));
        EXPECT_FALSE(defaults.setValue(QStringLiteral("small"), true));
        EXPECT_EQ(defaults.failure(), QStringLiteral("设置文件夹 %1 所在的磁盘是只读的。").arg(folder));
        // A folder still to be made on a read-only disk.
        linux_platform::JsonFileUserDefaults elsewhere(disk + QStringLiteral("/Other/settings.json"));
        EXPECT_FALSE(elsewhere.setValue(QStringLiteral("small"), true));
        EXPECT_EQ(elsewhere.failure(),
                  QStringLiteral("设置文件夹 %1 所在的磁盘是只读的。").arg(disk + QStringLiteral("/Other")));

        ASSERT_TRUE(test::remount(disk, false));
        linux_platform::JsonFileUserDefaults restarted(path);
        EXPECT_TRUE(restarted.setAsidePath().isEmpty());
        EXPECT_EQ(restarted.value(QStringLiteral("kept")), DefaultsValue(true));
        // Every change held in memory goes in with the next write.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("last"), true));
        linux_platform::JsonFileUserDefaults reopened(path);
        EXPECT_EQ(reopened.data(QStringLiteral("large")), QByteArray(40000, 'p'));
        EXPECT_EQ(reopened.value(QStringLiteral("small")), DefaultsValue(true));
    });
    if (!ran) GTEST_SKIP() << "a small tmpfs is mounted only as root, where mounting is allowed";
}

TEST(JsonFileUserDefaultsTest, FailuresAreLoggedWithTheFileAndTheReasonOnceEach) {
    // Where the settings folder should be there is a file.
    const QString blocked = test::temporaryHome() + QStringLiteral("/blocked");
    writeFile(blocked, "x");
    const QString path = blocked + QStringLiteral("/Glidra/settings.json");
    test::LogCapture log;
    linux_platform::JsonFileUserDefaults defaults(path);
    EXPECT_FALSE(defaults.setValue(QStringLiteral("a"), true));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("b"), true));
    QStringList warnings = log.texts("glidra.settings");
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(path));
    EXPECT_TRUE(warnings[0].contains(defaults.failure())) << warnings[0].toStdString();

    // A damaged document: where it went, and that the defaults replace it.
    writeFile(settingsPath(), "{\"kept\": ");
    const linux_platform::JsonFileUserDefaults damaged(settingsPath());
    warnings = log.texts("glidra.settings");
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[1].contains(settingsPath()));
    EXPECT_TRUE(warnings[1].contains(damaged.setAsidePath()));
}

TEST(JsonFileUserDefaultsTest, ASaveThatFitsTheWriteBufferOnANearlyFullDiskIsReportedAsAFullDisk) {
    const QString disk = test::temporaryHome() + QStringLiteral("/disk");
    const QString folder = disk + QStringLiteral("/Glidra");
    const QString path = folder + QStringLiteral("/settings.json");
    const bool ran = test::onSmallFileSystem(disk, 64 * 1024, [&] {
        linux_platform::JsonFileUserDefaults defaults(path);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("kept"), true));
        const QByteArray before = fileContents(path);
        // 8 KiB free, a document of some 12 KiB: short of Qt's write buffer,
        // so it reaches the disk only as the buffer is flushed.
        test::fillUp(disk, QStringLiteral("filler"), 8192);
        EXPECT_FALSE(defaults.setValue(QStringLiteral("large"), QByteArray(9000, 'p')));
        EXPECT_EQ(defaults.failure(), QStringLiteral("设置文件夹 %1 所在的磁盘已满。").arg(folder));
        EXPECT_EQ(fileContents(path), before);
        EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("settings.json")});
    });
    if (!ran) GTEST_SKIP() << "a small tmpfs is mounted only as root, where mounting is allowed";
}

TEST(JsonFileUserDefaultsTest, AKeySavedOnceIsNotWrittenAgainOverAnotherWritersLaterChange) {
    linux_platform::JsonFileUserDefaults first(settingsPath());
    linux_platform::JsonFileUserDefaults second(settingsPath());
    ASSERT_TRUE(first.setValue(QStringLiteral("shared"), std::int64_t(1)));
    ASSERT_TRUE(second.setValue(QStringLiteral("shared"), std::int64_t(2)));
    // The first one's next save carries only what it changed since.
    ASSERT_TRUE(first.setValue(QStringLiteral("other"), true));
    ASSERT_TRUE(first.removeValue(QStringLiteral("other")));
    linux_platform::JsonFileUserDefaults reopened(settingsPath());
    EXPECT_EQ(reopened.value(QStringLiteral("shared")), DefaultsValue(std::int64_t(2)));
}

TEST(JsonFileUserDefaultsTest, AFileThatBecameUnreadableSinceLoadingIsNotWrittenOver) {
    const QByteArray stored = R"({"kept": {"bool": true}, "theirs": {"integer": 3}})";
    writeFile(settingsPath(), stored);
    linux_platform::JsonFileUserDefaults defaults(settingsPath());
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::WriteOwner));
    {
        const test::FilePermissionsEnforced enforced;
        QFile probe(settingsPath());
        if (probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "file permissions do not hold here";
        EXPECT_FALSE(defaults.setValue(QStringLiteral("kept"), false));
    }
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(defaults.failure().startsWith(QStringLiteral("无法读取设置文件 %1：").arg(settingsPath())))
        << defaults.failure().toStdString();
    EXPECT_EQ(fileContents(settingsPath()), stored);
}

// A damaged file is kept for the user by moving it aside; where that fails
// (here: the name of the copy would be too long for the file system, as a
// file bound into place or on a mount refusing renames would be), nothing may
// be written in its place: not the defaults, not this process's keys, and
// not over the user's repair of it either.
TEST(JsonFileUserDefaultsTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const QString path = test::temporaryHome() + QStringLiteral("/.config/Glidra/") + QString(235, QLatin1Char('s')) +
                         QStringLiteral(".json");
    const QByteArray damaged = "{\"kept\": ";
    const QByteArray repaired = R"({"kept": {"bool": true}})";
    for (const bool damagedAtStart : {true, false}) {
        SCOPED_TRACE(damagedAtStart ? "damaged at start" : "damaged after loading");
        writeFile(path, damagedAtStart ? damaged : repaired);
        linux_platform::JsonFileUserDefaults defaults(path);
        if (!damagedAtStart) writeFile(path, damaged);

        EXPECT_FALSE(defaults.setValue(QStringLiteral("kept"), false));
        EXPECT_TRUE(defaults.failure().startsWith(QStringLiteral("无法将损坏的设置文件 %1 移到一旁：").arg(path)))
            << defaults.failure().toStdString();
        EXPECT_EQ(fileContents(path), damaged);
        EXPECT_TRUE(defaults.setAsidePath().isEmpty());

        // The user mends it; what this process holds still goes nowhere.
        writeFile(path, repaired);
        if (damagedAtStart) {
            EXPECT_FALSE(defaults.setValue(QStringLiteral("kept"), false));
            EXPECT_EQ(fileContents(path), repaired);
        }
    }
}

TEST(JsonFileUserDefaultsTest, ADocumentPastTheSizeLimitIsTakenAsDamagedThoughItsStartIsAWholeDocument) {
    const QByteArray document = R"({"kept": {"bool": true}})";
    struct Case {
        qint64 limit;
        qsizetype padding;
        bool read;
    };
    // The larger limit takes a file read in several pieces.
    for (const Case c :
         {Case{1000, 1000 - document.size(), true}, Case{1000, 1001 - document.size(), false}, Case{1000, 2000, false},
          Case{100000, 100000 - document.size(), true}, Case{100000, 100001 - document.size(), false}}) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.padding);
        writeFile(settingsPath(), document + QByteArray(c.padding, ' '));
        linux_platform::JsonFileUserDefaults defaults(settingsPath(), std::chrono::seconds(5), c.limit);
        EXPECT_EQ(defaults.value(QStringLiteral("kept")).has_value(), c.read);
        EXPECT_EQ(defaults.setAsidePath().isEmpty(), c.read);
        if (!c.read) {
            EXPECT_EQ(fileContents(defaults.setAsidePath()).size(), document.size() + c.padding);
            EXPECT_EQ(defaults.findings().document, DefaultsFindings::Document::tooLarge);
            EXPECT_EQ(defaults.findings().keptAs, defaults.setAsidePath());
            EXPECT_EQ(defaults.findings().sizeLimit, c.limit);
        }
    }
}

// What a save writes, a load reads back: the document goes nearly as
// compactly as JSON can, and
// one that would still pass the limit is not written at all. The user is
// told why; the file keeps what it had, and the value stays in memory for
// the next save that fits.
TEST(JsonFileUserDefaultsTest, ASaveNeverWritesMoreThanALoadReads) {
    constexpr qint64 kLimit = 1500;
    // Forty entries and one of an unknown kind: some 900 bytes compact, well
    // over the limit indented.
    QByteArray document = "{";
    for (int i = 0; i < 40; ++i) document += "\"key" + QByteArray::number(i) + "\":{\"bool\":true},";
    document += "\"future\":{\"date\":\"2030-01-01\"}}";
    ASSERT_LT(document.size(), kLimit);
    writeFile(settingsPath(), document);
    test::LogCapture log;
    {
        linux_platform::JsonFileUserDefaults defaults(settingsPath(), std::chrono::seconds(5), kLimit);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("key0"), false));
        EXPECT_LE(fileContents(settingsPath()).size(), kLimit);
        // The next save reads what the last one wrote.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("key1"), false));
        EXPECT_TRUE(defaults.setAsidePath().isEmpty());

        const QByteArray before = fileContents(settingsPath());
        EXPECT_FALSE(defaults.setValue(QStringLiteral("large"), QByteArray(1000, 'p')));
        EXPECT_EQ(defaults.failure(),
                  QStringLiteral("设置超过 Glidra 能读取的 1500 字节，因此没有写入，设置文件保持原样。"));
        EXPECT_EQ(fileContents(settingsPath()), before);
        EXPECT_EQ(defaults.data(QStringLiteral("large")), QByteArray(1000, 'p'));
        EXPECT_FALSE(defaults.setValue(QStringLiteral("key2"), false)) << "still too large";
        // Taken out again: the rest goes in.
        ASSERT_TRUE(defaults.removeValue(QStringLiteral("large")));
        EXPECT_TRUE(defaults.failure().isEmpty());
    }
    const QStringList warnings = log.texts("glidra.settings");
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("超过 Glidra 能读取的 1500 字节")));
    linux_platform::JsonFileUserDefaults reopened(settingsPath(), std::chrono::seconds(5), kLimit);
    EXPECT_TRUE(reopened.setAsidePath().isEmpty());
    EXPECT_EQ(reopened.boolean(QStringLiteral("key0")), false);
    EXPECT_EQ(reopened.boolean(QStringLiteral("key2")), false);
    EXPECT_EQ(reopened.boolean(QStringLiteral("key39")), true);
    EXPECT_EQ(reopened.findings().unreadableKeys, QStringList{QStringLiteral("future")});
}

// A save that finds the file damaged since the start keeps it aside and
// writes what it holds: the log says so, not that the defaults stand.
TEST(JsonFileUserDefaultsTest, AFileSetAsideAtASaveIsLoggedAsReplacedByWhatTheProcessHolds) {
    writeFile(settingsPath(), R"({"kept": {"bool": true}})");
    linux_platform::JsonFileUserDefaults defaults(settingsPath());
    writeFile(settingsPath(), "{\"kept\": ");
    test::LogCapture log;
    ASSERT_TRUE(defaults.setValue(QStringLiteral("new"), true));
    const QStringList warnings = log.texts("glidra.settings");
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(defaults.setAsidePath()));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("the settings held in memory replace it")))
        << warnings[0].toStdString();
    EXPECT_FALSE(warnings[0].contains(QStringLiteral("defaults")));
}

// A copy of the file as it is, for an earlier version that reads only the
// form it wrote: beside it, for the user alone, and never over an earlier
// copy.
TEST(JsonFileUserDefaultsTest, ACopyIsKeptBesideTheFileForTheUserAlone) {
    // The umask is the whole process's: the test's other threads would
    // make their files under this one.
    const ::testing::AssertionResult inChild = test::inChildProcess([&] {
        linux_platform::JsonFileUserDefaults empty(settingsPath());
        EXPECT_EQ(empty.keepCopy(), std::nullopt) << "no file, nothing to copy";

        const QByteArray first = R"({"freeformRules": {"data": "W10="}})";
        writeFile(settingsPath(), first);
        ::umask(022);
        linux_platform::JsonFileUserDefaults defaults(settingsPath());
        const auto copy = defaults.keepCopy();
        ASSERT_EQ(copy, settingsPath() + QStringLiteral(".old-format"));
        EXPECT_EQ(fileContents(*copy), first);
        EXPECT_EQ(fileContents(settingsPath()), first);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("freeformRules"), QJsonValue(QJsonArray{})));
        EXPECT_EQ(defaults.keepCopy(), settingsPath() + QStringLiteral(".old-format-2"));
        EXPECT_EQ(fileContents(*copy), first);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(*copy).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        // Not taken for what a save cut short left.
        linux_platform::JsonFileUserDefaults restarted(settingsPath());
        EXPECT_TRUE(QFileInfo::exists(*copy));
    });
    EXPECT_TRUE(inChild);
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

// The settings are the user's alone, as a mail client's mail is: made so, and
// made so at start where an earlier version or another umask left them open.
TEST(JsonFileUserDefaultsTest, TheFileAndItsFolderAreForTheUserAlone) {
    // The umask is the whole process's: the test's other threads would
    // make their files under this one.
    const ::testing::AssertionResult inChild = test::inChildProcess([&] {
        ::umask(022);
        const QString folder = QFileInfo(settingsPath()).absolutePath();
        const QString above = QFileInfo(folder).absolutePath();
        ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 0755), 0);
        {
            linux_platform::JsonFileUserDefaults made(settingsPath());
            ASSERT_TRUE(made.setValue(QStringLiteral("a"), true));
            EXPECT_EQ(modeOf(folder), 0700u);
            EXPECT_EQ(modeOf(settingsPath()), 0600u);
            EXPECT_EQ(modeOf(above), 0755u) << "the folders above are not ours";

            // Opened for others since: the next save closes it again.
            ASSERT_EQ(::chmod(QFile::encodeName(settingsPath()).constData(), 0644), 0);
            ASSERT_TRUE(made.setValue(QStringLiteral("b"), true));
            EXPECT_EQ(modeOf(settingsPath()), 0600u);
        }
        struct Case {
            mode_t folder;
            mode_t file;
            mode_t folderAfter;
            mode_t fileAfter;
        };
        for (const Case c : {Case{0755, 0644, 0700, 0600}, Case{0750, 0660, 0700, 0600}, Case{0700, 0444, 0700, 0400},
                             Case{0700, 0600, 0700, 0600}}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.folder, 0, 8).arg(c.file, 0, 8).toStdString());
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(settingsPath()).constData(), c.file), 0);
            // Starting is enough; nothing needs to be written.
            const linux_platform::JsonFileUserDefaults started(settingsPath());
            EXPECT_EQ(modeOf(folder), c.folderAfter);
            EXPECT_EQ(modeOf(settingsPath()), c.fileAfter);
            EXPECT_EQ(started.boolean(QStringLiteral("b")), true);
        }
        ::chmod(QFile::encodeName(settingsPath()).constData(), 0600);
    });
    EXPECT_TRUE(inChild);
}

// A settings file that a dotfile manager links in: the link is not the
// file, and the file it points at is the user's business, mode and all.
TEST(JsonFileUserDefaultsTest, ALinkedSettingsFileKeepsItsTargetsModeAndStaysALink) {
    const QString target = test::temporaryHome() + QStringLiteral("/dotfiles/glidra.json");
    writeFile(target, R"({"kept": {"bool": true}})");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
    ASSERT_TRUE(QFile::link(target, settingsPath()));
    {
        linux_platform::JsonFileUserDefaults defaults(settingsPath());
        EXPECT_EQ(defaults.boolean(QStringLiteral("kept")), true);
        EXPECT_EQ(modeOf(target), 0644u);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("new"), true));
    }
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_TRUE(fileContents(target).contains("\"new\""));
}

// What a save cut short by a kill leaves: QSaveFile's copy under the file's
// name and six letters, removed at the next start unless a save may be under
// way; nothing else is touched.
TEST(JsonFileUserDefaultsTest, ACopyLeftByASaveCutShortIsRemovedAtStart) {
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    writeFile(settingsPath(), R"({"kept": {"bool": true}})");
    const QStringList others{
        QStringLiteral("settings.json.unreadable-20250101-120000"),
        QStringLiteral("settings.json.Ab3dE"),
        QStringLiteral("settings.json.Ab-dEf"),
        QStringLiteral("other.json.AbCdEf"),
    };
    for (const QString& name : others + QStringList{QStringLiteral("settings.json.WydllM")}) {
        writeFile(folder + QLatin1Char('/') + name, "{\"half\": ");
    }
    QStringList expected = others + QStringList{QStringLiteral("settings.json")};
    expected.sort();
    {
        // Another writer holds the lock: its copy may be a save under way.
        QLockFile otherWriter(settingsPath() + QStringLiteral(".lock"));
        ASSERT_TRUE(otherWriter.tryLock(0));
        const linux_platform::JsonFileUserDefaults meanwhile(settingsPath(), std::chrono::milliseconds(0));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/settings.json.WydllM")));
    }
    const linux_platform::JsonFileUserDefaults started(settingsPath());
    QStringList left = folderEntries(folder);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(started.boolean(QStringLiteral("kept")), true);
}

TEST(UserDefaultsTest, BooleanReadingOfTheStore) {
    struct Case {
        std::optional<DefaultsValue> stored;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {DefaultsValue(true), true},
        {DefaultsValue(std::int64_t(2)), true},
        {DefaultsValue(std::int64_t(0)), false},
        {DefaultsValue(0.5), true},
        {DefaultsValue(QStringLiteral("YES")), true},
        {DefaultsValue(QStringLiteral("no")), false},
        {DefaultsValue(QByteArray("1")), false},
    };
    for (const auto& c : cases) {
        sim::SimUserDefaults defaults;
        if (c.stored) defaults.preload(QStringLiteral("k"), *c.stored);
        EXPECT_EQ(defaults.boolValue(QStringLiteral("k")), c.expected) << c.stored.has_value();
    }
}

// A list longer than the store reads is not read past that length: at
// start the rest is moved, as it was written, to a file of its own, and the
// settings file keeps what is read, so no later start or write parses the
// rest again.
TEST(JsonFileUserDefaultsTest, AListPastTheLengthReadHasItsRestMovedToAFileOfItsOwn) {
    const QByteArray document =
        "{\n"
        "\"freeformRules\": {\"json\": [\n"
        "{\"id\":1,\"name\":\"a ] \\\" , [\"},\n"
        "{\"id\":2,\"nested\":[[1,2],{\"x\":[]}]},\n"
        "{\"id\":3},\n"
        "{\"id\":4},\n"
        "{\"id\":5}\n"
        "]},\n"
        "\"short\": {\"json\": [1, 2]},\n"
        "\"deeper\": {\"json\": {\"inner\": [1, 2, 3, 4, 5, 6]}},\n"
        "\"unknown\": {\"sometype\": [1, 2, 3, 4, 5]},\n"
        "\"kept\": {\"bool\": true}\n"
        "}\n";
    writeFile(settingsPath(), document);
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    {
        linux_platform::JsonFileUserDefaults defaults(settingsPath(), std::chrono::seconds(5),
                                                      linux_platform::JsonFileUserDefaults::kMaximumDocumentSize, 2);
        const QJsonArray kept = defaults.json(QStringLiteral("freeformRules"))->toArray();
        ASSERT_EQ(kept.size(), 2);
        EXPECT_EQ(kept.at(0).toObject().value(u"name").toString(), QStringLiteral("a ] \" , ["));
        EXPECT_EQ(defaults.json(QStringLiteral("short")), QJsonValue(QJsonArray{1, 2}));
        EXPECT_EQ(defaults.json(QStringLiteral("deeper"))->toObject().value(u"inner").toArray().size(), 6)
            << "only a list the store keeps as one is cut";
        EXPECT_TRUE(defaults.boolean(QStringLiteral("kept")));
        EXPECT_TRUE(defaults.failure().isEmpty()) << defaults.failure().toStdString();

        const auto moved = defaults.findings().listsPastLength;
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].key, QStringLiteral("freeformRules"));
        EXPECT_EQ(moved[0].entries, 3);
        EXPECT_TRUE(moved[0].keptAs.startsWith(settingsPath() + QStringLiteral(".freeformRules-past-limit-")));
        EXPECT_EQ(fileContents(moved[0].keptAs), "[\n{\"id\":3},\n{\"id\":4},\n{\"id\":5}\n]\n");
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(moved[0].keptAs).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    const QByteArray rewritten = fileContents(settingsPath());
    EXPECT_FALSE(rewritten.contains("\"id\":3")) << rewritten.toStdString();
    EXPECT_TRUE(rewritten.contains(R"("unknown": {"sometype": [1, 2, 3, 4, 5]})")) << "the rest stays as it was";
    EXPECT_TRUE(rewritten.contains("{\"id\":2,\"nested\":[[1,2],{\"x\":[]}]}\n]}"));

    // Once: the next start finds nothing to move.
    const QStringList entries = folderEntries(folder);
    linux_platform::JsonFileUserDefaults again(settingsPath(), std::chrono::seconds(5),
                                               linux_platform::JsonFileUserDefaults::kMaximumDocumentSize, 2);
    EXPECT_TRUE(again.findings().listsPastLength.empty());
    EXPECT_EQ(again.json(QStringLiteral("freeformRules"))->toArray().size(), 2);
    EXPECT_EQ(folderEntries(folder), entries);
}

// Without the rest kept, nothing may be written over the list: the store
// then runs on what it read and writes nothing.
TEST(JsonFileUserDefaultsTest, ARestThatCannotBeMovedLeavesTheFileAsItIs) {
    const QByteArray document = R"({"freeformRules": {"json": [1, 2, 3]}})";
    writeFile(settingsPath(), document);
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    std::optional<linux_platform::JsonFileUserDefaults> defaults;
    const bool held = test::withFolderNotWritable(folder, [&] {
        defaults.emplace(settingsPath(), std::chrono::milliseconds(0),
                         linux_platform::JsonFileUserDefaults::kMaximumDocumentSize, 2);
    });
    if (!held) GTEST_SKIP() << "file permissions do not hold here";
    EXPECT_EQ(defaults->json(QStringLiteral("freeformRules")), QJsonValue(QJsonArray{1, 2}));
    EXPECT_TRUE(defaults->findings().listsPastLength.empty());
    EXPECT_TRUE(defaults->failure().startsWith(QStringLiteral("无法将设置文件中超出的 1 项移到 ")))
        << defaults->failure().toStdString();
    EXPECT_FALSE(defaults->setValue(QStringLiteral("other"), true));
    EXPECT_EQ(fileContents(settingsPath()), document);
}

}  // namespace
}  // namespace glidra
