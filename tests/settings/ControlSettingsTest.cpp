/*
 * Tests ControlSettings, which loads every setting from a user-defaults store when constructed and
 * writes each one back under its own settings key. Most tests use sim::SimUserDefaults, whose
 * writtenKeys, setFailsWrites and restart let them count writes, force failures and reload. The
 * file tests use linux_platform::JsonFileUserDefaults in a QTemporaryDir to check what actually
 * lands in settings.json. Properties are driven generically through Qt's meta-object system from
 * the propertyCases table, so the write, failure and restart tests all cover the same properties.
 * A fresh ControlSettings built on the same store is how each test checks whether a value was
 * persisted.
 */
#include "settings/ControlSettings.h"

#include "platform/linux/JsonFileUserDefaults.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUserDefaults.h"
#include "settings/SettingsKeys.h"
#include "support/DecimalCommaLocale.h"
#include "support/FilePermissionsEnforced.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace glidra {
namespace {

// Returns a fully specified rule with a fixed app id; tests copy it and change one field, such as
// region, to get related rules that compare unequal.
GestureRule swipeUpRule() {
    GestureRule rule;
    rule.gesture = GestureDescriptor{GestureDescriptor::Kind::swipe, 4, GestureDescriptor::Direction::up, 1};
    rule.action = GestureAction::missionControl;
    rule.region = GestureRegion::top;
    rule.appBundleID = QStringLiteral("com.example.Editor");
    return rule;
}

// Default bindings with the first binding's action and slide distance changed; the property test
// asserts that this differs from what a fresh store loads.
std::vector<GestureBinding> bindingsWithLeftUpVolume() {
    auto bindings = GestureBinding::defaultBindings();
    bindings[0].action = GestureAction::volumeUp;
    bindings[0].slideDistance = SlideDistance{30};
    return bindings;
}

// A map holding only a left edge, split in custom mode, with the first two default bindings in
// swapped order.
EdgeConfigurationMap splitCustomLeft() {
    EdgeConfiguration left;
    left.isSplit = true;
    left.mergedMode = EdgeControlMode::custom;
    left.splitBindings =
        std::vector<GestureBinding>{GestureBinding::defaultBindings()[1], GestureBinding::defaultBindings()[0]};
    return {{QStringLiteral("left"), left}};
}

// One value per property that differs from what an empty store loads, with
// what its key then holds (nothing for the JSON keys, whose JSON is checked
// by loading it back).
struct PropertyCase {
    // Qt property name, looked up through the meta-object; an unknown name fails the validity
    // assertion rather than being skipped.
    const char* property;
    // Must differ from what a fresh ControlSettings reads, or the notify count of one could not be
    // observed.
    QVariant changed;
    QLatin1StringView key;
    // The exact stored value for scalar keys, where enums are stored by name. It is nullopt for
    // list and map keys, where only the QJsonValue alternative is checked.
    std::optional<DefaultsValue> stored;
};

// The generic tests iterate this table, so a property without a row here is not covered by them.
std::vector<PropertyCase> propertyCases() {
    namespace key = settings_key;
    return {
        {"recognitionLevel", QVariant::fromValue(GestureRecognitionLevel::deliberate), key::recognitionLevel,
         DefaultsValue(QStringLiteral("deliberate"))},
        {"disabledApplications",
         QVariant::fromValue(
             std::vector<DisabledApplication>{{QStringLiteral("com.example.Game"), QStringLiteral("Game")}}),
         key::disabledApplications, std::nullopt},
        {"edgeConfigurations", QVariant::fromValue(splitCustomLeft()), key::edgeConfigurations, std::nullopt},
        {"rules", QVariant::fromValue(std::vector<GestureRule>{swipeUpRule()}), key::rules, std::nullopt},
        {"bindings", QVariant::fromValue(bindingsWithLeftUpVolume()), key::bindings, std::nullopt},
        {"forcePressLevel", QVariant::fromValue(ForcePressLevel::firm), key::forcePressLevel,
         DefaultsValue(QStringLiteral("firm"))},
        {"typingProtectionEnabled", QVariant(false), key::typingProtectionEnabled, DefaultsValue(false)},
        {"operationHintPosition", QVariant::fromValue(HUDPosition::topRight), key::operationHintPosition,
         DefaultsValue(QStringLiteral("topRight"))},
        {"showOperationHints", QVariant(false), key::showOperationHints, DefaultsValue(false)},
        {"sensitivity", QVariant(2.25), key::sensitivity, DefaultsValue(2.25)},
        {"edgeWidth", QVariant(0.12), key::edgeWidth, DefaultsValue(0.12)},
        {"locksPointerDuringEdgeAdjustments", QVariant(true), key::locksPointerDuringEdgeAdjustments,
         DefaultsValue(true)},
        {"restoreEnabled", QVariant(true), key::restoreEnabled, DefaultsValue(true)},
    };
}

// indexOfProperty gives -1 for an unknown name, and property(-1) gives an invalid QMetaProperty,
// which callers assert against.
QMetaProperty metaProperty(const ControlSettings& settings, const char* name) {
    const QMetaObject* meta = settings.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

QVariantMap propertyValues(const ControlSettings& settings) {
    QVariantMap values;
    const QMetaObject* meta = settings.metaObject();
    // Starting at propertyOffset snapshots only properties declared by ControlSettings itself,
    // leaving out inherited ones such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        values.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&settings));
    }
    return values;
}

TEST(ControlSettings, EveryPropertyWritesItsKeyOnEveryAssignmentAndNotifiesOnlyOnChange) {
    for (const PropertyCase& c : propertyCases()) {
        SCOPED_TRACE(c.property);
        // A fresh store and settings object per case, so writtenKeys and the spy start empty for
        // each property.
        sim::SimUserDefaults defaults;
        ControlSettings settings(defaults);
        const QMetaProperty property = metaProperty(settings, c.property);
        ASSERT_TRUE(property.isValid());
        ASSERT_TRUE(property.hasNotifySignal());
        ASSERT_NE(property.read(&settings), c.changed) << "the case must change the loaded value";
        const QVariantMap before = propertyValues(settings);
        QSignalSpy notified(&settings, property.notifySignal());

        ASSERT_TRUE(property.write(&settings, c.changed));
        EXPECT_EQ(property.read(&settings), c.changed);
        EXPECT_EQ(notified.count(), 1);
        // Exactly one key is written, and it is this property's own, even for the list and map
        // properties.
        EXPECT_EQ(defaults.writtenKeys(), QStringList{c.key});
        const auto stored = defaults.value(c.key);
        ASSERT_TRUE(stored.has_value());
        if (c.stored) {
            EXPECT_EQ(*stored, *c.stored);
        } else {
            // List-like keys are stored as structured JSON, not as a string or bytes. Their
            // content is checked by the reload at the end of the loop.
            EXPECT_TRUE(std::holds_alternative<QJsonValue>(*stored));
        }

        // The same value again: written again, nobody told.
        ASSERT_TRUE(property.write(&settings, c.changed));
        EXPECT_EQ(notified.count(), 1);
        EXPECT_EQ(defaults.writtenKeys(), (QStringList{c.key, c.key}));

        // Only the one property moved.
        QVariantMap after = propertyValues(settings);
        // Puts this property's old value back into the new snapshot; if any other property had
        // also moved, the maps would still differ.
        after.insert(QString::fromLatin1(c.property), before.value(QString::fromLatin1(c.property)));
        EXPECT_TRUE(after == before);

        // A second object on the same store loads from it, proving the stored form decodes back to
        // the written value.
        ControlSettings reloaded(defaults);
        EXPECT_EQ(property.read(&reloaded), c.changed);
    }
}

// Setters apply no range limits. Sensitivity 7 and edge width 0.001 are held and stored as given,
// and a binding list shorter than the defaults is accepted as is.
TEST(ControlSettings, SettersStoreWhatTheyAreGivenUnclamped) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    settings.setSensitivity(7);
    settings.setEdgeWidth(0.001);
    EXPECT_EQ(settings.sensitivity(), 7.0);
    EXPECT_EQ(settings.edgeWidth(), 0.001);
    EXPECT_EQ(defaults.value(settings_key::sensitivity), DefaultsValue(7.0));
    EXPECT_EQ(defaults.value(settings_key::edgeWidth), DefaultsValue(0.001));

    // One binding fewer than the defaults.
    std::vector<GestureBinding> fifteen = GestureBinding::defaultBindings();
    fifteen.pop_back();
    settings.setBindings(fifteen);
    EXPECT_EQ(settings.bindings(), fifteen);
}

// Two identical NaN assignments each notify: a NaN is never treated as equal to the value already
// held.
TEST(ControlSettings, ANaNSensitivityCountsAsAChangeEveryTime) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    QSignalSpy sensitivity(&settings, &ControlSettings::sensitivityChanged);
    QSignalSpy edgeWidth(&settings, &ControlSettings::edgeWidthChanged);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    settings.setSensitivity(nan);
    settings.setSensitivity(nan);
    settings.setEdgeWidth(nan);
    settings.setEdgeWidth(nan);
    EXPECT_EQ(sensitivity.count(), 2);
    EXPECT_EQ(edgeWidth.count(), 2);
}

// setRules checks each rule's custom region coordinates; a rule with an infinite or NaN coordinate
// is refused, and the rest of the list still goes through.
TEST(ControlSettings, ARuleJsonCannotHoldIsRefusedAndTheOthersAreSaved) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    const GestureRule kept = swipeUpRule();
    GestureRule edited = swipeUpRule();
    edited.region = GestureRegion::custom;
    edited.customRegion = NormalizedRegionRect{0.25f, 0, 0.75f, 1};
    settings.setRules({kept, edited});

    // An edit of the stored rule `edited`: same rule, but maxX is now infinite.
    GestureRule infinite = edited;
    infinite.customRegion->maxX = std::numeric_limits<float>::infinity();
    // A new rule whose customRegions list holds a NaN.
    GestureRule notANumber = swipeUpRule();
    notANumber.region = GestureRegion::custom;
    notANumber.customRegions = std::vector{NormalizedRegionRect{0, std::nanf(""), 1, 1}};
    const GestureRule added = swipeUpRule();
    QSignalSpy failure(&settings, &ControlSettings::lastWriteFailureChanged);
    settings.setRules({kept, infinite, notANumber, added});

    // The broken edit leaves its rule as it was, the broken addition is not
    // made, and the rest is stored and saved.
    EXPECT_EQ(settings.rules(), (std::vector{kept, edited, added}));
    // Refusing a rule records a failure message even though the store write itself succeeded.
    EXPECT_EQ(settings.lastWriteFailure(), QStringLiteral("规则的触发区域坐标无效。"));
    EXPECT_EQ(failure.count(), 1);
    // A settings object built after restart reads the same filtered list, so the refused rules
    // never reached the store.
    defaults.restart();
    EXPECT_EQ(ControlSettings(defaults).rules(), settings.rules());

    // A later save with only valid rules clears the failure message.
    settings.saveRules();
    EXPECT_TRUE(settings.lastWriteFailure().isEmpty());
}

TEST(ControlSettings, AFailedWriteIsVisibleUntilAWriteSucceeds) {
    for (const PropertyCase& c : propertyCases()) {
        SCOPED_TRACE(c.property);
        sim::SimUserDefaults defaults;
        ControlSettings settings(defaults);
        const QMetaProperty property = metaProperty(settings, c.property);
        const QVariant loaded = property.read(&settings);
        QSignalSpy failure(&settings, &ControlSettings::lastWriteFailureChanged);

        // From here every write fails with this message, but the setter still takes the value in
        // memory.
        defaults.setFailsWrites(true, QStringLiteral("Disk quota exceeded"));
        ASSERT_TRUE(property.write(&settings, c.changed));
        EXPECT_EQ(property.read(&settings), c.changed);  // held all the same
        EXPECT_EQ(settings.lastWriteFailure(), QStringLiteral("Disk quota exceeded"));
        EXPECT_EQ(failure.count(), 1);
        // After a restart the store holds the value loaded before, because the failed write stored
        // nothing.
        defaults.restart();
        const ControlSettings unsaved(defaults);
        EXPECT_EQ(property.read(&unsaved), loaded);

        // The next write that succeeds saves it, and the failure is over.
        defaults.setFailsWrites(false);
        // Writing the same value again is still a write, which is what lets it reach the store
        // now. The failure signal fires a second time as the message clears.
        ASSERT_TRUE(property.write(&settings, c.changed));
        EXPECT_TRUE(settings.lastWriteFailure().isEmpty());
        EXPECT_EQ(failure.count(), 2);
        defaults.restart();
        const ControlSettings saved(defaults);
        EXPECT_EQ(property.read(&saved), c.changed);
    }
}

// saveRules and saveDisabledApplications write the current lists, empty here, as JSON arrays in
// call order, and emit no change signal.
TEST(ControlSettings, SaveWritesTheCurrentListWithoutNotifying) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    QSignalSpy rules(&settings, &ControlSettings::rulesChanged);
    QSignalSpy applications(&settings, &ControlSettings::disabledApplicationsChanged);
    settings.saveRules();
    settings.saveDisabledApplications();
    EXPECT_EQ(defaults.writtenKeys(), (QStringList{settings_key::rules, settings_key::disabledApplications}));
    EXPECT_EQ(defaults.value(settings_key::rules), DefaultsValue(QJsonValue(QJsonArray())));
    EXPECT_EQ(defaults.value(settings_key::disabledApplications), DefaultsValue(QJsonValue(QJsonArray())));
    EXPECT_EQ(rules.count(), 0);
    EXPECT_EQ(applications.count(), 0);
}

// The backup flag lives in memory only: it notifies on change like the other properties but writes
// no key.
TEST(ControlSettings, TheBackupFlagNotifiesOnChangeAndIsNeverWritten) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    QSignalSpy changed(&settings, &ControlSettings::hasConfigurationBackupChanged);
    settings.setHasConfigurationBackup(true);
    settings.setHasConfigurationBackup(true);
    EXPECT_TRUE(settings.hasConfigurationBackup());
    EXPECT_EQ(changed.count(), 1);
    settings.setHasConfigurationBackup(false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(defaults.writtenKeys().isEmpty());
}

TEST(ControlSettings, EverySettingSurvivesARestartThroughTheSettingsFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The Glidra folder is not created here, so the store's first write must create it for the
    // reload to find anything.
    const QString path = folder.filePath(QStringLiteral("Glidra/settings.json"));
    const auto cases = propertyCases();
    {
        linux_platform::JsonFileUserDefaults defaults(path);
        ControlSettings settings(defaults);
        for (const PropertyCase& c : cases) ASSERT_TRUE(metaProperty(settings, c.property).write(&settings, c.changed));
    }

    linux_platform::JsonFileUserDefaults defaults(path);
    // A file written cleanly is neither set aside nor reported as holding unreadable keys.
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    EXPECT_TRUE(defaults.findings().unreadableKeys.isEmpty());
    ControlSettings reloaded(defaults);
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(metaProperty(reloaded, c.property).read(&reloaded), c.changed);
        const auto stored = defaults.value(c.key);
        ASSERT_TRUE(stored.has_value());
        if (c.stored) {
            EXPECT_EQ(*stored, *c.stored);  // kinds survive the file
        } else {
            EXPECT_TRUE(std::holds_alternative<QJsonValue>(*stored));
        }
    }

    // The file holds the rules as JSON a person reads: no second document
    // inside a string.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    // A JSON-backed key is kept as an object whose json member holds the value itself.
    const QJsonValue rules = document.value(settings_key::rules).toObject().value(u"json");
    ASSERT_TRUE(rules.isArray());
    EXPECT_EQ(rules.toArray().at(0).toObject().value(u"action").toString(), QStringLiteral("missionControl"));
    // No JSON-backed key may carry a data member, the base64 form that the rewrite test also rules
    // out.
    for (const QLatin1StringView key : settings_key::json) {
        EXPECT_FALSE(document.value(key).toObject().contains(u"data")) << QString(key).toStdString();
    }
}

// Reads a fixture from the test data folder. A missing file fails the current test and returns an
// empty array, so later comparisons fail too.
QByteArray dataFile(const QString& name) {
    QFile file(QStringLiteral(GLIDRA_TEST_DATA_DIR "/settings/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A settings file the previous version wrote (its lists as base64 data, two
// pinch rules with one and nine fingers among them) loads to what that
// version loaded from it, but for the two pinches, which are set aside and
// told. It is rewritten once as JSON, the file as it was kept beside it.
TEST(ControlSettings, AnEarlierVersionsSettingsFileLoadsTheSameAndIsRewrittenOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Glidra/settings.json"));
    // The folder is made by hand because the fixture is copied in directly, not through the store.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Glidra"))));
    const QByteArray earlier = dataFile(QStringLiteral("earlier-version.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    // The decoded state the fixture must load to, kept as plain JSON so comparisons go through
    // json::encode.
    const QJsonObject loaded =
        QJsonDocument::fromJson(dataFile(QStringLiteral("earlier-version-as-loaded.json"))).object();
    // Picks, by id prefix, the two rules that loading refuses.
    const auto refused = [](const QJsonValue& rule) {
        const QString id = rule.toObject().value(u"id").toString();
        return id.startsWith(u"33333333") || id.startsWith(u"44444444");
    };
    QJsonArray expectedRules;
    QJsonArray expectedAside;
    // Splits the expected rules into those that load and those set aside, each keeping fixture
    // order.
    for (const QJsonValue& rule : loaded.value(u"rules").toArray())
        (refused(rule) ? expectedAside : expectedRules).append(rule);
    // Guards the fixture itself: exactly two rules must be refused.
    ASSERT_EQ(expectedAside.size(), 2);

    {
        linux_platform::JsonFileUserDefaults defaults(path);
        const ControlSettings settings(defaults);
        EXPECT_EQ(json::encode(settings.rules()), QJsonValue(expectedRules));
        EXPECT_EQ(json::encode(settings.bindings()), loaded.value(u"bindings"));
        EXPECT_EQ(ControlSettings::encodeEdgeConfigurations(settings.edgeConfigurations()), loaded.value(u"edges"));
        EXPECT_EQ(json::encode(settings.disabledApplications()), loaded.value(u"disabledApplications"));
        EXPECT_EQ(settings.sensitivity(), 2.25);
        // The notice names the settings file and the number of rules set aside.
        EXPECT_EQ(settings.unreadableNotice(),
                  QStringLiteral("设置文件 %1 中有 2 项设置未能使用，现不生效，已原样保留在该文件的 "
                                 "freeformRulesUnreadable 中；改正后移回原处即可生效。")
                      .arg(path));
        // The refused rules are kept verbatim under the unreadable-copy key derived from the rules
        // key.
        EXPECT_EQ(defaults.json(settings_key::unreadableCopy(settings_key::rules)), QJsonValue(expectedAside));
    }

    // As it was, for the earlier version; and no base64 left in the file.
    QFile copy(path + QStringLiteral(".old-format"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), earlier);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rewritten = file.readAll();
    // Checks the raw bytes, so a data member nested at any depth would fail.
    EXPECT_FALSE(rewritten.contains("\"data\"")) << rewritten.toStdString();

    // Once: a second start writes nothing and copies nothing.
    {
        linux_platform::JsonFileUserDefaults defaults(path);
        const ControlSettings again(defaults);
        EXPECT_EQ(json::encode(again.rules()), QJsonValue(expectedRules));
    }
    // The still-open handle reads from the start again; unchanged bytes show the second load did
    // not rewrite the file.
    file.seek(0);
    EXPECT_EQ(file.readAll(), rewritten);
    // A second copy would take a -2 suffix, so its absence shows no further copy was made.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".old-format-2")));
}

TEST(ControlSettings, NumbersSurviveTheFileAndAnExportInADecimalCommaLocale) {
    test::DecimalCommaLocale locale;
    // Skips when the decimal-comma locale cannot be set, instead of passing without testing it.
    if (!locale.isActive()) GTEST_SKIP() << locale.unavailableReason().toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Glidra/settings.json"));
    GestureRule rule = swipeUpRule();
    rule.region = GestureRegion::custom;
    // Values such as 0.3 and 0.9 are not exact binary fractions, so this also checks that float
    // coordinates come back equal after a text round trip.
    rule.customRegion = NormalizedRegionRect{0.25f, 0.3f, 0.75f, 0.9f};
    {
        linux_platform::JsonFileUserDefaults defaults(path);
        ControlSettings settings(defaults);
        settings.setRules({rule});
        settings.setSensitivity(2.25);
        settings.setEdgeWidth(0.125);
    }

    linux_platform::JsonFileUserDefaults defaults(path);
    ControlSettings reloaded(defaults);
    ASSERT_EQ(reloaded.rules().size(), 1u);
    EXPECT_EQ(reloaded.rules()[0], rule);
    EXPECT_EQ(reloaded.sensitivity(), 2.25);
    EXPECT_EQ(reloaded.edgeWidth(), 0.125);

    sim::ManualClock clock;
    // Export through makeArchive with a manual clock, so the encoding does not depend on the real
    // time.
    const auto encoded = reloaded.makeArchive(clock).encoded();
    ASSERT_TRUE(encoded.ok());
    const QByteArray exported = encoded.value();
    // A locale-aware formatter would write 0,25; the export must use a dot.
    EXPECT_TRUE(exported.contains("\"minX\": 0.25")) << exported.toStdString();
    // Decoding the export must return the same rules and edge width.
    const auto imported = ConfigurationArchive::decode(exported);
    ASSERT_TRUE(imported.ok());
    EXPECT_EQ(imported->gestures, reloaded.rules());
    EXPECT_EQ(imported->edgeWidth, 0.125);
}

TEST(ControlSettings, ASettingsFileThatCannotBeReadIsLeftAloneAndSaysWhy) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settings.json"));
    const QByteArray contents = R"({"restoreEnabled": {"bool": true}, "sensitivity": {"double": 2.5}})";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // Clears every permission bit so opening the file for reading fails.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    test::FilePermissionsEnforced enforced;
    // Where the permission bits do not stop a read, the premise fails and the test skips.
    if (QFile file(path); file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "file permissions do not hold here";

    linux_platform::JsonFileUserDefaults defaults(path);
    ControlSettings settings(defaults);
    // Nothing from the file loads: restoreEnabled and sensitivity stay at the empty-store values
    // false and 1.5, not the file's true and 2.5.
    EXPECT_FALSE(settings.restoreEnabled());
    EXPECT_EQ(settings.sensitivity(), 1.5);
    EXPECT_TRUE(settings.lastWriteFailure().contains(path)) << settings.lastWriteFailure().toStdString();
    // The settings surface the store's own failure text, which names the file.
    EXPECT_EQ(settings.lastWriteFailure(), defaults.failure());

    // Changes live in memory only; the user's file is neither moved nor
    // replaced.
    settings.setSensitivity(2.0);
    EXPECT_EQ(settings.sensitivity(), 2.0);
    EXPECT_FALSE(settings.lastWriteFailure().isEmpty());
    // The unreadable file is not set aside, and no other file appears beside it.
    EXPECT_TRUE(defaults.setAsidePath().isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.json")});
    // Read permission is restored only so the bytes can be compared with what was written.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), contents);
}

}  // namespace
}  // namespace glidra
