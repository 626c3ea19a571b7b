/*
 * Tests how ControlSettings exports its whole state as a ConfigurationArchive, imports one, and
 * undoes the most recent import. Each test builds settings on a SimUserDefaults store, which logs
 * written and removed keys, can be made to fail writes and can restart, so the tests can check
 * what actually reaches storage. A ManualClock fixes the export time. An import checks both the
 * current and the incoming settings, saves the current state under the configurationBeforeImport
 * key, and only then applies the archive. A refused import, or one whose backup cannot be saved,
 * therefore leaves the store as it was, and undo reads that single backup back.
 */
#include "settings/ControlSettings.h"

#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUserDefaults.h"
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include <map>

namespace glidra {
namespace {

using Error = ConfigurationArchiveError;
using Kind = GestureDescriptor::Kind;
using Direction = GestureDescriptor::Direction;

// Builds an upward gesture rule with the given kind, finger count and action, with the
// descriptor's fourth field set to 1. Every other field keeps GestureRule's defaults.
GestureRule makeRule(Kind kind, qint64 fingers, GestureAction action) {
    GestureRule rule;
    rule.gesture = GestureDescriptor{kind, fingers, Direction::up, 1};
    rule.action = action;
    return rule;
}

// Arguments follow NormalizedRegionRect's field order: min X, min Y, max X, max Y.
NormalizedRegionRect rect(float minX, float minY, float maxX, float maxY) { return {minX, minY, maxX, maxY}; }

// Something of every kind the archive carries, none of it a default.
void makeRich(ControlSettings& settings) {
    // A three-tap rule with non-ASCII file parameters, a custom region and required modifiers, so
    // every optional field of a resource target must round-trip.
    GestureRule file = makeRule(Kind::tap, 2, GestureAction::openFile);
    file.gesture.tapCount = 3;
    file.parameters = ActionParameters{
        ResourceTarget{QStringLiteral("/home/me/文档/plan.txt"), QStringLiteral("plan.txt"), QByteArray("\x01\x02", 2)},
        std::nullopt, std::nullopt};
    file.region = GestureRegion::custom;
    file.customRegion = rect(0.25f, 0.25f, 0.75f, 0.75f);
    // Two modifier bits are combined; the archive must keep the exact mask rather than a single
    // flag.
    file.requiredModifiers = 0x100000 | 0x20000;

    GestureRule app = makeRule(Kind::pinchOut, 4, GestureAction::openApplication);
    app.applicationTarget = ApplicationTarget{QStringLiteral("/usr/share/applications/org.gnome.Terminal.desktop"),
                                              QStringLiteral("org.gnome.Terminal"), QStringLiteral("终端")};
    // The rule's own bundle id is separate from its application target. The rule is stored
    // disabled, so isEnabled=false must survive too.
    app.appBundleID = QStringLiteral("org.mozilla.firefox");
    app.isEnabled = false;

    GestureRule shortcut = makeRule(Kind::holdSwipe, 3, GestureAction::customShortcut);
    shortcut.gesture.direction = Direction::downLeft;
    shortcut.shortcut = KeyboardShortcut{0x23, 0x100000, QStringLiteral("⌘P"), std::nullopt};
    shortcut.region = GestureRegion::topRight;

    // URL and shortcut-target parameters with no resource: the opposite mix of optionals from the
    // file rule.
    GestureRule web = makeRule(Kind::circle, 1, GestureAction::openURL);
    web.parameters = ActionParameters{std::nullopt, QStringLiteral("https://example.com/a/b?c=d"),
                                      ShortcutTarget{QStringLiteral("id/1"), QStringLiteral("名字")}};
    settings.setRules({file, app, shortcut, web});

    // Entries are changed in place, so the list keeps the default length and order that the
    // archive carries whole.
    auto bindings = GestureBinding::defaultBindings();
    bindings[2].action = GestureAction::mouseScrollUp;
    bindings[2].slideDistance = SlideDistance{40};
    bindings[3].action = GestureAction::customShortcut;
    // A shortcut that is only a media key, with zero key code and zero modifiers.
    bindings[3].shortcut = KeyboardShortcut{0, 0, QStringLiteral("静音"), ShortcutMediaKey::mute};
    bindings[9].action = GestureAction::openApplication;
    // An application target without an identifier, only a path and a name.
    bindings[9].applicationTarget = ApplicationTarget{QStringLiteral("/opt/app"), std::nullopt, QStringLiteral("App")};
    settings.setBindings(bindings);

    EdgeConfiguration right;
    right.isSplit = true;
    right.mergedMode = EdgeControlMode::volume;
    // A split edge whose bindings are copies of modified bindings 3 and 2, in that order.
    right.splitBindings = std::vector<GestureBinding>{bindings[3], bindings[2]};
    EdgeConfiguration top;
    top.mergedMode = EdgeControlMode::tabs;
    // Only two edges are keyed, so the archive has to carry a partial map.
    settings.setEdgeConfigurations({{QStringLiteral("right"), right}, {QStringLiteral("top"), top}});

    // Non-default values for every scalar setting. 2.25 and 0.125 are exact in binary, so they
    // compare equal after a JSON round trip.
    settings.setSensitivity(2.25);
    settings.setEdgeWidth(0.125);
    settings.setForcePressLevel(ForcePressLevel::firm);
    settings.setShowOperationHints(false);
    settings.setRecognitionLevel(GestureRecognitionLevel::relaxed);
    settings.setDisabledApplications({{QStringLiteral("org.gnome.Terminal"), QStringLiteral("终端")},
                                      {QStringLiteral("com.example.Game"), QStringLiteral("Game")}});
    settings.setTypingProtectionEnabled(false);
    settings.setOperationHintPosition(HUDPosition::menuBarIcon);
    settings.setLocksPointerDuringEdgeAdjustments(true);
}

// Every stored key with its value.
std::map<QString, DefaultsValue> storedValues(const sim::SimUserDefaults& defaults) {
    std::map<QString, DefaultsValue> values;
    // Dereferences value(key) unchecked, relying on keys() listing only keys that currently hold a
    // value.
    for (const QString& key : defaults.keys()) values.emplace(key, *defaults.value(key));
    return values;
}

// Loads a named archive from the test data directory. A failed open or decode is recorded as a
// non-fatal test failure.
ConfigurationArchive fixtureArchive(const char* name) {
    QFile file(QStringLiteral(GLIDRA_TEST_DATA_DIR "/archives/") + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    auto archive = ConfigurationArchive::decode(file);
    EXPECT_TRUE(archive.ok());
    return archive.value();
}

// Every test shares one ManualClock, so all makeArchive calls within a test stamp the same export
// time and archives compare equal.
class ConfigurationImport : public ::testing::Test {
protected:
    sim::ManualClock clock;
};

TEST_F(ConfigurationImport, ExportedRichConfigurationImportsWhole) {
    sim::SimUserDefaults sourceDefaults;
    ControlSettings source(sourceDefaults);
    makeRich(source);
    const ConfigurationArchive exported = source.makeArchive(clock);
    EXPECT_EQ(exported.exportedAt, QStringLiteral("2026-01-01T00:00:00Z"));
    EXPECT_EQ(exported.appVersion, ConfigurationArchive::currentAppVersion());
    // encoded() returns a result; value() is taken because encoding a settings export must
    // succeed.
    const QByteArray file = exported.encoded().value();

    sim::SimUserDefaults targetDefaults;
    ControlSettings target(targetDefaults);
    const auto archive = ConfigurationArchive::decode(file);
    // On failure, the raw enum name of the decode error appears in the test log.
    ASSERT_TRUE(archive.ok()) << enumRaw(archive.error()).toStdString();
    EXPECT_EQ(archive.value(), exported);
    ASSERT_TRUE(target.importConfiguration(archive.value(), clock).ok());

    // Re-exporting the target gives the source's export, so the import lost nothing the archive
    // holds.
    EXPECT_EQ(target.makeArchive(clock), exported);
    EXPECT_EQ(target.rules(), source.rules());
    // Even the first import, into default settings, stores a backup of the state it replaced.
    EXPECT_TRUE(target.hasConfigurationBackup());
    // And it all survives a restart.
    ControlSettings reloaded(targetDefaults);
    // A second ControlSettings on the same store reads only from storage, so this equality proves
    // that everything imported was written.
    EXPECT_EQ(reloaded.makeArchive(clock), exported);
}

TEST_F(ConfigurationImport, UndoRestoresTheSettingsBeforeTheLastImport) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    const ConfigurationArchive original = settings.makeArchive(clock);

    sim::SimUserDefaults richDefaults;
    ControlSettings rich(richDefaults);
    makeRich(rich);
    const ConfigurationArchive first = rich.makeArchive(clock);
    const ConfigurationArchive second = fixtureArchive("valid-all-fields.json");

    // Counts changes of hasConfigurationBackup. The first import turns it on, the second replaces
    // the backup without changing the flag, and undo turns it off.
    QSignalSpy backupChanges(&settings, &ControlSettings::hasConfigurationBackupChanged);
    ASSERT_TRUE(settings.importConfiguration(first, clock).ok());
    ASSERT_TRUE(settings.importConfiguration(second, clock).ok());
    EXPECT_EQ(backupChanges.count(), 1);

    ASSERT_TRUE(settings.undoLastImport().ok());
    // Undo returns to the state just before the second import, which is the first archive, not the
    // original defaults.
    EXPECT_EQ(settings.makeArchive(clock), first);
    EXPECT_FALSE(settings.hasConfigurationBackup());
    // Undo removes the backup key from storage, not just the in-memory flag.
    EXPECT_FALSE(defaults.value(settings_key::configurationBeforeImport));
    EXPECT_EQ(backupChanges.count(), 2);

    // One level only: the state before the first import is gone.
    const auto again = settings.undoLastImport();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), Error::noBackup);
    // The error also has a localized, user-facing description.
    EXPECT_EQ(localizedDescription(again.error()), QStringLiteral("没有可恢复的导入前配置。"));
    EXPECT_NE(settings.makeArchive(clock), original);
}

TEST_F(ConfigurationImport, UndoBringsBackARuleChangedAfterExport) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    makeRich(settings);
    const ConfigurationArchive exported = settings.makeArchive(clock);

    // This edit after export changes rule 1's action, so the backup must hold the edited state,
    // not the exported one.
    auto rules = settings.rules();
    rules[1].action = GestureAction::missionControl;
    settings.setRules(rules);
    ASSERT_TRUE(settings.importConfiguration(exported, clock).ok());
    // The import overwrote the edit with the exported action.
    EXPECT_EQ(settings.rules()[1].action, GestureAction::openApplication);

    ASSERT_TRUE(settings.undoLastImport().ok());
    // Undo brings back exactly the edited rules, which shows the backup is taken at import time.
    EXPECT_EQ(settings.rules(), rules);
}

TEST_F(ConfigurationImport, RefusedImportChangesNoStoredKey) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    makeRich(settings);
    // An earlier backup must survive a refused import too.
    ASSERT_TRUE(settings.importConfiguration(settings.makeArchive(clock), clock).ok());

    // Each refused case is a copy of a valid minimal archive with one field broken, paired with
    // the error the import must report.
    const ConfigurationArchive valid = fixtureArchive("valid-minimal.json");
    std::vector<std::pair<ConfigurationArchive, Error>> refused;
    auto add = [&](Error error, auto change) {
        ConfigurationArchive archive = valid;
        change(archive);
        refused.emplace_back(archive, error);
    };
    // A wrong format marker makes the whole file invalid.
    add(Error::invalidFile, [](ConfigurationArchive& a) { a.format = QStringLiteral("glidra"); });
    // Any schema version other than the supported one is refused, not read.
    add(Error::unsupportedVersion, [](ConfigurationArchive& a) { a.schemaVersion = 2; });
    // On import a NaN edge width is refused outright, whereas loading a stored NaN falls back to
    // the default.
    add(Error::invalidValues, [](ConfigurationArchive& a) { a.edgeWidth = std::nan(""); });
    // A default-constructed entry with an empty identifier and name, inserted at position 1.
    add(Error::invalidValues,
        [](ConfigurationArchive& a) { a.disabledApplications.emplace(1, DisabledApplication{}); });
    // The duplicated rule shares its id with the original, which the gesture check refuses.
    add(Error::invalidGestures, [](ConfigurationArchive& a) { a.gestures.push_back(a.gestures[0]); });
    // A binding list one entry short is refused as an edges error.
    add(Error::invalidEdges, [](ConfigurationArchive& a) { a.bindings.pop_back(); });
    // A non-split left edge in custom mode with no split bindings.
    add(Error::invalidEdges, [](ConfigurationArchive& a) {
        a.edges[QStringLiteral("left")] = EdgeConfiguration{false, EdgeControlMode::custom, std::nullopt};
    });

    // The snapshot and the live export are taken after the successful import above, so they
    // include its backup; a refused import must not replace that backup.
    const auto before = storedValues(defaults);
    const ConfigurationArchive live = settings.makeArchive(clock);
    QSignalSpy rulesChanged(&settings, &ControlSettings::rulesChanged);
    // Clearing the log leaves only writes and removals made by the refused imports.
    defaults.clearLog();
    for (const auto& [archive, error] : refused) {
        const auto result = settings.importConfiguration(archive, clock);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), error);
    }
    // No refused import writes anything, not even the backup key. The joined key names explain a
    // failure.
    EXPECT_TRUE(defaults.writtenKeys().isEmpty()) << defaults.writtenKeys().join(u' ').toStdString();
    EXPECT_TRUE(defaults.removedKeys().isEmpty());
    EXPECT_EQ(storedValues(defaults), before);
    EXPECT_EQ(settings.makeArchive(clock), live);
    EXPECT_EQ(rulesChanged.count(), 0);
}

TEST_F(ConfigurationImport, CurrentSettingsThatFailTheChecksBlockEveryImport) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    // Two custom rectangles with no common area. setRules stores such a rule as it is, although
    // loading would set it aside.
    GestureRule apart = makeRule(Kind::tap, 1, GestureAction::missionControl);
    apart.region = GestureRegion::custom;
    apart.customRegions = std::vector{rect(0, 0, 0.3f, 1), rect(0.7f, 0, 1, 1)};
    settings.setRules({apart});
    defaults.clearLog();

    // The incoming archive is valid. Import still fails with invalidGestures because the current
    // rules are checked as well.
    const auto result = settings.importConfiguration(fixtureArchive("valid-minimal.json"), clock);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Error::invalidGestures);
    EXPECT_TRUE(defaults.writtenKeys().isEmpty());
    // No backup is taken of a state that fails the checks.
    EXPECT_FALSE(settings.hasConfigurationBackup());
    EXPECT_EQ(settings.rules(), std::vector{apart});
}

TEST_F(ConfigurationImport, AbsentOptionalFieldsKeepTheirValues) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    makeRich(settings);
    defaults.clearLog();

    // The minimal archive omits the optional fields checked below, so they keep the values
    // makeRich gave them.
    ConfigurationArchive archive = fixtureArchive("valid-minimal.json");
    ASSERT_TRUE(settings.importConfiguration(archive, clock).ok());
    EXPECT_EQ(settings.disabledApplications().size(), 2u);
    EXPECT_FALSE(settings.showOperationHints());
    EXPECT_EQ(settings.operationHintPosition(), HUDPosition::menuBarIcon);
    EXPECT_TRUE(settings.locksPointerDuringEdgeAdjustments());
    // Kept, but written again.
    EXPECT_TRUE(defaults.writtenKeys().contains(settings_key::disabledApplications));
    EXPECT_TRUE(defaults.writtenKeys().contains(settings_key::showOperationHints));

    // An explicitly empty list counts as present, not absent, so it replaces the two disabled
    // applications.
    archive.disabledApplications = std::vector<DisabledApplication>{};
    ASSERT_TRUE(settings.importConfiguration(archive, clock).ok());
    EXPECT_TRUE(settings.disabledApplications().empty());
}

TEST_F(ConfigurationImport, AppliedRulesAreMigratedAndNormalisedAndBindingOrderKeptUntilReload) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    ConfigurationArchive archive = fixtureArchive("valid-minimal.json");
    archive.gestures[0].region = GestureRegion::custom;
    // These rectangles overlap in x 0.4 to 0.6 over the full height. Import stores that
    // intersection as the single customRegion and drops the list.
    archive.gestures[0].customRegions = std::vector{rect(0, 0, 0.6f, 1), rect(0.4f, 0, 1, 1)};
    // The reversed binding order is kept in memory after import.
    std::reverse(archive.bindings.begin(), archive.bindings.end());
    // An older Finder quick-look rule is brought up to date as on loading.
    GestureRule quickLook = makeRule(Kind::forcePress, 1, GestureAction::quickLook);
    quickLook.appBundleID = QStringLiteral("com.apple.finder");
    archive.gestures.push_back(quickLook);

    ASSERT_TRUE(settings.importConfiguration(archive, clock).ok());
    EXPECT_EQ(settings.rules()[0].customRegion, rect(0.4f, 0, 0.6f, 1));
    EXPECT_FALSE(settings.rules()[0].customRegions);
    ASSERT_EQ(settings.rules().size(), 2u);
    // Migration turns the force-press rule into a three-finger tap.
    EXPECT_EQ(settings.rules()[1].gesture.kind, Kind::tap);
    EXPECT_EQ(settings.rules()[1].gesture.fingers, 3);
    EXPECT_EQ(settings.bindings(), archive.bindings);

    ControlSettings reloaded(defaults);
    // A fresh load places bindings by trigger, so the reversed order does not survive a reload.
    EXPECT_EQ(reloaded.bindings(), GestureBinding::defaultBindings());
}

TEST_F(ConfigurationImport, UndoWithoutAReadableBackup) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    ASSERT_TRUE(settings.importConfiguration(fixtureArchive("valid-all-fields.json"), clock).ok());
    // Exported after the import, to show that a failed undo leaves the imported state in place.
    const ConfigurationArchive imported = settings.makeArchive(clock);

    // Removed from outside: nothing to undo, and the flag stays as it was.
    const QJsonObject backup = defaults.json(settings_key::configurationBeforeImport)->toObject();
    defaults.removeValue(settings_key::configurationBeforeImport);
    EXPECT_EQ(settings.undoLastImport().error(), Error::noBackup);
    // hasConfigurationBackup is held in memory; removing the key behind the settings' back does
    // not update it.
    EXPECT_TRUE(settings.hasConfigurationBackup());

    // A damaged backup is reported and kept; nothing is applied.
    QJsonObject damaged = backup;
    // An unsupported schema version inside the backup makes undo fail with that same error.
    damaged.insert(u"schemaVersion", 9);
    defaults.setValue(settings_key::configurationBeforeImport, QJsonValue(damaged));
    EXPECT_EQ(settings.undoLastImport().error(), Error::unsupportedVersion);
    // The damaged backup is left in storage unchanged.
    EXPECT_EQ(defaults.json(settings_key::configurationBeforeImport), QJsonValue(damaged));
    EXPECT_EQ(settings.makeArchive(clock), imported);
}

TEST_F(ConfigurationImport, AnImportWhoseBackupCannotBeSavedFailsAndChangesNothing) {
    // Runs once without a backup, and once with a backup from an earlier self-import, which must
    // survive the failed import.
    for (const bool earlierBackup : {false, true}) {
        SCOPED_TRACE(earlierBackup);
        sim::SimUserDefaults defaults;
        ControlSettings settings(defaults);
        makeRich(settings);
        if (earlierBackup) {
            ASSERT_TRUE(settings.importConfiguration(settings.makeArchive(clock), clock).ok());
        }
        const auto before = storedValues(defaults);
        const ConfigurationArchive live = settings.makeArchive(clock);
        QSignalSpy rulesChanged(&settings, &ControlSettings::rulesChanged);

        // Every write now fails with this message, so saving the backup is the first thing to
        // fail.
        defaults.setFailsWrites(true, QStringLiteral("No space left on device"));
        const auto result = settings.importConfiguration(fixtureArchive("valid-all-fields.json"), clock);
        ASSERT_FALSE(result.ok());
        // notSaved carries the store's own message.
        EXPECT_EQ(result.error(),
                  ConfigurationTransferError(Error::notSaved, QStringLiteral("No space left on device")));
        EXPECT_EQ(localizedDescription(result.error()), QStringLiteral("无法保存设置：No space left on device"));
        EXPECT_EQ(storedValues(defaults), before);
        EXPECT_EQ(settings.makeArchive(clock), live);
        EXPECT_EQ(settings.hasConfigurationBackup(), earlierBackup);
        EXPECT_EQ(rulesChanged.count(), 0);
        // Even after the store restarts, storage still equals the snapshot taken before the
        // import.
        defaults.restart();
        EXPECT_EQ(storedValues(defaults), before);
    }
}

TEST_F(ConfigurationImport, SettingsNotSavedByTheApplyAreReportedAndTheBackupTakesThemBack) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    makeRich(settings);
    const ConfigurationArchive original = settings.makeArchive(clock);
    // The disk fills up once the backup is saved.
    QObject::connect(&settings, &ControlSettings::hasConfigurationBackupChanged, &settings,
                     [&defaults] { defaults.setFailsWrites(true, QStringLiteral("Input/output error")); });

    // Saving the backup succeeds and emits hasConfigurationBackupChanged. The handler connected
    // above then makes every later write of the applied settings fail.
    const ConfigurationArchive archive = fixtureArchive("valid-all-fields.json");
    const auto result = settings.importConfiguration(archive, clock);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), ConfigurationTransferError(Error::notSaved, QStringLiteral("Input/output error")));
    // Applied all the same.
    EXPECT_NE(settings.makeArchive(clock), original);
    EXPECT_EQ(settings.bindings(), archive.bindings);
    // lastWriteFailure keeps the store's message for the failed writes.
    EXPECT_EQ(settings.lastWriteFailure(), QStringLiteral("Input/output error"));

    // After a restart the import was never saved, and the backup is there.
    defaults.setFailsWrites(false);
    defaults.restart();
    ControlSettings restarted(defaults);
    // After a restart the store holds the original settings plus the backup, because only the
    // backup was written.
    EXPECT_EQ(restarted.makeArchive(clock), original);
    EXPECT_TRUE(restarted.hasConfigurationBackup());
    ASSERT_TRUE(restarted.undoLastImport().ok());
    // Undo then applies the backup, which is the original state.
    EXPECT_EQ(restarted.makeArchive(clock), original);
}

TEST_F(ConfigurationImport, AnUndoThatCannotBeSavedKeepsTheBackup) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    makeRich(settings);
    const ConfigurationArchive original = settings.makeArchive(clock);
    ASSERT_TRUE(settings.importConfiguration(fixtureArchive("valid-all-fields.json"), clock).ok());
    // The stored backup JSON is captured to check that a failed undo leaves it as it was.
    const auto backup = defaults.json(settings_key::configurationBeforeImport);
    ASSERT_TRUE(backup);

    defaults.setFailsWrites(true, QStringLiteral("Read-only file system"));
    // Undo cannot write the restored settings, so it fails and keeps both the backup key and the
    // flag.
    const auto failed = settings.undoLastImport();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(localizedDescription(failed.error()), QStringLiteral("无法保存设置：Read-only file system"));
    EXPECT_TRUE(settings.hasConfigurationBackup());
    EXPECT_EQ(defaults.json(settings_key::configurationBeforeImport), backup);

    defaults.setFailsWrites(false);
    // With writes working again, the same backup can still be undone.
    ASSERT_TRUE(settings.undoLastImport().ok());
    EXPECT_EQ(settings.makeArchive(clock), original);
    EXPECT_FALSE(settings.hasConfigurationBackup());
    defaults.restart();
    // A new ControlSettings on the restarted store confirms that the undo was persisted.
    EXPECT_EQ(ControlSettings(defaults).makeArchive(clock), original);
}

}  // namespace
}  // namespace glidra
