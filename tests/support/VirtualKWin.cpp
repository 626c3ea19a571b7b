/*
 * Starts a headless kwin_wayland for a test and asks it about its windows. The constructor copies
 * the binary, reads its major version, starts it through the test's DesktopSession and waits until
 * its scripting object answers on the session bus; any failed step leaves a message in failure_
 * and may leave bus_ unset. Every query needs bus_ and otherwise gives nullopt or false. Questions
 * about windows are put as JavaScript through runScript(), which loads a script into KWin and
 * reads its answer back out of KWin's log.
 */
#include "support/VirtualKWin.h"

#include "support/ServiceLoop.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace glidra::test {

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");

QDBusMessage kwinCall(const QString& path, const QString& interface, const QString& method,
                      const QList<QVariant>& arguments) {
    return methodCall(kKWin, path, interface, method, arguments);
}

QDBusMessage scripting(const QString& method, const QList<QVariant>& arguments) {
    return kwinCall(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), method, arguments);
}

}  // namespace

VirtualKWin::VirtualKWin(DesktopSession& session, QSize output)
    : session_(session), waylandDisplay_("glidra-test-kwin") {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
    if (program.isEmpty()) {
        failure_ = QStringLiteral("kwin_wayland is not installed (scripts/test installs it)");
        return;
    }
    // A plain copy carries no file capability.
    const QString copy = copy_.filePath(QStringLiteral("kwin_wayland"));
    // The copy gets no write bits and is readable and runnable by others as well as its owner.
    if (!copy_.isValid() || !QFile::copy(program, copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)) {
        failure_ = QStringLiteral("cannot copy kwin_wayland");
        return;
    }
    // Read and search bits for others on the folder let users other than its owner reach the copy
    // inside it.
    QFile::setPermissions(copy_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Plasma says which major version it is to the programs of its session,
    // KWin included.
    const auto version = runToEnd(QFile::encodeName(copy), {"--version"});
    // Output such as "kwin 6.0.5" splits on spaces to "6.0.5" and then on dots to "6". Output
    // without a space, or a failed run, gives an empty value and ends the start.
    const QByteArray major = version ? version->output.trimmed().split(' ').value(1).split('.').value(0) : QByteArray();
    if (major.isEmpty()) {
        failure_ = QStringLiteral("kwin_wayland --version says no version");
        return;
    }
    if (!session_.start(
            kwin_, QFile::encodeName(copy),
            {"--virtual", "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities", "--socket", waylandDisplay_,
             "--width", QByteArray::number(output.width()), "--height", QByteArray::number(output.height())},
            {"XDG_CURRENT_DESKTOP=KDE", "XDG_SESSION_TYPE=wayland", "KDE_FULL_SESSION=true",
             "KDE_SESSION_VERSION=" + major, "QT_QPA_PLATFORM=wayland"})) {
        failure_ = QStringLiteral("kwin_wayland did not start");
        return;
    }
    bus_ = session_.connect(QStringLiteral("glidra-test-kwin-client"));
    // The check also returns true once KWin has exited, so waiting stops early. Any reply to
    // isScriptLoaded counts as ready, whatever it says.
    const bool up = serveUntil(
        [&] {
            if (!kwin_.isRunning()) return true;
            const auto reply = callServing(*bus_, scripting(QStringLiteral("isScriptLoaded"), {QStringLiteral("-")}));
            return reply.has_value();
        },
        kStartMilliseconds);
    // Checked before `up`, because `up` is also true when KWin ended. Each message carries the
    // last 4000 bytes of KWin's log.
    if (!kwin_.isRunning()) {
        failure_ = QStringLiteral("kwin_wayland ended: ") + QString::fromLocal8Bit(kwin_.log().right(4000));
    } else if (!up) {
        failure_ = QStringLiteral("kwin_wayland did not answer on the bus: ") +
                   QString::fromLocal8Bit(kwin_.log().right(4000));
    }
}

VirtualKWin::~VirtualKWin() { kwin_.stop(); }

// Points a client at this compositor's socket. Unlike KWin's own environment, it sets no
// KDE_SESSION_VERSION.
QList<QByteArray> VirtualKWin::desktopEnvironment() const {
    return {"WAYLAND_DISPLAY=" + waylandDisplay_,
            "XDG_CURRENT_DESKTOP=KDE",
            "XDG_SESSION_TYPE=wayland",
            "XDG_SESSION_DESKTOP=KDE",
            "KDE_FULL_SESSION=true",
            "QT_QPA_PLATFORM=wayland"};
}

// False covers no bus, no reply and an empty reply alike, not only a script that is not loaded.
bool VirtualKWin::isScriptLoaded(const QString& name) {
    if (!bus_) return false;
    const auto reply = callServing(*bus_, scripting(QStringLiteral("isScriptLoaded"), {name}));
    return reply && !reply->arguments().isEmpty() && reply->arguments().constFirst().toBool();
}

std::optional<VirtualKWin::WindowInfo> VirtualKWin::window(const QString& internalId) {
    if (!bus_) return std::nullopt;
    const auto reply = callServing(*bus_, kwinCall(QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
                                                   QStringLiteral("getWindowInfo"), {internalId}));
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    // An empty map is taken to mean that KWin knows no window by that id.
    const QVariantMap info = qdbus_cast<QVariantMap>(reply->arguments().constFirst());
    if (info.isEmpty()) return std::nullopt;
    return WindowInfo{
        QRectF(info.value(QStringLiteral("x")).toDouble(), info.value(QStringLiteral("y")).toDouble(),
               info.value(QStringLiteral("width")).toDouble(), info.value(QStringLiteral("height")).toDouble()),
        info.value(QStringLiteral("minimized")).toBool(), info.value(QStringLiteral("desktopFile")).toString()};
}

// Each call writes its script to a new file in the session home. It loads the script under its own
// name, starts it, waits up to 5 s for the answer line in the log and unloads the script whether
// or not an answer came.
std::optional<QByteArray> VirtualKWin::runScript(const QByteArray& body) {
    if (!bus_) return std::nullopt;
    // The script says it in KWin's log, under a mark of its own.
    const QByteArray mark = "glidra-test-answer-" + QByteArray::number(++questions_) + ' ';
    const QString path = session_.home() + QStringLiteral("/kwin-question-%1.js").arg(questions_);
    // `windows` uses windowList() where the workspace has it and clientList() otherwise, so the
    // bodies work with either scripting API.
    const QByteArray script =
        "const windows = typeof workspace.windowList === 'function' ? workspace.windowList()"
        " : workspace.clientList();\n"
        "function answer(value) { print('" +
        mark + "' + JSON.stringify(value)); }\n" + body + "\n";
    if (!session_.writeFile(path, script)) return std::nullopt;
    const QString name = QStringLiteral("glidra-test-question-%1").arg(questions_);
    // KWin numbers its scripts by how many it holds, so a number may be
    // taken twice, and the object of one may answer for another: start()
    // runs every loaded script that does not run yet.
    const auto loaded = callServing(*bus_, scripting(QStringLiteral("loadScript"), {path, name}));
    // A negative script number from loadScript means the script did not load; it is then never
    // started or unloaded.
    if (!loaded || loaded->arguments().isEmpty() || loaded->arguments().constFirst().toInt() < 0) return std::nullopt;
    callServing(*bus_, scripting(QStringLiteral("start"), {}));
    std::optional<QByteArray> answer;
    serveUntil(
        [&] {
            const QByteArray log = kwin_.log();
            // lastIndexOf takes the most recent line with this mark.
            const qsizetype at = log.lastIndexOf(mark);
            if (at < 0) return false;
            // KWin may be halfway through writing the line: a list of
            // windows cut short would read as none.
            const qsizetype end = log.indexOf('\n', at);
            if (end < 0) return false;
            // Only the JSON after the mark is kept, up to the end of the line.
            answer = log.mid(at + mark.size(), end - at - mark.size());
            return true;
        },
        5000);
    callServing(*bus_, scripting(QStringLiteral("unloadScript"), {name}));
    return answer;
}

std::optional<QStringList> VirtualKWin::windowsOf(const QString& desktopFile) {
    const auto answer = runScript("answer(windows.filter(w => w.normalWindow && w.desktopFileName === '" +
                                  desktopFile.toUtf8() + "').map(w => String(w.internalId)));");
    if (!answer) return std::nullopt;
    QStringList ids;
    // An answer that is not a JSON array parses as no array, so this gives an empty list rather
    // than nullopt.
    for (const QJsonValue& value : QJsonDocument::fromJson(*answer).array()) ids.append(value.toString());
    return ids;
}

bool VirtualKWin::activate(const QString& internalId) {
    const auto answer =
        runScript("const w = windows.find(w => String(w.internalId) === '" + internalId.toUtf8() +
                  "');\nif (w) { if (typeof workspace.windowList === 'function') workspace.activeWindow = w; "
                  "else workspace.activeClient = w; }\nanswer(!!w);");
    // JSON.stringify(true) prints "true", so this holds only when the window was found and made
    // active.
    return answer == QByteArray("true");
}

std::optional<QString> VirtualKWin::activeWindow() {
    const auto answer = runScript(
        "const active = typeof workspace.windowList === 'function' ? workspace.activeWindow : "
        "workspace.activeClient;\nanswer(active ? String(active.internalId) : '');");
    if (!answer) return std::nullopt;
    // The answer is a JSON string such as "\"42\"". Brackets make it an array document whose first
    // element is that string. With no active window the script answers '', which gives an empty
    // QString rather than nullopt.
    return QJsonDocument::fromJson("[" + *answer + "]").array().at(0).toString();
}

}  // namespace glidra::test
