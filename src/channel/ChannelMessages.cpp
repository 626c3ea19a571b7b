/*
 * Turns the two directions of channel traffic into compact JSON datagrams and back: EngineEncoder
 * and WindowsEncoder build one object per message kind, tagged by its "type" field, and
 * decodeEngineMessage and decodeWindowsMessage parse bytes, pick a branch by that type and read
 * each field through a Fields reader. Fields keeps the first reason a field failed and, in done(),
 * refuses any field no branch asked for, so a message is taken only when every field is present,
 * of its kind and in bounds. The encoders truncate and clamp text, counts and numbers to the same
 * bounds the decoders check. The EnumTable rows give each enum value its spelling in both
 * directions.
 */
#include "channel/ChannelMessages.h"

#include "common/EnumTable.h"
#include "common/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace glidra {

// Each table pairs an enum value with the string that stands for it in a message: enumRaw writes
// that string and enumFromRaw reads it back, so a renamed string changes the channel's format on
// both sides.
template <>
struct EnumTable<channel::asked::Undo> {
    struct Row {
        channel::asked::Undo value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {channel::asked::Undo::keyboardLock, "keyboardLock"},
        {channel::asked::Undo::keepAwake, "keepAwake"},
        {channel::asked::Undo::microphone, "microphone"},
        {channel::asked::Undo::desktopIcons, "desktopIcons"},
    };
};

template <>
struct EnumTable<channel::asked::Activity> {
    struct Row {
        channel::asked::Activity value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {channel::asked::Activity::settingUpGesture, "settingUpGesture"},
        {channel::asked::Activity::recordingShortcut, "recordingShortcut"},
        {channel::asked::Activity::reviewingConflicts, "reviewingConflicts"},
        {channel::asked::Activity::requestingFeature, "requestingFeature"},
        {channel::asked::Activity::transferringConfiguration, "transferringConfiguration"},
    };
};

template <>
struct EnumTable<channel::asked::Issue> {
    struct Row {
        channel::asked::Issue value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {channel::asked::Issue::action, "action"},
        {channel::asked::Issue::videoControl, "videoControl"},
    };
};

template <>
struct EnumTable<channel::shown::ClipboardWriting> {
    struct Row {
        channel::shown::ClipboardWriting value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {channel::shown::ClipboardWriting::plainText, "plainText"},
        {channel::shown::ClipboardWriting::text, "text"},
        {channel::shown::ClipboardWriting::imageFile, "imageFile"},
    };
};

template <>
struct EnumTable<channel::asked::ClipboardResult> {
    struct Row {
        channel::asked::ClipboardResult value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {channel::asked::ClipboardResult::done, "done"},
        {channel::asked::ClipboardResult::noText, "noText"},
        {channel::asked::ClipboardResult::failed, "failed"},
    };
};

template <>
struct EnumTable<channel::shown::Opening> {
    struct Row {
        channel::shown::Opening value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {channel::shown::Opening::application, "application"},
        {channel::shown::Opening::url, "url"},
    };
};

template <>
struct EnumTable<channel::shown::DesktopSetting> {
    struct Row {
        channel::shown::DesktopSetting value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {channel::shown::DesktopSetting::screenKeyboard, "screenKeyboard"},
        {channel::shown::DesktopSetting::desktopIcons, "desktopIcons"},
    };
};

// The desktops that system gestures are judged for, as they travel in the status message's
// "gestureDesktop" field.
template <>
struct EnumTable<SystemGestureDesktop> {
    struct Row {
        SystemGestureDesktop value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {SystemGestureDesktop::gnome, "gnome"},
        {SystemGestureDesktop::plasmaWayland, "plasmaWayland"},
        {SystemGestureDesktop::withoutGestures, "withoutGestures"},
        {SystemGestureDesktop::unknown, "unknown"},
    };
};

template <>
struct EnumTable<DesktopIntegration::Companion> {
    struct Row {
        DesktopIntegration::Companion value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {DesktopIntegration::Companion::none, "none"},
        {DesktopIntegration::Companion::gnomeShellExtension, "gnomeShellExtension"},
        {DesktopIntegration::Companion::kwinScript, "kwinScript"},
    };
};

template <>
struct EnumTable<InputService> {
    struct Row {
        InputService value;
        const char* raw;
    };
    static constexpr Row cases[] = {
        {InputService::notInstalled, "notInstalled"},
        {InputService::notAnswering, "notAnswering"},
        {InputService::answering, "answering"},
    };
};

}  // namespace glidra

namespace glidra::channel {

namespace {

// The one field every message carries; it chooses the branch a decoder reads the rest by.
constexpr auto kType = "type";

// Reads the fields of one message: each asked once, each of its kind and
// bounds; done() refuses a message with a field nobody asked for.
class Fields {
public:
    // "type" counts as used from the start: parse has already read it, and done() would otherwise
    // refuse every message for it.
    explicit Fields(const QJsonObject& object) : object_(object) { used_.insert(QString::fromLatin1(kType)); }

    // A failure is the presence of a reason; once one is set, later reads still run but the
    // message is already lost.
    bool failed() const { return !why_.isEmpty(); }
    const QString& why() const { return why_; }

    // Run after every field is read: any key left out of used_ is refused, which is what catches a
    // misspelt or extra field rather than quietly ignoring it. The loop stops at the first
    // failure, so the reason is the earliest problem.
    bool done() {
        for (auto it = object_.begin(); it != object_.end() && !failed(); ++it) {
            if (!used_.contains(it.key())) fail(QStringLiteral("unknown field '%1'").arg(it.key()));
        }
        return !failed();
    }

    // A missing key reads as an undefined value, which is not a Boolean, so absence and a wrong
    // kind fail alike.
    bool boolean(const char* key) {
        const QJsonValue value = take(key);
        if (!value.isBool()) return fail(key, "not a Boolean"), false;
        return value.toBool();
    }
    // A whole number within [min, max]: JSON numbers are doubles, exact up to 2^53.
    double whole(const char* key, double min, double max) {
        const double number = this->number(key, min, max);
        // Checked only when the range held, so a value out of range keeps that reason; 3.5 within
        // [0, 10] fails here as not a whole number.
        if (!failed() && std::floor(number) != number) fail(key, "not a whole number");
        return number;
    }
    // Anything not a finite double within [min, max] fails, and min comes back in its place so
    // callers always get a value inside the bounds even on failure.
    double number(const char* key, double min, double max) {
        const QJsonValue value = take(key);
        // The NaN default makes a non-number fail the isfinite test as well as the isDouble one.
        const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!value.isDouble() || !std::isfinite(number) || number < min || number > max) {
            fail(key, "not a number in range");
            return min;
        }
        return number;
    }
    // A string of at most maximumLength UTF-16 units, counted by QString::size; a longer one is
    // refused, not cut.
    QString text(const char* key, int maximumLength) {
        const QJsonValue value = take(key);
        if (!value.isString()) return fail(key, "not a string"), QString();
        QString text = value.toString();
        if (text.size() > maximumLength) return fail(key, "too long"), QString();
        return text;
    }
    // Absent gives nothing; present but not a Boolean records the failure and the message is then
    // refused, whatever value comes back.
    std::optional<bool> optionalBoolean(const char* key) {
        if (!object_.contains(QLatin1String(key))) return std::nullopt;
        return boolean(key);
    }
    std::optional<QString> optionalText(const char* key, int maximumLength) {
        if (!object_.contains(QLatin1String(key))) return std::nullopt;
        return text(key, maximumLength);
    }
    // Unlike the other optional readers, a present field that fails comes back as nothing, while
    // the failure is still recorded.
    std::optional<QJsonObject> optionalObject(const char* key, int maximumBytes) {
        if (!object_.contains(QLatin1String(key))) return std::nullopt;
        QJsonObject found = object(key, maximumBytes);
        if (failed()) return std::nullopt;
        return found;
    }
    template <TabledEnum E>
    E choice(const char* key) {
        // The raw name is read as text first, so a value that is no string, or longer than a name,
        // fails with that reason; fail keeps only the first reason, so the one below adds nothing
        // then.
        const auto value = enumFromRaw<E>(text(key, kMaximumNameLength));
        if (!value) return fail(key, "not one of its values"), E{};
        return *value;
    }
    QJsonArray array(const char* key, int maximumCount) {
        const QJsonValue value = take(key);
        if (!value.isArray()) return fail(key, "not an array"), QJsonArray();
        QJsonArray array = value.toArray();
        // The count bound is checked before any element is read, so a caller's loop over the
        // result never runs past maximumCount.
        if (array.size() > maximumCount) return fail(key, "too long"), QJsonArray();
        return array;
    }
    // Four numbers: x, y, width, height; no display lies beyond a million
    // pixels, nor has a negative size.
    QRectF rect(const char* key) {
        // Reading with a bound of four refuses more than four; the size check below refuses fewer.
        const QJsonArray numbers = array(key, 4);
        if (failed()) return {};
        if (numbers.size() != 4) return fail(key, "not a rectangle"), QRectF();
        double values[4] = {};
        for (int i = 0; i < 4; ++i) {
            const double number = numbers.at(i).toDouble(std::numeric_limits<double>::quiet_NaN());
            // x and y may be negative, as on a display left of or above the main one; width and
            // height must not be. For example [0, 0, -1, 10] fails on its width.
            const double minimum = i < 2 ? -1e6 : 0;
            if (!numbers.at(i).isDouble() || !std::isfinite(number) || number < minimum || number > 1e6) {
                fail(key, "not a rectangle");
                return {};
            }
            values[i] = number;
        }
        return QRectF(values[0], values[1], values[2], values[3]);
    }
    QJsonObject object(const char* key, int maximumBytes) {
        const QJsonValue value = take(key);
        if (!value.isObject()) return fail(key, "not an object"), QJsonObject();
        QJsonObject object = value.toObject();
        // The size is measured on the compact serialization, the same form datagram sends, so the
        // bound is in bytes of JSON text.
        if (QJsonDocument(object).toJson(QJsonDocument::Compact).size() > maximumBytes) {
            return fail(key, "too large"), QJsonObject();
        }
        return object;
    }

private:
    // Marks the key used even when the value then fails, so done() never adds an unknown-field
    // reason for a field already refused.
    QJsonValue take(const char* key) {
        const QString name = QString::fromLatin1(key);
        used_.insert(name);
        return object_.value(name);
    }
    // Only the first reason is kept; the bool return lets the comma expressions above fail and
    // yield a value in one statement.
    bool fail(const QString& why) {
        if (why_.isEmpty()) why_ = why;
        return false;
    }
    void fail(const char* key, const char* why) {
        fail(QStringLiteral("'%1' %2").arg(QLatin1String(key), QLatin1String(why)));
    }

    const QJsonObject object_;
    QSet<QString> used_;
    QString why_;
};

// The largest 32-bit unsigned value, bound for request and HUD numbers.
constexpr double kMaximumId32 = 4294967295.0;
// Identifiers of covers fit a double exactly up to 2^53.
constexpr double kMaximumId53 = 9007199254740992.0;

// Cuts text to the length the other side accepts, so an encoded message is not refused for a long
// string.
QString bounded(const QString& text, int length) { return text.left(length); }

// An application target is a path and an URL target a link; the encoder and decoder of "open" both
// take their bound from here after the opening is known.
int openTargetBound(shown::Opening opening) {
    return opening == shown::Opening::application ? kMaximumPathLength : kMaximumUrlLength;
}

// JSON has no infinities; a contact the pad reported out of range is drawn
// nowhere rather than refused.
double finiteOrZero(float value) { return std::isfinite(value) ? double(value) : 0.0; }

// Anything but brightness is written as volume; sideFromRaw is its inverse.
QString sideRaw(EdgeGesture::Side side) {
    return side == EdgeGesture::Side::brightness ? QStringLiteral("brightness") : QStringLiteral("volume");
}

// The type is inserted into the finished object, so an object built with its own "type" key would
// have it replaced.
QJsonObject typed(const char* type, QJsonObject object = {}) {
    object.insert(QString::fromLatin1(kType), QString::fromLatin1(type));
    return object;
}

// An absent value leaves the key out entirely, which optionalText on the other side reads back as
// nothing.
void insertOptional(QJsonObject& object, const char* key, const std::optional<QString>& text, int length) {
    if (text) object.insert(QString::fromLatin1(key), bounded(*text, length));
}

// Compact output keeps datagrams small and is the form object() measures its byte bounds in.
QByteArray datagram(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// The message's object and its type; nothing for anything else.
std::optional<std::pair<QJsonObject, QString>> parse(const QByteArray& bytes, QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    // The size bound comes before parsing, so an oversized datagram is never handed to the JSON
    // parser.
    if (bytes.size() > kMaximumMessageBytes) return refuse(QStringLiteral("too large"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(QStringLiteral("not a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(QString::fromLatin1(kType));
    // A message whose type is missing or no string is refused here, before any branch is looked
    // at.
    if (!type.isString()) return refuse(QStringLiteral("no type"));
    return std::make_pair(object, type.toString());
}

// One object inside a message, read by `read` from its own fields; nothing,
// with the reason, when it is no object or its fields do not hold.
template <typename Read>
auto readPart(const QJsonValue& value, const char* what, Read read, QString* why)
    -> std::optional<decltype(read(std::declval<Fields&>()))> {
    if (!value.isObject()) {
        if (why) *why = QStringLiteral("%1 that is no object").arg(QLatin1String(what));
        return std::nullopt;
    }
    // A nested object gets its own Fields, so its unknown keys and failures are judged apart from
    // the message around it, and its reason is copied out on failure.
    Fields fields(value.toObject());
    auto part = read(fields);
    if (!fields.done()) {
        if (why) *why = fields.why();
        return std::nullopt;
    }
    return part;
}

// A contact's place is a pad fraction; the drawing takes a little beyond
// the pad, where a finger at its edge may be reported.
template <typename Contact>
void readPlace(Fields& f, Contact& contact) {
    // Places run from -1 to 2 so a finger reported a little outside the pad's 0...1 fraction still
    // decodes.
    contact.x = float(f.number("x", -1, 2));
    contact.y = float(f.number("y", -1, 2));
    // Pressure has no upper scale of its own; any finite reading up to a million is taken.
    contact.pressure = float(f.number("pressure", 0, 1e6));
}

PracticeContactPoint readContact(Fields& f) {
    PracticeContactPoint contact;
    contact.id = f.text("id", kMaximumNameLength);
    readPlace(f, contact);
    return contact;
}

TouchPoint readTouch(Fields& f) {
    TouchPoint touch;
    // A touch's id is a signed 32-bit number, unlike a practice contact's id, which is text.
    touch.id = qint32(f.whole("id", -2147483648.0, 2147483647.0));
    readPlace(f, touch);
    return touch;
}

// Each screen carries exactly these three fields; anything else in its object fails it through
// readPart.
ScreenInfo readScreen(Fields& f) {
    ScreenInfo info;
    info.identifier = f.text("identifier", kMaximumNameLength);
    info.frame = f.rect("frame");
    info.visibleFrame = f.rect("visibleFrame");
    return info;
}

asked::DesktopSwitch readDesktopSwitch(Fields& f) {
    asked::DesktopSwitch desktopSwitch;
    desktopSwitch.exists = f.boolean("exists");
    desktopSwitch.writable = f.boolean("writable");
    desktopSwitch.on = f.boolean("on");
    return desktopSwitch;
}

// Every decode branch ends here, so unknown fields are refused for every message kind; a failure
// of any earlier read also shows up at this point as the reason.
template <typename Message>
std::optional<Message> finish(Fields& fields, Message message, QString* why) {
    if (!fields.done()) {
        if (why) *why = fields.why();
        return std::nullopt;
    }
    return message;
}

// Shared by hudNotice and tryAnswered so the notice's three fields are written the same way that
// readNotice reads them.
QJsonObject noticeFields(const HUDNotice& notice) {
    return {{"text", bounded(notice.text, kMaximumTextLength)},
            {"symbol", bounded(notice.symbol, kMaximumNameLength)},
            {"kind", enumRaw(notice.kind)}};
}

HUDNotice readNotice(Fields& f) {
    HUDNotice notice;
    notice.text = f.text("text", kMaximumTextLength);
    notice.symbol = f.text("symbol", kMaximumNameLength);
    notice.kind = f.choice<HUDNotice::Kind>("kind");
    return notice;
}

// One overload per kind of EngineMessage, picked by std::visit in encode; each writes exactly the
// fields its decode branch asks for, since a field more would be refused as unknown.
struct EngineEncoder {
    QJsonObject operator()(const shown::HudNotice& m) const {
        QJsonObject object = noticeFields(m.notice);
        // Ids go out as doubles: JSON has no integer type, and a 32-bit id is exact in a double.
        object.insert(QStringLiteral("hud"), double(m.hud));
        object.insert(QStringLiteral("position"), enumRaw(m.position));
        return typed("hudNotice", object);
    }
    QJsonObject operator()(const shown::HudAdjustment& m) const {
        return typed("hudAdjustment", {{"hud", double(m.hud)},
                                       {"side", sideRaw(m.side)},
                                       {"value", double(m.value)},
                                       {"position", enumRaw(m.position)}});
    }
    QJsonObject operator()(const shown::HudVideoProgress& m) const {
        return typed("hudVideoProgress", {{"hud", double(m.hud)},
                                          {"time", m.state.time},
                                          {"duration", m.state.duration},
                                          {"position", enumRaw(m.position)}});
    }
    QJsonObject operator()(const shown::HudHidden& m) const { return typed("hudHidden", {{"hud", double(m.hud)}}); }
    QJsonObject operator()(const shown::CoverOpened& m) const {
        // A cover id may reach 2^53, the largest integer a double carries exactly, so the
        // conversion loses nothing within that range.
        QJsonObject object{{"cover", double(m.cover)}, {"screen", m.screen}};
        insertOptional(object, "hint", m.hint, kMaximumTextLength);
        return typed("coverOpened", object);
    }
    QJsonObject operator()(const shown::CoverHintRemoved& m) const {
        return typed("coverHintRemoved", {{"cover", double(m.cover)}});
    }
    QJsonObject operator()(const shown::CoverClosed& m) const {
        return typed("coverClosed", {{"cover", double(m.cover)}});
    }
    QJsonObject operator()(const shown::PointerHidden& m) const {
        return typed("pointerHidden", {{"hidden", m.hidden}, {"background", m.background}});
    }
    QJsonObject operator()(const shown::Activation& m) const {
        QJsonObject object;
        insertOptional(object, "application", m.application, kMaximumNameLength);
        return typed("activation", object);
    }
    QJsonObject operator()(const shown::Status& m) const {
        QJsonObject object{{"controlEnabled", m.controlEnabled},
                           {"listening", m.listening},
                           {"connection", enumRaw(m.connection)},
                           {"text", bounded(m.text, kMaximumTextLength)},
                           {"summary", bounded(m.summary, kMaximumTextLength)},
                           {"keyboardLocked", m.keyboardLocked},
                           {"keepingAwake", m.keepingAwake},
                           {"microphoneMuted", m.microphoneMuted},
                           {"microphoneHeld", m.microphoneHeld},
                           {"desktopIconsHidden", m.desktopIconsHidden},
                           {"desktopIconsSwitchable", m.desktopIconsSwitchable}};
        insertOptional(object, "actionIssue", m.actionIssue, kMaximumTextLength);
        insertOptional(object, "videoControlIssue", m.videoControlIssue, kMaximumTextLength);
        object.insert(QStringLiteral("practiceMode"), m.practiceMode);
        object.insert(QStringLiteral("learningGesture"), m.learningGesture);
        // The learned gesture is written only when there is one; the decoder treats the key as
        // optional.
        if (m.learnedGesture) object.insert(QStringLiteral("learnedGesture"), m.learnedGesture->toJson());
        object.insert(QStringLiteral("lastRecognizedGesture"), bounded(m.lastRecognizedGesture, kMaximumTextLength));
        // A NaN or infinity becomes 0, and any other value is clamped to 0...1, the range decoding
        // checks, so for example 1.2 goes out as 1.
        object.insert(QStringLiteral("pressureProgress"),
                      std::isfinite(m.pressureProgress) ? std::clamp(m.pressureProgress, 0.0, 1.0) : 0.0);
        object.insert(QStringLiteral("forcePressSignal"), m.forcePressSignal);
        object.insert(QStringLiteral("inputTrusted"), m.inputAccess.trusted);
        object.insert(QStringLiteral("touchpadGranted"), m.inputAccess.touchpad);
        object.insert(QStringLiteral("keyboardsGranted"), m.inputAccess.keyboards);
        object.insert(QStringLiteral("virtualInputGranted"), m.inputAccess.virtualInput);
        object.insert(QStringLiteral("inputService"), enumRaw(m.inputAccess.service));
        object.insert(QStringLiteral("gestureDesktop"), enumRaw(m.companion.desktop));
        object.insert(QStringLiteral("companion"), enumRaw(m.companion.companion));
        object.insert(QStringLiteral("companionConnected"), m.companion.connected);
        insertOptional(object, "unfitDesktopVersion", m.companion.unfitDesktopVersion, kMaximumNameLength);
        insertOptional(object, "unfitFittingBuild", m.companion.unfitFittingBuild, kMaximumTextLength);
        object.insert(QStringLiteral("busNameHeldByAnother"), m.companion.busNameHeldByAnother);
        object.insert(QStringLiteral("systemSwipesOff"), m.companion.systemSwipesOff);
        object.insert(QStringLiteral("canSwitchOffSystemSwipes"), m.companion.canSwitchOffSystemSwipes);
        return typed("status", object);
    }
    QJsonObject operator()(const shown::Touches& m) const {
        QJsonArray points;
        // Points beyond kMaximumContacts are dropped so the array never exceeds the count the
        // decoder's array read allows.
        for (std::size_t i = 0; i < m.points.size() && i < std::size_t(kMaximumContacts); ++i) {
            const PracticeContactPoint& point = m.points[i];
            points.append(QJsonObject{{"id", bounded(point.id, kMaximumNameLength)},
                                      {"x", finiteOrZero(point.x)},
                                      {"y", finiteOrZero(point.y)},
                                      {"pressure", finiteOrZero(point.pressure)}});
        }
        QJsonObject object{{"points", points}};
        // The origin is written only when there is one, and decode reads it as an optional object.
        if (m.origin) {
            object.insert(QStringLiteral("origin"), QJsonObject{{"id", double(m.origin->id)},
                                                                {"x", finiteOrZero(m.origin->x)},
                                                                {"y", finiteOrZero(m.origin->y)},
                                                                {"pressure", finiteOrZero(m.origin->pressure)}});
        }
        return typed("touches", object);
    }
    QJsonObject operator()(const shown::LearningAnswered& m) const {
        return typed(
            "learningAnswered",
            {{"request", double(m.request)}, {"started", m.started}, {"why", bounded(m.why, kMaximumTextLength)}});
    }
    QJsonObject operator()(const shown::TryAnswered& m) const {
        QJsonObject object = noticeFields(m.notice);
        object.insert(QStringLiteral("request"), double(m.request));
        return typed("tryAnswered", object);
    }
    QJsonObject operator()(const shown::ClipboardWrite& m) const {
        // An image is sent as a file path, so its text takes the path bound; plain and rich text
        // take the clipboard's own, longer or shorter as those constants set.
        const int bound =
            m.writing == shown::ClipboardWriting::imageFile ? kMaximumPathLength : kMaximumClipboardTextLength;
        return typed(
            "clipboardWrite",
            {{"request", double(m.request)}, {"writing", enumRaw(m.writing)}, {"text", bounded(m.text, bound)}});
    }
    QJsonObject operator()(const shown::Open& m) const {
        return typed("open", {{"request", double(m.request)},
                              {"opening", enumRaw(m.opening)},
                              {"target", bounded(m.target, openTargetBound(m.opening))}});
    }
    QJsonObject operator()(const shown::WriteDesktopSetting& m) const {
        QJsonObject object{{"setting", enumRaw(m.setting)}};
        if (m.value) object.insert(QStringLiteral("value"), *m.value);
        return typed("writeDesktopSetting", object);
    }
};

// The same scheme for the windows' messages to the engine: one overload per WindowsMessage kind,
// fields matching decodeWindowsMessage.
struct WindowsEncoder {
    QJsonObject operator()(const asked::ReloadSettings&) const { return typed("reloadSettings"); }
    QJsonObject operator()(const asked::Pause&) const { return typed("pause"); }
    QJsonObject operator()(const asked::Resume&) const { return typed("resume"); }
    QJsonObject operator()(const asked::Reconnect&) const { return typed("reconnect"); }
    QJsonObject operator()(const asked::UndoEffect& m) const {
        return typed("undoEffect", {{"effect", enumRaw(m.effect)}});
    }
    QJsonObject operator()(const asked::SettingsActivity& m) const {
        return typed("settingsActivity", {{"activity", enumRaw(m.activity)}, {"on", m.on}});
    }
    QJsonObject operator()(const asked::DismissIssue& m) const {
        return typed("dismissIssue", {{"issue", enumRaw(m.issue)}, {"text", bounded(m.text, kMaximumTextLength)}});
    }
    QJsonObject operator()(const asked::RecheckInputAccess&) const { return typed("recheckInputAccess"); }
    QJsonObject operator()(const asked::WatchPressure& m) const { return typed("watchPressure", {{"on", m.on}}); }
    QJsonObject operator()(const asked::PracticeMode& m) const { return typed("practiceMode", {{"on", m.on}}); }
    QJsonObject operator()(const asked::LearnGesture& m) const {
        return typed("learnGesture", {{"request", double(m.request)}, {"on", m.on}});
    }
    QJsonObject operator()(const asked::WindowFocus& m) const { return typed("windowFocus", {{"focused", m.focused}}); }
    QJsonObject operator()(const asked::DoubleClickInterval& m) const {
        return typed("doubleClickInterval", {{"seconds", m.seconds}});
    }
    QJsonObject operator()(const asked::CoverState& m) const {
        QJsonObject object{{"screens", m.screens}, {"active", m.active}};
        insertOptional(object, "frontmost", m.frontmost, kMaximumNameLength);
        return typed("coverState", object);
    }
    QJsonObject operator()(const asked::Screens& m) const {
        QJsonArray screens;
        // The order x, y, width, height is the order Fields::rect reads back.
        const auto rect = [](const QRectF& r) { return QJsonArray{r.x(), r.y(), r.width(), r.height()}; };
        for (std::size_t i = 0; i < m.screens.size() && i < std::size_t(kMaximumScreens); ++i) {
            const ScreenInfo& screen = m.screens[i];
            screens.append(QJsonObject{{"identifier", bounded(screen.identifier, kMaximumNameLength)},
                                       {"frame", rect(screen.frame)},
                                       {"visibleFrame", rect(screen.visibleFrame)}});
        }
        return typed("screens", {{"screens", screens}});
    }
    QJsonObject operator()(const asked::TryAction& m) const {
        return typed("tryAction", {{"request", double(m.request)}, {"action", m.action}});
    }
    QJsonObject operator()(const asked::SystemSwipesOff& m) const { return typed("systemSwipesOff", {{"off", m.off}}); }
    QJsonObject operator()(const asked::ClipboardState& m) const {
        // The count is clamped to 0...2^53 so it stays a whole number the decoder's range accepts;
        // a negative count goes out as 0.
        return typed("clipboardState",
                     {{"changeCount", double(std::clamp<std::int64_t>(m.changeCount, 0, std::int64_t(kMaximumId53)))},
                      {"hasImage", m.hasImage}});
    }
    QJsonObject operator()(const asked::ClipboardWritten& m) const {
        return typed("clipboardWritten", {{"request", double(m.request)}, {"result", enumRaw(m.result)}});
    }
    QJsonObject operator()(const asked::Opened& m) const {
        return typed("opened", {{"request", double(m.request)}, {"opened", m.opened}});
    }
    QJsonObject operator()(const asked::DesktopSettings& m) const {
        // Each switch is an object of exactly the three booleans readDesktopSwitch reads.
        const auto fields = [](const asked::DesktopSwitch& s) {
            return QJsonObject{{"exists", s.exists}, {"writable", s.writable}, {"on", s.on}};
        };
        return typed("desktopSettings",
                     {{"screenKeyboard", fields(m.screenKeyboard)}, {"desktopIcons", fields(m.desktopIcons)}});
    }
};

// Any spelling but these two gives nothing, which the hudAdjustment branch turns into a refusal.
std::optional<EdgeGesture::Side> sideFromRaw(const QString& raw) {
    if (raw == QLatin1String("brightness")) return EdgeGesture::Side::brightness;
    if (raw == QLatin1String("volume")) return EdgeGesture::Side::volume;
    return std::nullopt;
}

}  // namespace

// std::visit picks the encoder overload for the kind the variant holds, and the object is then
// serialized compactly.
QByteArray encode(const EngineMessage& message) { return datagram(std::visit(EngineEncoder{}, message)); }
QByteArray encode(const WindowsMessage& message) { return datagram(std::visit(WindowsEncoder{}, message)); }

// Returns nothing, with the reason in *why when why is not null, for any message that does not
// parse or whose fields do not all hold.
std::optional<EngineMessage> decodeEngineMessage(const QByteArray& bytes, QString* why) {
    const auto parsed = parse(bytes, why);
    if (!parsed) return std::nullopt;
    const auto& [object, type] = *parsed;
    Fields f(object);
    // Both id readers share the branch's Fields, so their failures and used keys count with the
    // rest of the message.
    const auto hud = [&f] { return std::uint32_t(f.whole("hud", 0, kMaximumId32)); };
    const auto cover = [&f] { return std::uint64_t(f.whole("cover", 0, kMaximumId53)); };
    if (type == QLatin1String("hudNotice")) {
        shown::HudNotice m;
        m.hud = hud();
        m.notice = readNotice(f);
        m.position = f.choice<HUDPosition>("position");
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("hudAdjustment")) {
        shown::HudAdjustment m;
        m.hud = hud();
        // The side is read as text and translated by hand, since it has no EnumTable; its failure
        // is held back until the later fields are read.
        const auto side = sideFromRaw(f.text("side", kMaximumNameLength));
        m.value = float(f.number("value", 0, 1));
        m.position = f.choice<HUDPosition>("position");
        // Only when every read so far held is the unknown side the reason; otherwise the earlier
        // failure stays the one reported, through finish.
        if (!side && !f.failed()) {
            if (why) *why = QStringLiteral("'side' not one of its values");
            return std::nullopt;
        }
        // The fallback fills the message so finish can still report a pending failure; with a
        // valid side it is never used.
        m.side = side.value_or(EdgeGesture::Side::volume);
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("hudVideoProgress")) {
        shown::HudVideoProgress m;
        m.hud = hud();
        // A day of video is more than any page plays.
        m.state.time = f.number("time", 0, 1e7);
        m.state.duration = f.number("duration", 0, 1e7);
        m.position = f.choice<HUDPosition>("position");
        return finish<EngineMessage>(f, m, why);
    }
    // The id is read inside the braces before finish runs, so its failure reaches finish's check.
    if (type == QLatin1String("hudHidden")) return finish<EngineMessage>(f, shown::HudHidden{hud()}, why);
    if (type == QLatin1String("coverOpened")) {
        shown::CoverOpened m;
        m.cover = cover();
        // A screen index runs from 0 to kMaximumScreens - 1, while coverState's count may reach
        // kMaximumScreens itself.
        m.screen = int(f.whole("screen", 0, kMaximumScreens - 1));
        m.hint = f.optionalText("hint", kMaximumTextLength);
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("coverHintRemoved")) {
        return finish<EngineMessage>(f, shown::CoverHintRemoved{cover()}, why);
    }
    if (type == QLatin1String("coverClosed")) return finish<EngineMessage>(f, shown::CoverClosed{cover()}, why);
    if (type == QLatin1String("pointerHidden")) {
        shown::PointerHidden m;
        m.hidden = f.boolean("hidden");
        m.background = f.boolean("background");
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("activation")) {
        return finish<EngineMessage>(f, shown::Activation{f.optionalText("application", kMaximumNameLength)}, why);
    }
    if (type == QLatin1String("status")) {
        shown::Status m;
        m.controlEnabled = f.boolean("controlEnabled");
        m.listening = f.boolean("listening");
        m.connection = f.choice<TrackpadConnectionState>("connection");
        m.text = f.text("text", kMaximumTextLength);
        m.summary = f.text("summary", kMaximumTextLength);
        m.keyboardLocked = f.boolean("keyboardLocked");
        m.keepingAwake = f.boolean("keepingAwake");
        m.microphoneMuted = f.boolean("microphoneMuted");
        m.microphoneHeld = f.boolean("microphoneHeld");
        m.desktopIconsHidden = f.boolean("desktopIconsHidden");
        m.desktopIconsSwitchable = f.boolean("desktopIconsSwitchable");
        m.actionIssue = f.optionalText("actionIssue", kMaximumTextLength);
        m.videoControlIssue = f.optionalText("videoControlIssue", kMaximumTextLength);
        m.practiceMode = f.boolean("practiceMode");
        m.learningGesture = f.boolean("learningGesture");
        // The learned gesture object is bounded in bytes by the text bound, then handed to
        // GestureDescriptor::fromJson for its own checks.
        if (const auto learned = f.optionalObject("learnedGesture", kMaximumTextLength)) {
            auto gesture = GestureDescriptor::fromJson(*learned, JsonPath());
            // A gesture that does not read refuses the message at once, before finish, with a
            // reason of its own.
            if (!gesture) {
                if (why) *why = QStringLiteral("'learnedGesture' not a gesture");
                return std::nullopt;
            }
            m.learnedGesture = std::move(gesture).value();
        }
        m.lastRecognizedGesture = f.text("lastRecognizedGesture", kMaximumTextLength);
        m.pressureProgress = f.number("pressureProgress", 0, 1);
        m.forcePressSignal = f.boolean("forcePressSignal");
        m.inputAccess.trusted = f.boolean("inputTrusted");
        m.inputAccess.touchpad = f.boolean("touchpadGranted");
        m.inputAccess.keyboards = f.boolean("keyboardsGranted");
        m.inputAccess.virtualInput = f.boolean("virtualInputGranted");
        m.inputAccess.service = f.choice<InputService>("inputService");
        m.companion.desktop = f.choice<SystemGestureDesktop>("gestureDesktop");
        m.companion.companion = f.choice<DesktopIntegration::Companion>("companion");
        m.companion.connected = f.boolean("companionConnected");
        m.companion.unfitDesktopVersion = f.optionalText("unfitDesktopVersion", kMaximumNameLength);
        m.companion.unfitFittingBuild = f.optionalText("unfitFittingBuild", kMaximumTextLength);
        m.companion.busNameHeldByAnother = f.boolean("busNameHeldByAnother");
        m.companion.systemSwipesOff = f.boolean("systemSwipesOff");
        m.companion.canSwitchOffSystemSwipes = f.boolean("canSwitchOffSystemSwipes");
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("touches")) {
        shown::Touches m;
        // A points field that is no array leaves an empty array here, so the loop is skipped and
        // finish reports the failure.
        const QJsonArray points = f.array("points", kMaximumContacts);
        for (const QJsonValue& value : points) {
            // The first contact that fails refuses the whole message with that contact's reason;
            // its fields are checked for unknown keys on their own.
            auto contact = readPart(value, "a contact", readContact, why);
            if (!contact) return std::nullopt;
            m.points.push_back(std::move(*contact));
        }
        // The origin goes through the same object reader so its size is bounded, then through
        // readPart, so it must hold exactly id, x, y and pressure.
        if (const auto origin = f.optionalObject("origin", kMaximumTextLength)) {
            m.origin = readPart(QJsonValue(*origin), "an origin", readTouch, why);
            if (!m.origin) return std::nullopt;
        }
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("learningAnswered")) {
        shown::LearningAnswered m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        m.started = f.boolean("started");
        m.why = f.text("why", kMaximumTextLength);
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("tryAnswered")) {
        shown::TryAnswered m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        m.notice = readNotice(f);
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("clipboardWrite")) {
        shown::ClipboardWrite m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        m.writing = f.choice<shown::ClipboardWriting>("writing");
        // The text bound depends on the writing read just before; had that failed, its own reason
        // stays the one reported.
        m.text = f.text(
            "text", m.writing == shown::ClipboardWriting::imageFile ? kMaximumPathLength : kMaximumClipboardTextLength);
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("open")) {
        shown::Open m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        m.opening = f.choice<shown::Opening>("opening");
        // Same order as the encoder: the opening first, since it sets how long the target may be.
        m.target = f.text("target", openTargetBound(m.opening));
        return finish<EngineMessage>(f, m, why);
    }
    if (type == QLatin1String("writeDesktopSetting")) {
        shown::WriteDesktopSetting m;
        m.setting = f.choice<shown::DesktopSetting>("setting");
        m.value = f.optionalBoolean("value");
        return finish<EngineMessage>(f, m, why);
    }
    // The type is cut to a name's length so a long type cannot swell the reason.
    if (why) *why = QStringLiteral("unknown type '%1'").arg(type.left(kMaximumNameLength));
    return std::nullopt;
}

// The windows' side of decoding, with the same rules: nothing and a reason for any message that
// does not hold.
std::optional<WindowsMessage> decodeWindowsMessage(const QByteArray& bytes, QString* why) {
    const auto parsed = parse(bytes, why);
    if (!parsed) return std::nullopt;
    const auto& [object, type] = *parsed;
    Fields f(object);
    // A kind without fields still goes through finish, so one that carries any field at all is
    // refused.
    if (type == QLatin1String("reloadSettings")) return finish<WindowsMessage>(f, asked::ReloadSettings{}, why);
    if (type == QLatin1String("pause")) return finish<WindowsMessage>(f, asked::Pause{}, why);
    if (type == QLatin1String("resume")) return finish<WindowsMessage>(f, asked::Resume{}, why);
    if (type == QLatin1String("reconnect")) return finish<WindowsMessage>(f, asked::Reconnect{}, why);
    if (type == QLatin1String("undoEffect")) {
        return finish<WindowsMessage>(f, asked::UndoEffect{f.choice<asked::Undo>("effect")}, why);
    }
    if (type == QLatin1String("settingsActivity")) {
        asked::SettingsActivity m;
        m.activity = f.choice<asked::Activity>("activity");
        m.on = f.boolean("on");
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("dismissIssue")) {
        asked::DismissIssue m;
        m.issue = f.choice<asked::Issue>("issue");
        m.text = f.text("text", kMaximumTextLength);
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("recheckInputAccess")) {
        return finish<WindowsMessage>(f, asked::RecheckInputAccess{}, why);
    }
    if (type == QLatin1String("watchPressure")) {
        return finish<WindowsMessage>(f, asked::WatchPressure{f.boolean("on")}, why);
    }
    if (type == QLatin1String("practiceMode")) {
        return finish<WindowsMessage>(f, asked::PracticeMode{f.boolean("on")}, why);
    }
    if (type == QLatin1String("learnGesture")) {
        asked::LearnGesture m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        m.on = f.boolean("on");
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("windowFocus")) {
        return finish<WindowsMessage>(f, asked::WindowFocus{f.boolean("focused")}, why);
    }
    if (type == QLatin1String("doubleClickInterval")) {
        // The range takes 0 but the interval must be above it: 0 is refused below, 0.5 is taken, 6
        // fails the range.
        const double seconds = f.number("seconds", 0, 5);
        // Skipped when the read already failed, since a failed read yields 0 and the range reason
        // is already recorded.
        if (!f.failed() && !(seconds > 0)) {
            if (why) *why = QStringLiteral("'seconds' not a number in range");
            return std::nullopt;
        }
        return finish<WindowsMessage>(f, asked::DoubleClickInterval{seconds}, why);
    }
    if (type == QLatin1String("coverState")) {
        asked::CoverState m;
        // A count of screens, so kMaximumScreens itself is allowed.
        m.screens = int(f.whole("screens", 0, kMaximumScreens));
        m.active = f.boolean("active");
        m.frontmost = f.optionalText("frontmost", kMaximumNameLength);
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("screens")) {
        asked::Screens m;
        const QJsonArray screens = f.array("screens", kMaximumScreens);
        for (const QJsonValue& value : screens) {
            auto screen = readPart(value, "a screen", readScreen, why);
            if (!screen) return std::nullopt;
            m.screens.push_back(std::move(*screen));
        }
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("tryAction")) {
        asked::TryAction m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        // The action travels as an object kept whole, bounded only by its compact size in bytes.
        m.action = f.object("action", kMaximumTriedActionBytes);
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("systemSwipesOff")) {
        return finish<WindowsMessage>(f, asked::SystemSwipesOff{f.boolean("off")}, why);
    }
    if (type == QLatin1String("clipboardState")) {
        asked::ClipboardState m;
        // The range 0...2^53 keeps the count exact in the double it arrived as before it becomes a
        // 64-bit integer.
        m.changeCount = std::int64_t(f.whole("changeCount", 0, kMaximumId53));
        m.hasImage = f.boolean("hasImage");
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("clipboardWritten")) {
        asked::ClipboardWritten m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        m.result = f.choice<asked::ClipboardResult>("result");
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("opened")) {
        asked::Opened m;
        m.request = std::uint32_t(f.whole("request", 0, kMaximumId32));
        m.opened = f.boolean("opened");
        return finish<WindowsMessage>(f, m, why);
    }
    if (type == QLatin1String("desktopSettings")) {
        asked::DesktopSettings m;
        for (auto [key, field] :
             {std::pair{"screenKeyboard", &m.screenKeyboard}, std::pair{"desktopIcons", &m.desktopIcons}}) {
            // Each switch object is bounded by the name length in bytes of compact JSON, which
            // three short booleans fit.
            const QJsonObject object = f.object(key, kMaximumNameLength);
            // A missing or oversized switch stops the loop; finish then reports the reason Fields
            // recorded.
            if (f.failed()) break;
            // The switch's own fields are checked apart: all three booleans present and no others,
            // or the message is refused with that reason.
            auto read = readPart(QJsonValue(object), key, readDesktopSwitch, why);
            if (!read) return std::nullopt;
            *field = *read;
        }
        return finish<WindowsMessage>(f, m, why);
    }
    // Every known type returned above, so reaching here means the type names no message the engine
    // takes.
    if (why) *why = QStringLiteral("unknown type '%1'").arg(type.left(kMaximumNameLength));
    return std::nullopt;
}

}  // namespace glidra::channel
