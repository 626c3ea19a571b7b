/*
 * Tests how ControlSettings reads each key from the store at construction and on reload. Typed
 * values load or fall back to defaults, and lists are read entry by entry. Entries it cannot use
 * are moved into that key's unreadable copy key and reported in a single user notice. Each test
 * preloads a SimUserDefaults, constructs settings, then checks the loaded values together with the
 * store's log of written and removed keys, its write count and its copies. Older stores hold lists
 * as raw JSON bytes; these are rewritten as JSON in one write after the store keeps a copy.
 * Findings from the store itself, such as a damaged document or lists past its length limit, feed
 * the same notice, which is told until it is shown or dismissed.
 */
#include "settings/ControlSettings.h"

#include "gestures/GestureRuleValidator.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUserDefaults.h"
#include "settings/SettingsKeys.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <limits>

namespace glidra {
namespace {

namespace key = settings_key;

// A list as an earlier version stored it: the JSON's bytes as data.
QByteArray compact(const QJsonValue& json) {
    // An array serializes as an array; any other value is treated as an object, so a non-object
    // becomes an empty object.
    return json.isArray() ? QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact)
                          : QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
}

// A list as it is stored now: JSON.
QJsonValue jsonOf(const char* text) {
    // Text that does not parse gives a null document, whose object() is empty.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}
// Wraps a JSON value, or JSON text through jsonOf, as a DefaultsValue, so load cases read like
// what is stored.
DefaultsValue stored(const QJsonValue& json) { return json; }
DefaultsValue stored(const char* text) { return jsonOf(text); }

// A four-finger upward swipe mapped to missionControl, the plainest rule this version reads and
// the validator accepts.
GestureRule missionControlRule() {
    GestureRule rule;
    rule.gesture = GestureDescriptor{GestureDescriptor::Kind::swipe, 4, GestureDescriptor::Direction::up, 1};
    rule.action = GestureAction::missionControl;
    return rule;
}

// Two rules this version reads and one from a newer version, whose action it
// does not know.
QJsonArray rulesWithAFutureAction() {
    QJsonObject future = missionControlRule().toJson().toObject();
    future.insert(u"action", QStringLiteral("summonTheMoon"));
    return QJsonArray{missionControlRule().toJson(), future, missionControlRule().toJson()};
}

// The same around a rule whose rectangle has lost a coordinate, as JSON
// writes a number it cannot hold.
QJsonArray rulesWithANullCoordinate() {
    GestureRule damaged = missionControlRule();
    damaged.region = GestureRegion::custom;
    damaged.customRegion = NormalizedRegionRect{0.25f, 0, 1, 1};
    QJsonObject json = damaged.toJson().toObject();
    QJsonObject region = json.value(u"customRegion").toObject();
    // Only the region object is altered and reinserted, so the rest of the rule stays valid for
    // this version.
    region.insert(u"minX", QJsonValue::Null);
    json.insert(u"customRegion", region);
    return QJsonArray{missionControlRule().toJson(), json, missionControlRule().toJson()};
}

// Both fixtures above hold two rules this version reads.
void expectTheTwoReadableRules(const ControlSettings& settings) {
    // ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(settings.rules().size(), 2u);
    for (const GestureRule& rule : settings.rules()) EXPECT_EQ(rule.action, GestureAction::missionControl);
}

// Used as stored doubles to show that non-finite numbers fall back rather than clamp.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Equal stored values, a NaN counting as equal to a NaN.
bool sameStored(const std::optional<DefaultsValue>& a, const DefaultsValue& b) {
    // A missing stored value never matches.
    if (!a) return false;
    const auto* x = std::get_if<double>(&*a);
    const auto* y = std::get_if<double>(&b);
    // Two doubles also count as equal when both are NaN, since NaN != NaN would fail every NaN
    // case. Other variant types compare with ==.
    if (x && y) return *x == *y || (std::isnan(*x) && std::isnan(*y));
    return *a == b;
}

// One stored value of one key, what it loads as, and which keys loading
// writes and removes: a list that loses entries is written without them,
// after its copy key took them; a value that is no list is moved whole.
struct LoadCase {
    // Appears in SCOPED_TRACE so a failing case can be identified.
    const char* name;
    // The only key preloaded for the case.
    QLatin1StringView key;
    // The raw value as it would sit in the store, of whatever variant type the case tests.
    DefaultsValue stored;
    std::function<void(const ControlSettings&)> expect;
    // The exact keys the load writes, compared as an ordered list.
    QStringList written;
    // Keys the load removes; empty unless the value was moved whole.
    QStringList removed = {};
};

std::vector<LoadCase> loadCases() {
    using S = const ControlSettings&;
    // Expected writes for a partly readable list: the copy key first, then the key itself holding
    // only what loaded.
    const auto setAside = [](QLatin1StringView k) { return QStringList{key::unreadableCopy(k), QString(k)}; };
    // A value of the wrong shape is written into the copy key only; the case then lists the
    // original key as removed.
    const auto movedWhole = [](QLatin1StringView k) { return QStringList{key::unreadableCopy(k)}; };
    // Truncated JSON stored as bytes, which cannot parse as anything.
    const QByteArray notJson("{\"left\": ");
    // Numeric keys clamp or fall back: sensitivity clamps into 0.5 to 3.0, so 7 loads as 3.0 and
    // 0.1 as 0.5, and it falls back to 1.5 for non-finite or non-numeric values. Edge width clamps
    // into 0.02 to 0.3 with 0.08 as fallback. Typing protection and showOperationHints accept only
    // a Boolean. Pointer lock and restore follow the store's own conversion: YES and 2 read as
    // true, data as false. Enum keys read only an exact raw string.
    return {
        // recognitionLevel
        {"level raw value",
         key::recognitionLevel,
         QStringLiteral("deliberate"),
         [](S s) { EXPECT_EQ(s.recognitionLevel(), GestureRecognitionLevel::deliberate); },
         {}},
        {"level unknown case",
         key::recognitionLevel,
         QStringLiteral("Deliberate"),
         [](S s) { EXPECT_EQ(s.recognitionLevel(), GestureRecognitionLevel::standard); },
         {}},
        {"level wrong kind",
         key::recognitionLevel,
         std::int64_t(2),
         [](S s) { EXPECT_EQ(s.recognitionLevel(), GestureRecognitionLevel::standard); },
         {}},
        // disabledApplications
        {"disabled list",
         key::disabledApplications,
         stored(R"([{"bundleIdentifier":"com.example.Game","name":"Game"},{"bundleIdentifier":"b","name":"B"}])"),
         [](S s) {
             // Both entries load in their stored order; nothing is written.
             EXPECT_EQ(s.disabledApplications(),
                       (std::vector<DisabledApplication>{{QStringLiteral("com.example.Game"), QStringLiteral("Game")},
                                                         {QStringLiteral("b"), QStringLiteral("B")}}));
         },
         {}},
        {"disabled entry without name", key::disabledApplications,
         stored(
             R"([{"bundleIdentifier":"a","name":"A"},{"bundleIdentifier":"b"},{"bundleIdentifier":" ","name":"C"},{"bundleIdentifier":"a","name":"A2"}])"),
         [](S s) {
             // Only the first entry loads. b has no name, the blank identifier is refused, and the
             // second a repeats an identifier already taken. These three are set aside.
             EXPECT_EQ(s.disabledApplications(),
                       (std::vector<DisabledApplication>{{QStringLiteral("a"), QStringLiteral("A")}}));
         },
         setAside(key::disabledApplications)},
        {"disabled not JSON",
         key::disabledApplications,
         notJson,
         [](S s) { EXPECT_TRUE(s.disabledApplications().empty()); },
         movedWhole(key::disabledApplications),
         {key::disabledApplications}},
        {"disabled as a string",
         key::disabledApplications,
         QStringLiteral("[]"),
         [](S s) { EXPECT_TRUE(s.disabledApplications().empty()); },
         movedWhole(key::disabledApplications),
         {key::disabledApplications}},
        // typingProtectionEnabled: only a Boolean counts
        {"typing false",
         key::typingProtectionEnabled,
         false,
         [](S s) { EXPECT_FALSE(s.typingProtectionEnabled()); },
         {}},
        {"typing string",
         key::typingProtectionEnabled,
         QStringLiteral("false"),
         [](S s) { EXPECT_TRUE(s.typingProtectionEnabled()); },
         {}},
        {"typing number",
         key::typingProtectionEnabled,
         std::int64_t(0),
         [](S s) { EXPECT_TRUE(s.typingProtectionEnabled()); },
         {}},
        // operationHintPosition
        {"position raw value",
         key::operationHintPosition,
         QStringLiteral("menuBarIcon"),
         [](S s) { EXPECT_EQ(s.operationHintPosition(), HUDPosition::menuBarIcon); },
         {}},
        {"position unknown",
         key::operationHintPosition,
         QStringLiteral("left"),
         [](S s) { EXPECT_EQ(s.operationHintPosition(), HUDPosition::bottom); },
         {}},
        {"position as data",
         key::operationHintPosition,
         QByteArray("top"),
         [](S s) { EXPECT_EQ(s.operationHintPosition(), HUDPosition::bottom); },
         {}},
        // showOperationHints
        {"hints false", key::showOperationHints, false, [](S s) { EXPECT_FALSE(s.showOperationHints()); }, {}},
        {"hints number", key::showOperationHints, 0.0, [](S s) { EXPECT_TRUE(s.showOperationHints()); }, {}},
        // configurationBeforeImport: only its presence as JSON or data is read
        {"backup JSON",
         key::configurationBeforeImport,
         stored("{}"),
         [](S s) { EXPECT_TRUE(s.hasConfigurationBackup()); },
         {}},
        {"backup data",
         key::configurationBeforeImport,
         QByteArray("garbage"),
         [](S s) { EXPECT_TRUE(s.hasConfigurationBackup()); },
         {}},
        {"backup as a string",
         key::configurationBeforeImport,
         QStringLiteral("{}"),
         [](S s) { EXPECT_FALSE(s.hasConfigurationBackup()); },
         {}},
        // forcePressLevel
        {"force raw value",
         key::forcePressLevel,
         QStringLiteral("light"),
         [](S s) { EXPECT_EQ(s.forcePressLevel(), ForcePressLevel::light); },
         {}},
        {"force unknown",
         key::forcePressLevel,
         QStringLiteral("hard"),
         [](S s) { EXPECT_EQ(s.forcePressLevel(), ForcePressLevel::standard); },
         {}},
        // edgeConfigurations: what an archive refuses is set aside (an edge
        // no pad has, a merged custom mode), so the settings always export
        {"edges",
         key::edgeConfigurations,
         stored(R"({"left":{"isSplit":false,"mergedMode":"volume"},"right":{"isSplit":true,"mergedMode":"custom"}})"),
         [](S s) {
             // Both edges load and nothing is written.
             ASSERT_EQ(s.edgeConfigurations().size(), 2u);
             EXPECT_EQ(s.edgeConfigurations().at(QStringLiteral("left")),
                       (EdgeConfiguration{false, EdgeControlMode::volume, std::nullopt}));
             // right is split, so its merged custom mode is unused and kept. Only a non-split
             // custom edge is set aside, as top is in the next case.
             EXPECT_EQ(s.edgeConfigurations().at(QStringLiteral("right")).mergedMode, EdgeControlMode::custom);
         },
         {}},
        {"edges no pad has", key::edgeConfigurations,
         stored(R"({"left":{"isSplit":false,"mergedMode":"volume"},"middle":{"isSplit":true,"mergedMode":"volume"},)"
                R"("top":{"isSplit":false,"mergedMode":"custom"}})"),
         [](S s) {
             // middle is no edge a pad has and top is merged custom, so only left remains.
             ASSERT_EQ(s.edgeConfigurations().size(), 1u);
             EXPECT_EQ(s.edgeConfigurations().at(QStringLiteral("left")).mergedMode, EdgeControlMode::volume);
         },
         setAside(key::edgeConfigurations)},
        {"edges unknown mode", key::edgeConfigurations,
         stored(R"({"left":{"isSplit":false,"mergedMode":"volume"},"top":{"isSplit":false,"mergedMode":"zoom"}})"),
         [](S s) {
             // An unknown mode name costs only its own edge.
             ASSERT_EQ(s.edgeConfigurations().size(), 1u);
             EXPECT_EQ(s.edgeConfigurations().at(QStringLiteral("left")).mergedMode, EdgeControlMode::volume);
         },
         setAside(key::edgeConfigurations)},
        {"edges an array",
         key::edgeConfigurations,
         QByteArray("[]"),
         [](S s) { EXPECT_TRUE(s.edgeConfigurations().empty()); },
         movedWhole(key::edgeConfigurations),
         {key::edgeConfigurations}},
        // freeformRules
        {"rules",
         key::rules,
         stored(QJsonArray{missionControlRule().toJson()}),
         [](S s) {
             ASSERT_EQ(s.rules().size(), 1u);
             EXPECT_EQ(s.rules()[0].action, GestureAction::missionControl);
         },
         {}},
        // One rule this version cannot read costs no other.
        {"rules with a future action", key::rules, stored(rulesWithAFutureAction()), expectTheTwoReadableRules,
         setAside(key::rules)},
        {"rules with a null coordinate", key::rules, stored(rulesWithANullCoordinate()), expectTheTwoReadableRules,
         setAside(key::rules)},
        {"rules an object",
         key::rules,
         QByteArray("{}"),
         [](S s) { EXPECT_TRUE(s.rules().empty()); },
         movedWhole(key::rules),
         {key::rules}},
        // gestureBindings
        {"bindings not JSON",
         key::bindings,
         notJson,
         [](S s) { EXPECT_EQ(s.bindings(), GestureBinding::defaultBindings()); },
         movedWhole(key::bindings),
         {key::bindings}},
        {"bindings with a future trigger", key::bindings,
         stored(R"([{"trigger":"leftUp","action":"volumeUp"},{"trigger":"middleUp","action":"none"}])"),
         [](S s) {
             // leftUp is the first default binding. The unknown middleUp trigger is set aside, and
             // no other default changes.
             auto expected = GestureBinding::defaultBindings();
             expected[0].action = GestureAction::volumeUp;
             EXPECT_EQ(s.bindings(), expected);
         },
         setAside(key::bindings)},
        // sensitivity: clamped in memory only
        {"sensitivity in range", key::sensitivity, 2.25, [](S s) { EXPECT_EQ(s.sensitivity(), 2.25); }, {}},
        {"sensitivity integer above",
         key::sensitivity,
         std::int64_t(7),
         [](S s) { EXPECT_EQ(s.sensitivity(), 3.0); },
         {}},
        {"sensitivity below", key::sensitivity, 0.1, [](S s) { EXPECT_EQ(s.sensitivity(), 0.5); }, {}},
        {"sensitivity NaN", key::sensitivity, nan, [](S s) { EXPECT_EQ(s.sensitivity(), 1.5); }, {}},
        {"sensitivity infinite", key::sensitivity, infinity, [](S s) { EXPECT_EQ(s.sensitivity(), 1.5); }, {}},
        {"sensitivity -infinite", key::sensitivity, -infinity, [](S s) { EXPECT_EQ(s.sensitivity(), 1.5); }, {}},
        {"sensitivity string",
         key::sensitivity,
         QStringLiteral("2.0"),
         [](S s) { EXPECT_EQ(s.sensitivity(), 1.5); },
         {}},
        {"sensitivity Boolean", key::sensitivity, true, [](S s) { EXPECT_EQ(s.sensitivity(), 1.5); }, {}},
        // edgeWidth
        {"edge width in range", key::edgeWidth, 0.12, [](S s) { EXPECT_EQ(s.edgeWidth(), 0.12); }, {}},
        {"edge width below", key::edgeWidth, 0.001, [](S s) { EXPECT_EQ(s.edgeWidth(), 0.02); }, {}},
        {"edge width integer zero", key::edgeWidth, std::int64_t(0), [](S s) { EXPECT_EQ(s.edgeWidth(), 0.02); }, {}},
        {"edge width above", key::edgeWidth, 0.5, [](S s) { EXPECT_EQ(s.edgeWidth(), 0.3); }, {}},
        {"edge width NaN", key::edgeWidth, nan, [](S s) { EXPECT_EQ(s.edgeWidth(), 0.08); }, {}},
        {"edge width as data", key::edgeWidth, QByteArray("0.2"), [](S s) { EXPECT_EQ(s.edgeWidth(), 0.08); }, {}},
        // the store's own Boolean reading
        {"pointer lock true",
         key::locksPointerDuringEdgeAdjustments,
         true,
         [](S s) { EXPECT_TRUE(s.locksPointerDuringEdgeAdjustments()); },
         {}},
        {"pointer lock zero",
         key::locksPointerDuringEdgeAdjustments,
         0.0,
         [](S s) { EXPECT_FALSE(s.locksPointerDuringEdgeAdjustments()); },
         {}},
        {"pointer lock YES",
         key::locksPointerDuringEdgeAdjustments,
         QStringLiteral("YES"),
         [](S s) { EXPECT_TRUE(s.locksPointerDuringEdgeAdjustments()); },
         {}},
        {"restore number 2", key::restoreEnabled, std::int64_t(2), [](S s) { EXPECT_TRUE(s.restoreEnabled()); }, {}},
        {"restore false", key::restoreEnabled, false, [](S s) { EXPECT_FALSE(s.restoreEnabled()); }, {}},
        {"restore data", key::restoreEnabled, QByteArray("1"), [](S s) { EXPECT_FALSE(s.restoreEnabled()); }, {}},
    };
}

// These defaults are the fallbacks the load cases expect, and an empty store neither writes nor
// removes a key.
TEST(ControlSettingsLoad, AnEmptyStoreLoadsEveryDefaultAndWritesNothing) {
    sim::SimUserDefaults defaults;
    const ControlSettings settings(defaults);
    EXPECT_EQ(settings.recognitionLevel(), GestureRecognitionLevel::standard);
    EXPECT_EQ(settings.forcePressLevel(), ForcePressLevel::standard);
    EXPECT_TRUE(settings.disabledApplications().empty());
    EXPECT_TRUE(settings.typingProtectionEnabled());
    EXPECT_TRUE(settings.showOperationHints());
    EXPECT_EQ(settings.operationHintPosition(), HUDPosition::bottom);
    EXPECT_FALSE(settings.hasConfigurationBackup());
    EXPECT_TRUE(settings.edgeConfigurations().empty());
    EXPECT_TRUE(settings.rules().empty());
    EXPECT_EQ(settings.bindings(), GestureBinding::defaultBindings());
    EXPECT_EQ(settings.sensitivity(), 1.5);
    EXPECT_EQ(settings.edgeWidth(), 0.08);
    EXPECT_FALSE(settings.locksPointerDuringEdgeAdjustments());
    EXPECT_FALSE(settings.restoreEnabled());
    EXPECT_TRUE(defaults.writtenKeys().isEmpty());
    EXPECT_TRUE(defaults.removedKeys().isEmpty());
}

TEST(ControlSettingsLoad, EachKeyLoadsItsValueOrItsDefault) {
    for (const LoadCase& c : loadCases()) {
        SCOPED_TRACE(c.name);
        sim::SimUserDefaults defaults;
        // Each case starts from its own store holding only this one key.
        defaults.preload(c.key, c.stored);
        const ControlSettings settings(defaults);
        c.expect(settings);
        EXPECT_EQ(defaults.writtenKeys(), c.written);
        EXPECT_EQ(defaults.removedKeys(), c.removed);
        // However many keys a load writes, the store sees at most one write.
        EXPECT_LE(defaults.writes(), 1) << "in one write";
        if (c.written.isEmpty()) {
            // A value loaded as it is, or clamped only in memory, stays stored unchanged;
            // sameStored lets the NaN cases pass.
            EXPECT_TRUE(sameStored(defaults.value(c.key), c.stored));
        }
        // A value moved whole goes as it was stored.
        if (!c.removed.isEmpty()) {
            EXPECT_EQ(defaults.json(key::unreadableCopy(c.key))->toArray().size(), 1);
        }
    }
}

TEST(ControlSettingsLoad, StoredBindingsTakeTheirPlaceAmongTheDefaultsByTrigger) {
    sim::SimUserDefaults defaults;
    // Stored out of order, with leftUp twice and most triggers missing.
    defaults.preload(key::bindings, stored(R"([
        {"trigger":"bottomRightRight","action":"missionControl"},
        {"trigger":"leftUp","action":"volumeUp","slideDistance":30},
        {"trigger":"rightDown","action":"none"},
        {"trigger":"leftUp","action":"playPause"}])"));
    const ControlSettings settings(defaults);

    // Each stored binding replaces the default that has its trigger: leftUp at index 0, rightDown
    // at 3, bottomRightRight at 15. Of the two leftUp entries the first wins, and the duplicate is
    // dropped without a write.
    auto expected = GestureBinding::defaultBindings();
    expected[0].action = GestureAction::volumeUp;
    expected[0].slideDistance = SlideDistance{30};
    expected[3].action = GestureAction::none;
    expected[15].action = GestureAction::missionControl;
    EXPECT_EQ(settings.bindings(), expected);
    EXPECT_TRUE(defaults.writtenKeys().isEmpty());
}

TEST(ControlSettingsLoad, LegacyKeysAreRemoved) {
    sim::SimUserDefaults defaults;
    // Legacy keys of any value type are removed without being read.
    defaults.preload(QStringLiteral("gesturePresetUndo"), QByteArray("x"));
    defaults.preload(QStringLiteral("starterGestureUndo"), true);
    const ControlSettings settings(defaults);
    EXPECT_FALSE(defaults.value(QStringLiteral("gesturePresetUndo")));
    EXPECT_FALSE(defaults.value(QStringLiteral("starterGestureUndo")));
    EXPECT_EQ(defaults.removedKeys(),
              (QStringList{QStringLiteral("gesturePresetUndo"), QStringLiteral("starterGestureUndo")}));
    EXPECT_TRUE(defaults.writtenKeys().isEmpty());
}

TEST(ControlSettingsLoad, TheFinderQuickLookRuleIsMigratedAndWrittenOnce) {
    GestureRule quickLook;
    quickLook.gesture =
        GestureDescriptor{GestureDescriptor::Kind::forcePress, 1, GestureDescriptor::Direction::right, 1};
    quickLook.action = GestureAction::quickLook;
    quickLook.appBundleID = QStringLiteral("com.apple.finder");
    sim::SimUserDefaults defaults;
    defaults.preload(key::rules, stored(QJsonArray{missionControlRule().toJson(), quickLook.toJson()}));

    const ControlSettings settings(defaults);
    ASSERT_EQ(settings.rules().size(), 2u);
    // Migration changes kind and fingers to a three-finger tap but keeps the direction and the
    // rule's id.
    EXPECT_EQ(settings.rules()[1].gesture,
              (GestureDescriptor{GestureDescriptor::Kind::tap, 3, GestureDescriptor::Direction::right, 1}));
    EXPECT_EQ(settings.rules()[1].id, quickLook.id);
    // The migrated list is written once, so a reload finds it already migrated and writes nothing.
    EXPECT_EQ(defaults.writtenKeys(), QStringList{key::rules});

    defaults.clearLog();
    const ControlSettings reloaded(defaults);
    EXPECT_EQ(reloaded.rules(), settings.rules());
    EXPECT_TRUE(defaults.writtenKeys().isEmpty());
}

TEST(ControlSettingsLoad, CustomRegionListsAreFoldedIntoTheirIntersection) {
    using R = NormalizedRegionRect;
    // region, single and list are stored on the rule. The expected fields are what loading leaves,
    // with nullopt meaning the list was dropped.
    struct Case {
        const char* name;
        std::optional<GestureRegion> region;
        std::optional<R> single;
        std::vector<R> list;
        std::optional<R> expectedSingle;
        std::optional<std::vector<R>> expectedList;
    };
    // Rectangles with no common area never fire: such a rule is set aside
    // (ARuleTheValidatorRefusesIsSetAsideAsItWasStored).
    const Case cases[] = {
        {"overlapping",
         GestureRegion::custom,
         std::nullopt,
         {R{0, 0, 0.6f, 1}, R{0.4f, 0, 1, 1}},
         R{0.4f, 0, 0.6f, 1},
         std::nullopt},
        {"preset region",
         GestureRegion::top,
         R{0.1f, 0.1f, 0.2f, 0.2f},
         {R{0, 0, 1, 1}},
         R{0.1f, 0.1f, 0.2f, 0.2f},
         std::nullopt},
        {"no region", std::nullopt, std::nullopt, {R{0, 0, 1, 1}}, std::nullopt, std::nullopt},
    };
    // Worked example: x 0 to 0.6 and x 0.4 to 1 at full height intersect in x 0.4 to 0.6. With a
    // preset region or none, the list is dropped and any single rectangle stays as stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GestureRule rule = missionControlRule();
        rule.region = c.region;
        rule.customRegion = c.single;
        rule.customRegions = c.list;
        sim::SimUserDefaults defaults;
        defaults.preload(key::rules, stored(QJsonArray{rule.toJson()}));

        const ControlSettings settings(defaults);
        ASSERT_EQ(settings.rules().size(), 1u);
        EXPECT_EQ(settings.rules()[0].customRegion, c.expectedSingle);
        EXPECT_EQ(settings.rules()[0].customRegions, c.expectedList);
        // Every case here drops its list, so each expects one write of the rules key and a reload
        // that matches.
        const bool changed = c.expectedList != c.list;
        EXPECT_EQ(defaults.writtenKeys(), changed ? QStringList{key::rules} : QStringList{});
        if (changed) {
            const ControlSettings reloaded(defaults);
            EXPECT_EQ(reloaded.rules(), settings.rules());
        }
    }
}

GestureRule ruleWith(GestureDescriptor::Kind kind, qint64 fingers) {
    GestureRule rule = missionControlRule();
    rule.gesture.kind = kind;
    rule.gesture.fingers = fingers;
    return rule;
}

// A missing key gives an empty array, and so does a stored value that is not an array.
QJsonArray entriesOf(const sim::SimUserDefaults& defaults, const QString& k) {
    const auto json = defaults.json(k);
    return json ? json->toArray() : QJsonArray();
}

// Builds the expected notice from the number of entries not used and the names of the keys that
// now hold them.
QString noticeOf(int entries, const QString& places) {
    return QStringLiteral(
               "设置文件 /sim/settings.json 中有 %1 项设置未能使用，现不生效，已原样保留在该文件的 %2 "
               "中；改正后移回原处即可生效。")
        .arg(entries)
        .arg(places);
}

// Loading judges a rule as the import does: a rule the archive refuses
// (fingers its kind does not take, a tap count past three, a region that
// cannot fire, an id an earlier rule has) loads as nothing and goes to the
// copy key as it was stored.
TEST(ControlSettingsLoad, ARuleTheValidatorRefusesIsSetAsideAsItWasStored) {
    using K = GestureDescriptor::Kind;
    GestureRule taps = missionControlRule();
    taps.gesture.kind = K::tap;
    taps.gesture.tapCount = 4;
    GestureRule nowhere = missionControlRule();
    nowhere.region = GestureRegion::custom;
    nowhere.customRegions = std::vector{NormalizedRegionRect{0, 0, 0.3f, 1}, NormalizedRegionRect{0.7f, 0, 1, 1}};
    const GestureRule kept = missionControlRule();
    // Shares kept's id; kept is stored first, so this later rule is the one refused.
    GestureRule sameId = missionControlRule();
    sameId.id = kept.id;
    const struct {
        const char* name;
        GestureRule refused;
    } cases[] = {
        {"a pinch with one finger", ruleWith(K::pinchIn, 1)},
        {"a pinch with nine fingers", ruleWith(K::pinchOut, 9)},
        {"a rotation with three fingers", ruleWith(K::rotateClockwise, 3)},
        {"four taps", taps},
        {"two rectangles with no common area", nowhere},
        {"an id an earlier rule has", sameId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // kept is always stored first, so each case shows a refusal that leaves the earlier rule
        // loaded.
        const QJsonArray stored{kept.toJson(), c.refused.toJson()};
        sim::SimUserDefaults defaults;
        defaults.preload(key::rules, QJsonValue(stored));
        const ControlSettings settings(defaults);
        EXPECT_EQ(settings.rules(), std::vector{kept});
        // The copy key holds exactly the refused rule's JSON as stored, and the rules key only
        // kept.
        EXPECT_EQ(entriesOf(defaults, key::unreadableCopy(key::rules)), QJsonArray{c.refused.toJson()});
        EXPECT_EQ(entriesOf(defaults, key::rules), QJsonArray{kept.toJson()});
        EXPECT_EQ(settings.unreadableNotice(), noticeOf(1, QStringLiteral("freeformRulesUnreadable")));
        // Settings that load export, and their export imports.
        EXPECT_TRUE(settings.makeArchive(sim::ManualClock()).encoded());
    }
}

// Past ten thousand rules nothing is taken, whatever it holds: the rest go
// to the copy key in their order, and the notice says how to get them back.
// `extra` rules more than the limit, stored, and the rules up to it.
std::pair<QJsonArray, std::vector<GestureRule>> rulesPastTheLimit(std::size_t extra) {
    QJsonArray stored;
    std::vector<GestureRule> first;
    // maximumRules + extra rules are stored; only the first maximumRules are returned as the
    // expected load.
    for (std::size_t i = 0; i < GestureRuleValidator::maximumRules + extra; ++i) {
        GestureRule rule = missionControlRule();
        if (i < GestureRuleValidator::maximumRules) first.push_back(rule);
        stored.append(rule.toJson());
    }
    return {stored, first};
}

TEST(ControlSettingsLoad, RulesPastTheLimitAreSetAsideAndToldWithWhatToDo) {
    const auto [stored, first] = rulesPastTheLimit(2);
    sim::SimUserDefaults defaults;
    defaults.preload(key::rules, QJsonValue(stored));
    const ControlSettings settings(defaults);
    EXPECT_EQ(settings.rules(), first);
    const QJsonArray aside = entriesOf(defaults, key::unreadableCopy(key::rules));
    // The two past the limit go to the copy key in their stored order.
    EXPECT_EQ(aside, (QJsonArray{stored.at(stored.size() - 2), stored.at(stored.size() - 1)}));
    EXPECT_EQ(entriesOf(defaults, key::rules).size(), qsizetype(GestureRuleValidator::maximumRules));
    // Rules refused for their count, not their content, add the limit text to the notice.
    EXPECT_EQ(settings.unreadableNotice(), noticeOf(2, QStringLiteral("freeformRulesUnreadable")) +
                                               QStringLiteral("手势最多 10000 个，移回之前请先删去不用的手势。"));
    EXPECT_TRUE(settings.makeArchive(sim::ManualClock()).encoded());
}

// Rules the store moved to a file of their own (their list ran past the
// length it reads) are told with that file, also beside other findings and
// at a start that told the others before.
TEST(ControlSettingsLoad, RulesTheStoreMovedAsideAreToldWithTheirFile) {
    const QString file =
        QStringLiteral("/home/u/.config/Glidra/settings.json.freeformRules-past-limit-20261213-100000");
    const QString moved = QStringLiteral(
                              "手势超过 Glidra 能保存的 10000 个，超出的 50000 个已原样移到 %1，现不生效；"
                              "删去不用的手势后，可从中移回。")
                              .arg(file);
    // The store reports that it moved 50000 entries of the rules key to the named file.
    DefaultsFindings findings;
    findings.listsPastLength.push_back({QString(key::rules), 50000, file});

    sim::SimUserDefaults alone;
    alone.setFindings(findings);
    // With no other finding, the notice is only the text about the moved file.
    EXPECT_EQ(ControlSettings(alone).unreadableNotice(), moved);

    sim::SimUserDefaults beside;
    beside.preload(key::rules, QJsonValue(rulesWithAFutureAction()));
    // The first start tells of the future-action rule and marks the notice shown, so the second
    // start has only the new finding to tell.
    ControlSettings(beside).unreadableNoticeShown();
    beside.setFindings(findings);
    EXPECT_EQ(ControlSettings(beside).unreadableNotice(), moved) << "the rest was told before";
}

// An earlier version's rule list past the limit: only the rules up to it
// are read (the rest never parsed), the rest stays in the copy kept for
// that version alone, and nothing of it goes into the new file.
TEST(ControlSettingsLoad, AnEarlierVersionsRulesPastTheLimitStayInItsCopy) {
    const auto [rules, first] = rulesPastTheLimit(3);
    sim::SimUserDefaults older;
    // Compact bytes are the earlier version's format.
    older.preload(key::rules, compact(rules));
    const ControlSettings settings(older);
    EXPECT_EQ(settings.rules(), first);
    EXPECT_EQ(entriesOf(older, key::rules).size(), qsizetype(GestureRuleValidator::maximumRules));
    // No copy key is written: the rules past the limit in the old format stay only in the store's
    // copy.
    EXPECT_FALSE(older.value(key::unreadableCopy(key::rules)));
    // The copy holds the full original bytes, taken before the list was cut to the limit.
    ASSERT_EQ(older.copies().size(), 1u) << "one copy, kept before the list was cut";
    EXPECT_EQ(older.copies()[0].value(key::rules), DefaultsValue(compact(rules)));
    EXPECT_EQ(settings.unreadableNotice(),
              QStringLiteral("手势超过 Glidra 能保存的 10000 个，超出的 3 个只保留在旧版设置的副本 %1 中，现不生效。")
                  .arg(older.location() + QStringLiteral(".old-format")));
}

// What cannot be used is moved, not copied: the list keeps what loads, the
// copy key gathers what does not, and a later start finds nothing to move.
TEST(ControlSettingsLoad, WhatCannotBeUsedIsMovedOnceAndGathersInTheCopyKey) {
    const QJsonArray rules = rulesWithAFutureAction();
    sim::SimUserDefaults defaults;
    defaults.preload(key::rules, QJsonValue(rules));
    // Each key gets one unusable part: a second leftUp binding with an unknown action, a
    // non-Boolean isSplit, and an application without a name.
    defaults.preload(key::bindings,
                     stored(R"([{"trigger":"leftUp","action":"volumeUp"},{"trigger":"leftUp","action":"warp"}])"));
    defaults.preload(key::edgeConfigurations, stored(R"({"left":{"isSplit":"yes","mergedMode":"volume"}})"));
    defaults.preload(key::disabledApplications, stored(R"([{"bundleIdentifier":"com.example.Game"}])"));
    {
        const ControlSettings settings(defaults);
        expectTheTwoReadableRules(settings);
        // Four keys are set aside and rewritten in a single store write.
        EXPECT_EQ(defaults.writes(), 1);
    }
    EXPECT_EQ(entriesOf(defaults, key::unreadableCopy(key::rules)), QJsonArray{rules.at(1)});
    EXPECT_EQ(entriesOf(defaults, key::rules), (QJsonArray{rules.at(0), rules.at(2)}));
    EXPECT_EQ(entriesOf(defaults, key::unreadableCopy(key::bindings)),
              QJsonArray{jsonOf(R"([{"trigger":"leftUp","action":"warp"}])").toArray().at(0)});
    // For the edge map, the copy entry is an object holding the refused edge under its name.
    EXPECT_EQ(entriesOf(defaults, key::unreadableCopy(key::edgeConfigurations)),
              QJsonArray{jsonOf(R"({"left":{"isSplit":"yes","mergedMode":"volume"}})")});
    EXPECT_EQ(entriesOf(defaults, key::unreadableCopy(key::disabledApplications)).size(), 1);

    defaults.clearLog();
    { const ControlSettings again(defaults); }
    // Nothing is left to move, so a second start writes nothing.
    EXPECT_EQ(defaults.writes(), 0);

    // Another entry that cannot be used joins the first.
    QJsonArray more = entriesOf(defaults, key::rules);
    // An object with only a numeric kind is no rule this version reads.
    more.append(QJsonObject{{QStringLiteral("kind"), 5}});
    defaults.preload(key::rules, QJsonValue(more));
    { const ControlSettings third(defaults); }
    // The new refused entry is appended after the earlier one, not in place of it.
    EXPECT_EQ(entriesOf(defaults, key::unreadableCopy(key::rules)),
              (QJsonArray{rules.at(1), QJsonObject{{QStringLiteral("kind"), 5}}}));
}

// A file an earlier version wrote holds the lists as data: it loads to the
// same settings as the JSON would, and is rewritten as JSON in one write,
// after the store kept a copy of itself as it was for that version.
TEST(ControlSettingsLoad, AnEarlierVersionsDataLoadsTheSameAndIsRewrittenOnceAsJson) {
    GestureRule region = missionControlRule();
    region.region = GestureRegion::left;
    const QJsonArray rules{missionControlRule().toJson(), region.toJson(),
                           ruleWith(GestureDescriptor::Kind::pinchIn, 1).toJson()};
    const char* bindings = R"([{"trigger":"leftUp","action":"volumeUp","slideDistance":30}])";
    const char* edges = R"({"left":{"isSplit":false,"mergedMode":"volume"}})";
    const char* applications = R"([{"bundleIdentifier":"com.example.Game","name":"Game"}])";
    const char* held = R"({"device":"alsa_input.usb","control":"mute","previous":0})";
    sim::SimUserDefaults fresh;
    // A valid encoded archive of default settings, stored as bytes, the way an earlier version
    // kept the backup.
    const QByteArray backup = ControlSettings(fresh).makeArchive(sim::ManualClock()).encoded().value();

    sim::SimUserDefaults asJson;
    asJson.preload(key::rules, QJsonValue(rules));
    asJson.preload(key::bindings, stored(bindings));
    asJson.preload(key::edgeConfigurations, stored(edges));
    asJson.preload(key::disabledApplications, stored(applications));
    asJson.preload(key::heldMicrophone, stored(held));
    // Reference settings loaded from the same values stored as JSON.
    const ControlSettings expected(asJson);

    sim::SimUserDefaults older;
    older.preload(key::rules, compact(rules));
    older.preload(key::bindings, QByteArray(bindings));
    older.preload(key::edgeConfigurations, QByteArray(edges));
    older.preload(key::disabledApplications, QByteArray(applications));
    older.preload(key::heldMicrophone, QByteArray(held));
    older.preload(key::configurationBeforeImport, backup);
    older.preload(key::sensitivity, 2.0);
    {
        const ControlSettings settings(older);
        EXPECT_EQ(settings.rules(), expected.rules());
        EXPECT_EQ(settings.bindings(), expected.bindings());
        EXPECT_EQ(settings.edgeConfigurations(), expected.edgeConfigurations());
        EXPECT_EQ(settings.disabledApplications(), expected.disabledApplications());
        EXPECT_EQ(settings.heldMicrophone(), expected.heldMicrophone());
        EXPECT_TRUE(settings.hasConfigurationBackup());
        // The refused pinch is told, as it would be from JSON.
        EXPECT_EQ(settings.unreadableNotice(), expected.unreadableNotice());
    }
    // All five lists and the backup are converted in one write, after the store made one copy of
    // its older form.
    EXPECT_EQ(older.writes(), 1);
    ASSERT_EQ(older.copies().size(), 1u);
    EXPECT_EQ(older.copies()[0].value(key::rules), DefaultsValue(compact(rules)));
    // Every key in key::json now holds JSON and no data.
    for (const QLatin1StringView k : key::json) {
        EXPECT_TRUE(older.json(k)) << QString(k).toStdString();
        EXPECT_FALSE(older.data(k)) << QString(k).toStdString();
    }
    EXPECT_EQ(older.json(key::rules), asJson.json(key::rules));
    EXPECT_EQ(older.json(key::bindings), jsonOf(bindings));
    // The backup's bytes are parsed and stored as the JSON object they encode.
    EXPECT_EQ(older.json(key::configurationBeforeImport), QJsonValue(QJsonDocument::fromJson(backup).object()));

    // Once: the next start finds JSON, and keeps no second copy.
    older.clearLog();
    ControlSettings again(older);
    EXPECT_EQ(again.rules(), expected.rules());
    EXPECT_EQ(older.writes(), 0);
    // The copy of the older form is made once, not on every start.
    EXPECT_EQ(older.copies().size(), 1u);
    // The backup still takes the import back.
    EXPECT_TRUE(again.undoLastImport());
}

// One load, one notice: what it could not use, where that is kept, and what
// the user can do. A key the settings do not use is not spoken of: nothing
// of the program stands in for it.
TEST(ControlSettingsLoad, OneNoticeTellsWhatWasNotUsedWhereItIsAndWhatToDo) {
    sim::SimUserDefaults defaults;
    defaults.preload(key::rules, QJsonValue(rulesWithAFutureAction()));
    // The store itself could not read two keys. Only sensitivity is one the settings read, so it
    // alone joins the set-aside rule in the notice.
    defaults.setFindings(DefaultsFindings{DefaultsFindings::Document::usable,
                                          {},
                                          0,
                                          {QStringLiteral("sensitivity"), QStringLiteral("someOtherProgramsKey")},
                                          {}});
    test::LogCapture log;
    const ControlSettings settings(defaults);
    // Count 2: one unreadable setting and one set-aside rule, named in that order.
    EXPECT_EQ(settings.unreadableNotice(), noticeOf(2, QStringLiteral("sensitivity、freeformRulesUnreadable")));
    const QStringList warnings = log.texts("glidra.settings");
    // One load logs a single warning, whatever the number of findings.
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("2 stored settings are not in effect")))
        << warnings[0].toStdString();

    // Only a key no setting reads: nothing to tell.
    sim::SimUserDefaults foreign;
    foreign.setFindings(DefaultsFindings{DefaultsFindings::Document::usable, {}, 0, {QStringLiteral("future")}, {}});
    // A key no setting reads gives an empty notice.
    EXPECT_TRUE(ControlSettings(foreign).unreadableNotice().isEmpty());
}

// A document the store kept aside: the notice names the copy, and what to
// do with it; for one too large, how to make it fit.
TEST(ControlSettingsLoad, ADocumentKeptAsideIsToldWithItsCopyAndHowToGetItBack) {
    const QString kept = QStringLiteral("/sim/settings.json.unreadable-20260101-000000");
    sim::SimUserDefaults damaged;
    // 64 << 20 bytes is 64 MiB, which the too-large notice shows as 64.0 MiB.
    damaged.setFindings(DefaultsFindings{DefaultsFindings::Document::damaged, kept, 64 << 20, {}, {}});
    EXPECT_EQ(ControlSettings(damaged).unreadableNotice(),
              QStringLiteral("设置文件已损坏，现使用默认设置；原文件已保留为 %1，改正后退出 Glidra，将它改名为 "
                             "settings.json 即可恢复。")
                  .arg(kept));
    sim::SimUserDefaults large;
    large.setFindings(DefaultsFindings{DefaultsFindings::Document::tooLarge, kept, 64 << 20, {}, {}});
    EXPECT_EQ(ControlSettings(large).unreadableNotice(),
              QStringLiteral("设置文件超过 Glidra 能读取的 64.0 MiB，现使用默认设置；原文件已保留为 %1。删去其中"
                             "不用的手势，使它小于 64.0 MiB，退出 Glidra 后将它改名为 settings.json 即可恢复。")
                  .arg(kept));
}

// Told until the window shows it; then not again, until more is set aside.
TEST(ControlSettingsLoad, WhatWasNotUsedIsToldUntilShownAndAgainWhenMoreIsSetAside) {
    sim::SimUserDefaults defaults;
    defaults.preload(key::rules, QJsonValue(rulesWithAFutureAction()));
    const QString one = noticeOf(1, QStringLiteral("freeformRulesUnreadable"));
    // Each start reports it again until the window calls unreadableNoticeShown.
    EXPECT_EQ(ControlSettings(defaults).unreadableNotice(), one);
    {
        // Found at the start before, but the window never showed it.
        ControlSettings shown(defaults);
        EXPECT_EQ(shown.unreadableNotice(), one);
        shown.unreadableNoticeShown();
    }
    {
        test::LogCapture log;
        // Once shown, a start with the same set-aside entries tells nothing, neither in the notice
        // nor in the log.
        EXPECT_TRUE(ControlSettings(defaults).unreadableNotice().isEmpty());
        EXPECT_TRUE(log.texts("glidra.settings").isEmpty());
    }
    QJsonArray rules = entriesOf(defaults, key::rules);
    // A nine-finger pinch is refused, adding a second set-aside entry, so the notice returns
    // counting both.
    rules.append(ruleWith(GestureDescriptor::Kind::pinchIn, 9).toJson());
    defaults.preload(key::rules, QJsonValue(rules));
    EXPECT_EQ(ControlSettings(defaults).unreadableNotice(), noticeOf(2, QStringLiteral("freeformRulesUnreadable")));
}

TEST(ControlSettingsLoad, TheNoticeStaysUntilDismissed) {
    sim::SimUserDefaults defaults;
    defaults.preload(key::rules, QJsonValue(rulesWithAFutureAction()));
    ControlSettings settings(defaults);
    const QString notice = settings.unreadableNotice();
    ASSERT_FALSE(notice.isEmpty());
    // Writing does not clear it: what it speaks of is still not in effect.
    settings.setSensitivity(2.0);
    EXPECT_EQ(settings.unreadableNotice(), notice);

    QSignalSpy changed(&settings, &ControlSettings::unreadableNoticeChanged);
    // Dismissing twice emits the change only once, since the second call finds nothing to clear.
    settings.dismissUnreadableNotice();
    settings.dismissUnreadableNotice();
    EXPECT_TRUE(settings.unreadableNotice().isEmpty());
    EXPECT_EQ(changed.count(), 1);
}

// The engine's copy reads again what the settings window wrote: what changed
// is told once, the rest not at all, and a rule the validator refuses is set
// aside as at the start.
TEST(ControlSettingsReload, ReadsWhatAnotherProcessWroteAndTellsOnlyWhatChanged) {
    using K = GestureDescriptor::Kind;
    sim::SimUserDefaults defaults;
    defaults.preload(key::sensitivity, 1.5);
    ControlSettings settings(defaults);
    QSignalSpy sensitivity(&settings, &ControlSettings::sensitivityChanged);
    QSignalSpy rules(&settings, &ControlSettings::rulesChanged);
    QSignalSpy bindings(&settings, &ControlSettings::bindingsChanged);
    QSignalSpy level(&settings, &ControlSettings::recognitionLevelChanged);

    const GestureRule kept = missionControlRule();
    const GestureRule refused = ruleWith(K::pinchIn, 9);
    // writeElsewhere changes the store as another process would.
    defaults.writeElsewhere(key::sensitivity, 2.5);
    defaults.writeElsewhere(key::rules, QJsonValue(QJsonArray{kept.toJson(), refused.toJson()}));
    EXPECT_EQ(settings.sensitivity(), 1.5) << "not before it reads again";

    // reload returns true when the store could be read.
    ASSERT_TRUE(settings.reload());
    EXPECT_EQ(settings.sensitivity(), 2.5);
    EXPECT_EQ(settings.rules(), std::vector{kept});
    EXPECT_EQ(entriesOf(defaults, key::unreadableCopy(key::rules)), QJsonArray{refused.toJson()});
    // Only values that changed emit; bindings and recognition level stay silent.
    EXPECT_EQ(sensitivity.count(), 1);
    EXPECT_EQ(rules.count(), 1);
    EXPECT_EQ(bindings.count(), 0);
    EXPECT_EQ(level.count(), 0);

    // Nothing new: nothing told.
    ASSERT_TRUE(settings.reload());
    EXPECT_EQ(sensitivity.count(), 1);
    EXPECT_EQ(rules.count(), 1);
    EXPECT_EQ(settings.rules(), std::vector{kept});
}

TEST(ControlSettingsReload, KeepsWhatItCouldNotSaveAndChangesNothingWhenTheStoreCannotRead) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    // The engine's own write that did not reach the file yet.
    defaults.setFailsWrites(true);
    // This write fails, so restoreEnabled lives only in memory.
    settings.setRestoreEnabled(true);
    defaults.writeElsewhere(key::edgeWidth, 0.2);
    // Reload keeps the unsaved in-memory value while taking the other process's edge width.
    ASSERT_TRUE(settings.reload());
    EXPECT_TRUE(settings.restoreEnabled());
    EXPECT_DOUBLE_EQ(settings.edgeWidth(), 0.2);

    // With reads failing, reload returns false and neither changes nor emits anything.
    defaults.setFailsReloads(true);
    defaults.writeElsewhere(key::edgeWidth, 0.25);
    QSignalSpy width(&settings, &ControlSettings::edgeWidthChanged);
    EXPECT_FALSE(settings.reload());
    EXPECT_DOUBLE_EQ(settings.edgeWidth(), 0.2);
    EXPECT_EQ(width.count(), 0);
}

}  // namespace
}  // namespace glidra
