/*
 * Tests how KeyboardShortcut turns a recorded key press into a stored shortcut, how it builds
 * display labels from stored labels and from the key legends of a layout, how it reads and writes
 * JSON, and how media keys become input events. Most tests walk a table of cases through one entry
 * point and compare the whole result, so each row is an independent example. The tests share no
 * state and need no call order.
 */
#include "actions/KeyboardShortcut.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace glidra {
namespace {

using namespace modifier_flag;

// Each row gives the raw key code, the raw modifier bits and the characters the key typed. The
// expected stored modifiers show which bits fromRecordedKey keeps. The label puts modifiers in the
// fixed order Fn, Ctrl, Alt, Shift, Super and then the key title.
TEST(KeyboardShortcutTest, RecordedKeysPrintModifiersThenTheKeyTitle) {
    struct Case {
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        std::optional<QString> characters;
        // storedModifiers is compared apart from the raw modifiers because masking changes them,
        // for example capsLock | command is stored as command alone.
        std::uint64_t storedModifiers;
        const char* label;
    };
    const Case cases[] = {
        {53, command, std::nullopt, command, "Super+Esc"},
        {53, shift, QStringLiteral("\x1b"), shift, "Shift+Esc"},
        {17, control | shift, QStringLiteral("t"), control | shift, "Ctrl+Shift+T"},
        {17, capsLock | command, QStringLiteral("t"), command, "Super+T"},  // Caps Lock is not part of a shortcut
        {0x7A, 0x100 | 0x2000000, std::nullopt, 0, "F1"},                   // device and other bits are dropped
        {96, 0, QStringLiteral("\uF708"), 0, "F5"},                         // named keys win over characters
        {96, function, QStringLiteral("x"), function, "Fn+F5"},
        {36, command, QStringLiteral("\r"), command, "Super+Return"},
        {0, function | control | option | shift | command, QStringLiteral("a"), shortcutMask,
         "Fn+Ctrl+Alt+Shift+Super+A"},
        {18, option, QStringLiteral("¡"), option, "Alt+¡"},  // what the key typed, not the key cap
        {0, command, std::nullopt, command, "Super+A"},      // no characters: the option list
        {27, command, QString(), command, "Super+-"},
        {200, 0, std::nullopt, 0, "按键 200"},
        {200, control, QString(), control, "Ctrl+按键 200"},
        {10, 0, std::nullopt, 0, "按键 10"},
        {53, function, std::nullopt, function, "Fn+Esc"},
        {48, command | shift, QStringLiteral("\t"), command | shift, "Shift+Super+Tab"},  // Shift before Super
        {117, 0, QStringLiteral("x"), 0, "向前删除"},
        {76, option, QStringLiteral("3"), option, "Alt+小键盘 Enter"},
        {14, 0, QStringLiteral("é"), 0, "É"},
        {27, 0, QStringLiteral("ß"), 0, "ß"},  // one key stays one character: no "SS"
        {41, control, QStringLiteral("ö"), control, "Ctrl+Ö"},
    };
    for (const auto& c : cases) {
        // Missing characters (nullopt) and empty characters (QString()) both fall back to a title
        // chosen by key code: code 0 reads "A" and code 27 reads "-". A code with no title, such
        // as 200, reads "按键 200". A single typed letter is upper-cased (é becomes É) unless that
        // would give more than one character.
        const auto shortcut = KeyboardShortcut::fromRecordedKey(c.keyCode, c.modifiers, c.characters);
        ASSERT_TRUE(shortcut.has_value()) << c.label;
        // The whole struct is compared with mediaKey set to nullopt, so recording a key never
        // yields a media key in these rows.
        EXPECT_EQ(*shortcut, (KeyboardShortcut{c.keyCode, c.storedModifiers, QString::fromUtf8(c.label), std::nullopt}))
            << c.label << " got " << shortcut->label.toStdString();
    }
}

// Earlier labels were built from ⌃⌥⇧⌘ symbols and an "Fn " prefix. displayLabel rebuilds the
// modifier part from the stored bits and keeps the key part. For example, 48 with command | shift
// and "⇧⌘Tab" shows "Shift+Super+Tab".
TEST(KeyboardShortcutTest, LabelsOfEarlierVersionsShowTheKeyNames) {
    struct Case {
        const char* what;
        KeyboardShortcut shortcut;
        const char* shown;
    };
    const Case cases[] = {
        {"Ctrl and Alt", {17, control | option, QStringLiteral("⌃⌥T"), std::nullopt}, "Ctrl+Alt+T"},
        {"Shift before Super", {48, command | shift, QStringLiteral("⇧⌘Tab"), std::nullopt}, "Shift+Super+Tab"},
        {"Fn and a symbol", {0, function | command, QStringLiteral("Fn ⌘A"), std::nullopt}, "Fn+Super+A"},
        {"Fn alone", {96, function, QStringLiteral("Fn F5"), std::nullopt}, "Fn+F5"},
        {"a media key", {0, control, QStringLiteral("⌃静音"), ShortcutMediaKey::mute}, "Ctrl+静音"},
        // Caps Lock was never part of the label.
        {"stray flags", {17, capsLock | control, QStringLiteral("⌃T"), std::nullopt}, "Ctrl+T"},
        {"a label of this version", {17, control | option, QStringLiteral("Ctrl+Alt+T"), std::nullopt}, "Ctrl+Alt+T"},
        {"no modifiers", {96, 0, QStringLiteral("F5"), std::nullopt}, "F5"},
        {"a media key alone", {0, 0, QStringLiteral("播放 / 暂停"), ShortcutMediaKey::playPause}, "播放 / 暂停"},
        // "Fn " without the flag is some other title, not the old prefix.
        {"Fn text without the flag", {96, 0, QStringLiteral("Fn key"), std::nullopt}, "Fn key"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags a failure in either expectation below with the row's description.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shortcut.displayLabel(), QString::fromUtf8(c.shown));
        // The stored form is untouched.
        EXPECT_EQ(KeyboardShortcut::fromJson(c.shortcut.toJson(), JsonPath()).value(), c.shortcut);
    }
    // The name order is fixed whatever order the bits are OR-ed in.
    EXPECT_EQ(modifierNames(command | option | control | shift), QStringLiteral("Ctrl+Alt+Shift+Super"));
    // With no modifiers the prefix is empty, so a bare key title gets no leading "+".
    EXPECT_EQ(modifierPrefix(0), QString());
}

// The stored key is a position: a layout titles it by what it types there.
// Recorded on AZERTY as "Ctrl+A", the key at the US Q sends Ctrl+Q under a
// US layout, and reads so; the stored label stays.
TEST(KeyboardShortcutTest, TheLayoutInUseTitlesTheStoredKey) {
    // A legend map pairs a key code with the text the key types unshifted and shifted. The same
    // codes carry different text in the AZERTY and US maps, which is what lets the titles below
    // change.
    const KeyboardLayout::Legends azerty{{12, {QStringLiteral("a"), QStringLiteral("A")}},
                                         {0, {QStringLiteral("q"), QStringLiteral("Q")}},
                                         {18, {QStringLiteral("&"), QStringLiteral("1")}},
                                         {33, {QStringLiteral("^"), QStringLiteral("¨")}}};
    const KeyboardLayout::Legends us{{12, {QStringLiteral("q"), QStringLiteral("Q")}},
                                     {0, {QStringLiteral("a"), QStringLiteral("A")}},
                                     {18, {QStringLiteral("1"), QStringLiteral("!")}},
                                     {33, {QStringLiteral("["), QStringLiteral("{")}}};
    // Only the shifted text is present here, so the title has to come from it.
    const KeyboardLayout::Legends onlyShifted{{12, {QString(), QStringLiteral("Q")}}};
    struct Case {
        const char* what;
        KeyboardShortcut shortcut;
        KeyboardLayout::Legends legends;
        const char* shown;
    };
    // The key title comes from the unshifted legend when there is one: code 18 on AZERTY shows
    // "&", not the shifted "1", and dead key 33 shows its accent "^". Codes with no legend, named
    // keys such as F5, and media keys keep the stored key part.
    const Case cases[] = {
        {"recorded on AZERTY, read there", {12, control, QStringLiteral("Ctrl+A"), std::nullopt}, azerty, "Ctrl+A"},
        {"recorded on AZERTY, read on US", {12, control, QStringLiteral("Ctrl+A"), std::nullopt}, us, "Ctrl+Q"},
        {"recorded on US, read on AZERTY",
         {12, control | shift, QStringLiteral("Ctrl+Shift+Q"), std::nullopt},
         azerty,
         "Ctrl+Shift+A"},
        {"a digit key of AZERTY, by what it types alone",
         {18, control, QStringLiteral("Ctrl+1"), std::nullopt},
         azerty,
         "Ctrl+&"},
        {"a dead key, by its accent", {33, option, QStringLiteral("Alt+["), std::nullopt}, azerty, "Alt+^"},
        {"a key typing only with Shift",
         {12, command, QStringLiteral("Super+A"), std::nullopt},
         onlyShifted,
         "Super+Q"},
        {"a label of an earlier version",
         {12, control | option, QStringLiteral("⌃⌥A"), std::nullopt},
         us,
         "Ctrl+Alt+Q"},
        // What the layout does not change keeps the stored label.
        {"the layout unread", {12, control, QStringLiteral("Ctrl+A"), std::nullopt}, {}, "Ctrl+A"},
        {"a key the layout lacks", {200, control, QStringLiteral("Ctrl+按键 200"), std::nullopt}, us, "Ctrl+按键 200"},
        {"a named key", {96, control, QStringLiteral("Ctrl+F5"), std::nullopt}, azerty, "Ctrl+F5"},
        {"a media key", {0, control, QStringLiteral("Ctrl+静音"), ShortcutMediaKey::mute}, azerty, "Ctrl+静音"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty legend map leaves the stored label as it is, as the "the layout unread" row
        // shows.
        EXPECT_EQ(c.shortcut.displayLabel(c.legends), QString::fromUtf8(c.shown));
        // Reading a label for display never writes back: the label read from JSON equals the
        // stored one.
        EXPECT_EQ(KeyboardShortcut::fromJson(c.shortcut.toJson(), JsonPath()).value().label, c.shortcut.label);
    }
}

TEST(KeyboardShortcutTest, PlainEscapeIsNoShortcut) {
    // Escape with no shortcut modifiers gives nullopt, while the first test shows that Escape with
    // command or shift is accepted.
    EXPECT_EQ(KeyboardShortcut::fromRecordedKey(53, 0, std::nullopt), std::nullopt);
    // Caps Lock alone does not make Escape a shortcut either.
    EXPECT_EQ(KeyboardShortcut::fromRecordedKey(53, capsLock, QStringLiteral("\x1b")), std::nullopt);
}

TEST(KeyboardShortcutTest, JsonRoundTripsAndOmitsAnAbsentMediaKey) {
    const KeyboardShortcut plain{17, command | shift, QStringLiteral("⇧⌘T"), std::nullopt};
    // The keys appear sorted because QJsonObject orders them. modifiers is the numeric OR of the
    // flags, here 1179648 for command | shift. There is no mediaKey key because the media key is
    // nullopt.
    EXPECT_EQ(QJsonDocument(plain.toJson().toObject()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"keyCode":17,"label":"⇧⌘T","modifiers":1179648})"));
    EXPECT_EQ(KeyboardShortcut::fromJson(plain.toJson(), JsonPath()).value(), plain);

    const KeyboardShortcut media{0, 0, QStringLiteral("播放 / 暂停"), ShortcutMediaKey::playPause};
    // A media key is written as the name of its enum case.
    EXPECT_EQ(media.toJson()[u"mediaKey"].toString(), QStringLiteral("playPause"));
    EXPECT_EQ(KeyboardShortcut::fromJson(media.toJson(), JsonPath()).value(), media);
}

TEST(KeyboardShortcutTest, DecodingRejectsMissingAndOutOfRangeFields) {
    struct Case {
        const char* json;
        JsonError::Kind kind;
        const char* path;
    };
    // keyCode 70000 does not fit the 16-bit field and modifiers -1 is not unsigned, so both are
    // outOfRange. A fractional keyCode and an unknown media key name are dataCorrupted.
    const Case cases[] = {
        {R"({"keyCode":17,"modifiers":0})", JsonError::Kind::missingKey, "shortcut.label"},
        {R"({"keyCode":70000,"modifiers":0,"label":"x"})", JsonError::Kind::outOfRange, "shortcut.keyCode"},
        {R"({"keyCode":17,"modifiers":-1,"label":"x"})", JsonError::Kind::outOfRange, "shortcut.modifiers"},
        {R"({"keyCode":17.5,"modifiers":0,"label":"x"})", JsonError::Kind::dataCorrupted, "shortcut.keyCode"},
        {R"({"keyCode":17,"modifiers":0,"label":"x","mediaKey":"volumeMax"})", JsonError::Kind::dataCorrupted,
         "shortcut.mediaKey"},
    };
    for (const auto& c : cases) {
        // The root JsonPath "shortcut" prefixes every error path, which gives paths such as
        // "shortcut.keyCode".
        const auto result =
            KeyboardShortcut::fromJson(QJsonDocument::fromJson(c.json).object(), JsonPath(QStringLiteral("shortcut")));
        ASSERT_FALSE(result.ok()) << c.json;
        EXPECT_EQ(result.error().kind, c.kind) << c.json;
        // The path names the field that failed, so a missing label reports "shortcut.label", not
        // the object.
        EXPECT_EQ(result.error().path, QString::fromUtf8(c.path)) << c.json;
    }
}

TEST(ShortcutMediaKeyTest, MediaKeyEventsCarryTheKeyTypeAndPressState) {
    // There are ten media key cases, each with a title and a key type.
    EXPECT_EQ(enumAllCases<ShortcutMediaKey>().size(), 10u);
    EXPECT_EQ(title(ShortcutMediaKey::playPause), QStringLiteral("播放 / 暂停"));
    EXPECT_EQ(keyType(ShortcutMediaKey::keyboardBrightnessDown), 22);

    // With no modifier argument the flags stay 0, and the event is marked as coming from this
    // process.
    const InputEvent down = mediaKeyEvent(ShortcutMediaKey::volumeUp, true);
    EXPECT_EQ(down.type, InputEvent::Type::systemDefined);
    EXPECT_EQ(down.subtype, 8);
    EXPECT_EQ(down.data1, 0xA00);
    EXPECT_EQ(down.data2, -1);
    EXPECT_EQ(down.flags, 0u);
    EXPECT_EQ(down.origin, EventOrigin::ownProcess);

    // The third argument passes modifier bits into flags without changing them, and the press
    // state is packed into data1 with the key type.
    const InputEvent up = mediaKeyEvent(ShortcutMediaKey::playPause, false, shift | option);
    EXPECT_EQ(up.data1, 0x100B00);
    EXPECT_EQ(up.flags, shift | option);
}

}  // namespace
}  // namespace glidra
