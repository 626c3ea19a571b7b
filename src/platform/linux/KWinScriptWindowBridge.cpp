/*
 * Serves a KWin script on the session bus as the desktop's window bridge: it loads a copy of the
 * installed script into KWin, learns the focused window from the script's reports, and hands
 * window requests to it. The script long-polls TakeRequest, passing the outcome of its last
 * request. A queued request is returned at once; otherwise the call is held until request()
 * answers it or the hold timer answers it empty. Each answered call starts the return timer, and a
 * script that does not call again before it fires counts as gone, which drops the focused window,
 * the queue and every awaiting outcome. Calls are served only from KWin's current connection
 * carrying the random key written into the copy, and numeric window handles are mapped to the
 * script's ids both ways.
 */
#include "platform/linux/KWinScriptWindowBridge.h"

#include "platform/LogCategories.h"
#include "platform/linux/DBusCall.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace glidra::linux_platform {

namespace {

// The KWin scripting endpoint, on which loadScript, unloadScript, start and isScriptLoaded are
// called.
const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");

// Handles of windows seen over a long session; forgotten in one go.
constexpr qsizetype kRememberedWindows = 1024;

// One-line JSON text: the form in which a request reaches the script, as the reply to its held or
// returned call.
QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Builds a call on KWin's scripting object for sending without awaiting a reply, as the destructor
// does to unload the script.
QDBusMessage scriptingCall(const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kKWinService, kScriptingPath, kScriptingInterface, method);
    message.setArguments(arguments);
    return message;
}

}  // namespace

// Returns early, before watching KWin or bringing up a script, when the bus is not connected or
// the object cannot be registered.
KWinScriptWindowBridge::KWinScriptWindowBridge(QDBusConnection bus, QString scriptPath, QObject* parent)
    : DesktopWindowBridge(parent),
      bus_(std::move(bus)),
      scriptPath_(std::move(scriptPath)),
      kwin_(kKWinService, bus_, QDBusServiceWatcher::WatchForOwnerChange) {
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(kHoldMilliseconds);
    // A held call left unanswered for kHoldMilliseconds is answered with an empty request, so the
    // script calls again.
    connect(&holdTimer_, &QTimer::timeout, this, [this] { answerHeldCall(QStringLiteral("{}")); });
    returnTimer_.setSingleShot(true);
    returnTimer_.setInterval(kReturnMilliseconds);
    // Started whenever the script's call is answered and stopped when it calls again: a script
    // that stays silent that long counts as gone.
    connect(&returnTimer_, &QTimer::timeout, this, [this] { setConnected(false); });
    // Two 64-bit words from the system generator, written as 32 hex digits: the key the script's
    // copy sends with every call, which fromOurScript checks.
    const quint64 words[2] = {QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
    key_ = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    if (!bus_.isConnected()) return;
    // ExportScriptableSlots exposes Report and TakeRequest to the script over the bus.
    registered_ = bus_.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportScriptableSlots);
    if (!registered_) {
        qCWarning(lcServices) << "cannot serve the KWin script on the session bus:" << bus_.lastError().message();
        return;
    }
    // The script calls this connection by its unique name; the well-known
    // one is held only so that a script of an earlier version finds us.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
        bus_.interface()->registerService(QString::fromLatin1(kService), QDBusConnectionInterface::QueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    // With QueueService and no replacement, a name already held elsewhere leaves this connection
    // waiting in line; only a warning follows, and serving goes on by the unique name.
    if (taken.isValid() && taken.value() == QDBusConnectionInterface::ServiceQueued) {
        qCWarning(lcServices).noquote() << "another program holds the bus name" << kService
                                        << "(Glidra's script calls Glidra by its own connection)";
    }
    connect(&kwin_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // A new KWin runs no script of ours yet.
                kwinOwner_ = newOwner;
                setConnected(false);
                // The held call came from the old KWin's script; answering it frees held_, so a
                // new script's first call can be held.
                answerHeldCall(QStringLiteral("{}"));
                // Cleared so the destructor does not unload from the new KWin a script this bridge
                // never loaded there; bringUpScript sets it again once its load succeeds.
                loadedByUs_ = false;
                if (!newOwner.isEmpty()) {
                    // The task is not awaited: it runs on as KWin answers, and a later
                    // bringUpScript makes this run stop at its next step.
                    auto bringing = bringUpScript();
                    Q_UNUSED(bringing);
                }
            });
    auto bringing = bringUpScript();
    Q_UNUSED(bringing);
}

// Every awaiting request is resolved empty first, so no coroutine waits on a bridge that is gone;
// the unload is sent without waiting for KWin's reply.
KWinScriptWindowBridge::~KWinScriptWindowBridge() {
    for (auto& [id, outcome] : std::exchange(awaiting_, {})) outcome.resolve(std::nullopt);
    removeCopy();
    if (!registered_) return;
    answerHeldCall(QStringLiteral("{}"));
    if (loadedByUs_) bus_.send(scriptingCall(QStringLiteral("unloadScript"), {QString::fromLatin1(kLoadedName)}));
    bus_.unregisterService(QString::fromLatin1(kService));
    bus_.unregisterObject(QString::fromLatin1(kPath));
}

// Replaces each quoted placeholder, quotes included, by the quoted value, so the script still sees
// string literals: "@GLIDRA_KEY@" in quotes becomes the 32-digit key in quotes. Text without the
// placeholders comes back unchanged.
QString KWinScriptWindowBridge::scriptCopy(const QString& installed, const QString& connection, const QString& key) {
    QString copy = installed;
    copy.replace(QStringLiteral("\"@GLIDRA_CONNECTION@\""), QLatin1Char('"') + connection + QLatin1Char('"'));
    copy.replace(QStringLiteral("\"@GLIDRA_KEY@\""), QLatin1Char('"') + key + QLatin1Char('"'));
    return copy;
}

// Gives the new copy's path, or an empty string when the installed script cannot be read or the
// copy cannot be written; any earlier copy is removed first, so copyPath_ tracks at most one.
QString KWinScriptWindowBridge::writeCopy() {
    removeCopy();
    QFile installed(scriptPath_);
    if (!installed.open(QIODevice::ReadOnly)) {
        qCWarning(lcServices) << "cannot read the KWin script" << scriptPath_ << installed.errorString();
        return {};
    }
    const QString text = scriptCopy(QString::fromUtf8(installed.readAll()), bus_.baseService(), key_);
    // The user's own (0600, in the user's runtime folder): KWin reads it as
    // the user.
    QTemporaryFile copy(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                        QStringLiteral("/glidra-kwin-XXXXXX.js"));
    // Kept after the QTemporaryFile goes out of scope, because KWin reads it later; removeCopy
    // deletes it by path.
    copy.setAutoRemove(false);
    if (!copy.open() || copy.write(text.toUtf8()) < 0 || !copy.flush()) {
        qCWarning(lcServices) << "cannot write the KWin script's copy:" << copy.errorString();
        copy.remove();
        return {};
    }
    copyPath_ = copy.fileName();
    return copyPath_;
}

void KWinScriptWindowBridge::removeCopy() {
    // copyPath_ is emptied as it is removed, so a second call does nothing.
    if (!copyPath_.isEmpty()) QFile::remove(std::exchange(copyPath_, QString()));
}

// Awaits a KWin scripting method through callDBus and passes on what it gives: the reply's
// arguments, or nothing.
QCoro::Task<std::optional<QList<QVariant>>> KWinScriptWindowBridge::scripting(QString method,
                                                                              QList<QVariant> arguments) {
    auto calling = callDBus(bus_, DBusMethod{kKWinService, kScriptingPath, kScriptingInterface, std::move(method)},
                            std::move(arguments));
    co_return co_await calling;
}

// False when the call fails, the reply is empty or its first value is not true.
QCoro::Task<bool> KWinScriptWindowBridge::isLoaded(QString name) {
    auto asking = scripting(QStringLiteral("isScriptLoaded"), {std::move(name)});
    const auto reply = co_await asking;
    co_return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

// Loads the script afresh and runs it; nothing waits for KWin meanwhile.
QCoro::Task<void> KWinScriptWindowBridge::bringUpScript() {
    // Each run takes a new number from bringing_; after every await, current() ends the run when
    // the bridge is destroyed or a newer run has begun, as when KWin restarts meanwhile.
    const QPointer<KWinScriptWindowBridge> self(this);
    const quint64 run = ++bringing_;
    const auto current = [&] { return self && run == bringing_; };
    const QString ours = QString::fromLatin1(kLoadedName);

    auto askingOwn = isLoaded(ours);
    const bool ownLoaded = co_await askingOwn;
    if (!current()) co_return;
    if (ownLoaded) {
        // Left by an earlier run that ended without unloading it.
        auto unloading = scripting(QStringLiteral("unloadScript"), {ours});
        co_await unloading;
        if (!current()) co_return;
    }
    if (scriptPath_.isEmpty()) {
        qCWarning(lcServices) << "the KWin script is not installed";
        co_return;
    }
    const QString copy = writeCopy();
    if (copy.isEmpty()) co_return;
    auto loading = scripting(QStringLiteral("loadScript"), {copy, ours});
    const auto loaded = co_await loading;
    if (!current()) co_return;
    // No reply, an empty reply or a negative script number counts as a refused load, and the copy
    // is deleted.
    if (!loaded || loaded->isEmpty() || loaded->constFirst().toInt() < 0) {
        qCWarning(lcServices) << "KWin did not load" << scriptPath_;
        removeCopy();
        co_return;
    }
    // Set before start, so the destructor unloads the script even when start or the check after it
    // has not answered yet.
    loadedByUs_ = true;
    auto starting = scripting(QStringLiteral("start"), {});
    co_await starting;
    if (!current()) co_return;
    // Checked again after start, since KWin may drop a script while starting its scripts; only a
    // warning follows.
    auto checking = isLoaded(ours);
    const bool kept = co_await checking;
    if (!current()) co_return;
    if (!kept) qCWarning(lcServices) << "KWin unloaded the script" << scriptPath_ << "when it started its scripts";
}

// Accepts a call only from KWin's current bus connection carrying this bridge's key; any other
// caller gets an AccessDenied error reply. kwinOwner_ is looked up here when the watcher has not
// reported an owner, and a failed lookup leaves it empty, so the call is refused.
bool KWinScriptWindowBridge::fromOurScript(const QString& key) {
    if (kwinOwner_.isEmpty()) kwinOwner_ = bus_.interface()->serviceOwner(kKWinService).value();
    if (!kwinOwner_.isEmpty() && message().service() == kwinOwner_ && key == key_) {
        // KWin has read the copy: it need not lie about any longer.
        removeCopy();
        return true;
    }
    qCWarning(lcServices).noquote() << "ignored a call for the KWin script from" << message().service()
                                    << (message().service() == kwinOwner_ ? "(a script not of Glidra's)"
                                                                          : "which is not KWin");
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("only Glidra's own script in KWin is served here"));
    return false;
}

// Going disconnected always drops the focused window, the queue and all awaiting outcomes, even
// when already disconnected; signals follow only a real change, and focusedWindowChanged only on
// losing the connection.
void KWinScriptWindowBridge::setConnected(bool connected) {
    if (!connected) {
        // Requests the script never took are not carried out later.
        focused_.reset();
        queued_.clear();
        for (auto& [id, outcome] : std::exchange(awaiting_, {})) outcome.resolve(std::nullopt);
    }
    if (connected == connected_) return;
    connected_ = connected;
    qCInfo(lcServices) << (connected ? "KWin script answers" : "KWin script gone");
    Q_EMIT connectionChanged();
    if (!connected) Q_EMIT focusedWindowChanged();
}

// The same script id gets the same handle until the table holds kRememberedWindows entries; then
// both maps are emptied at once. nextHandle_ keeps counting, so a forgotten handle is never given
// to another window: moveResize and the like return false for it, and the window's next report
// gets a new handle.
std::uint64_t KWinScriptWindowBridge::handleOf(const QString& scriptId) {
    if (const auto it = handles_.constFind(scriptId); it != handles_.constEnd()) return *it;
    if (handles_.size() >= kRememberedWindows) {
        handles_.clear();
        scriptIds_.clear();
    }
    const std::uint64_t handle = nextHandle_++;
    handles_.insert(scriptId, handle);
    scriptIds_.insert(handle, scriptId);
    return handle;
}

// A report with no id, or text that is not a JSON object, gives no window. A pid of zero or less
// leaves processIdentifier unset, and missing numbers read as 0.
std::optional<DesktopWindow> KWinScriptWindowBridge::windowFrom(const QJsonObject& report) {
    const QString scriptId = report.value(QStringLiteral("id")).toString();
    if (scriptId.isEmpty()) return std::nullopt;
    DesktopWindow window;
    window.id = handleOf(scriptId);
    window.desktopEntry = report.value(QStringLiteral("desktopFile")).toString();
    window.resourceClass = report.value(QStringLiteral("resourceClass")).toString();
    const int pid = report.value(QStringLiteral("pid")).toInt();
    if (pid > 0) window.processIdentifier = pid;
    window.title = report.value(QStringLiteral("title")).toString();
    window.frame =
        QRectF(report.value(QStringLiteral("x")).toDouble(), report.value(QStringLiteral("y")).toDouble(),
               report.value(QStringLiteral("width")).toDouble(), report.value(QStringLiteral("height")).toDouble());
    window.fullScreen = report.value(QStringLiteral("fullScreen")).toBool();
    window.minimumSize = QSizeF(report.value(QStringLiteral("minWidth")).toDouble(),
                                report.value(QStringLiteral("minHeight")).toDouble());
    return window;
}

void KWinScriptWindowBridge::Report(const QString& window, const QString& key) {
    if (fromOurScript(key)) takeReport(window);
}

// Any report, even one naming no window, marks the script as answering; the signal is emitted only
// when the window differs from the focused one.
void KWinScriptWindowBridge::takeReport(const QString& window) {
    const std::optional<DesktopWindow> described = windowFrom(QJsonDocument::fromJson(window.toUtf8()).object());
    setConnected(true);
    if (described == focused_) return;
    focused_ = described;
    qCDebug(lcServices).noquote() << "KWin reports the focused window:"
                                  << (described ? described->resourceClass : QStringLiteral("none"));
    Q_EMIT focusedWindowChanged();
}

// Each call brings the outcome of the last request and asks for the next. A queued request is
// returned at once and the return timer started; with none queued, the call is held with a delayed
// reply until request() or the hold timer answers it.
QString KWinScriptWindowBridge::TakeRequest(const QString& outcome, const QString& key) {
    if (!fromOurScript(key)) return {};
    returnTimer_.stop();
    setConnected(true);
    outcomeArrived(outcome);
    if (!queued_.empty()) {
        const QString next = queued_.front().text;
        queued_.pop_front();
        returnTimer_.start();
        return next;
    }
    // One call held at a time: a copy of the script loaded again asks now,
    // and the earlier one is told to stop asking.
    if (held_) answerHeldCall(QStringLiteral(R"({"op":"stop"})"));
    // answerHeldCall above started the return timer, but this call is now the one waiting.
    returnTimer_.stop();
    setDelayedReply(true);
    held_ = message();
    holdTimer_.start();
    return {};
}

// Outcomes are matched by their id; an empty outcome, or one whose id is unknown or already given
// up, is dropped. The entry is erased before resolving, so a waiter that resumes at once finds it
// gone.
void KWinScriptWindowBridge::outcomeArrived(const QString& outcome) {
    if (outcome.isEmpty()) return;
    const QJsonObject result = QJsonDocument::fromJson(outcome.toUtf8()).object();
    const auto it = awaiting_.find(quint64(result.value(QStringLiteral("id")).toInteger()));
    if (it == awaiting_.end()) return;
    const Completion<Outcome> waiting = it->second;
    awaiting_.erase(it);
    // The window as the request left it: what a layout reads back next.
    if (const auto window = windowFrom(result.value(QStringLiteral("window")).toObject())) {
        // Only the focused window is updated, and only when the outcome's window differs from it.
        if (focused_ && focused_->id == window->id && focused_ != window) {
            focused_ = window;
            Q_EMIT focusedWindowChanged();
        }
    }
    waiting.resolve(result);
}

// Runs kOutcomeMilliseconds after a request and does nothing when the outcome came first. A
// request still queued is taken out, so the script never receives it.
void KWinScriptWindowBridge::giveUp(quint64 id) {
    const auto it = awaiting_.find(id);
    if (it == awaiting_.end()) return;
    const Completion<Outcome> waiting = it->second;
    awaiting_.erase(it);
    std::erase_if(queued_, [id](const Queued& queued) { return queued.id == id; });
    qCWarning(lcServices) << "the KWin script did not carry out a window request within" << kOutcomeMilliseconds
                          << "ms";
    waiting.resolve(std::nullopt);
}

// Replies to the held call with a request, or {} for none, and starts the return timer for the
// script's next call.
void KWinScriptWindowBridge::answerHeldCall(const QString& request) {
    if (!held_) return;
    holdTimer_.stop();
    bus_.send(held_->createReply(request));
    held_.reset();
    returnTimer_.start();
}

// Resolves to nothing at once when the script is not answering. Each request gets a new id that
// the script echoes in its outcome; it goes straight to a held call, or else waits in the queue
// for the script's next call.
QCoro::Task<KWinScriptWindowBridge::Outcome> KWinScriptWindowBridge::request(QJsonObject request) {
    if (!connected_) co_return std::nullopt;
    const quint64 id = ++nextRequest_;
    request.insert(QStringLiteral("id"), qint64(id));
    const Completion<Outcome> outcome;
    awaiting_.emplace(id, outcome);
    const QString text = compact(request);
    if (held_) {
        answerHeldCall(text);
    } else {
        queued_.push_back({id, text});
    }
    // The bridge is the timer's context, so the limit does not fire after the bridge is destroyed;
    // by then the destructor has resolved the request.
    QTimer::singleShot(kOutcomeMilliseconds, this, [this, id] { giveUp(id); });
    // Whoever resolves it (the outcome, the limit, the script or the bridge
    // going) has let go of it: nothing of the bridge is touched after this.
    co_return co_await outcome;
}

// True only when an outcome came and its done field is true.
QCoro::Task<bool> KWinScriptWindowBridge::done(QJsonObject request) {
    auto requesting = this->request(std::move(request));
    const Outcome outcome = co_await requesting;
    co_return outcome && outcome->value(QStringLiteral("done")).toBool();
}

// No bus call: the frame is the one from the last report or outcome, and only for the focused
// window.
QCoro::Task<std::optional<QRectF>> KWinScriptWindowBridge::frame(std::uint64_t window) {
    if (!focused_ || focused_->id != window) co_return std::nullopt;
    co_return focused_->frame;
}

QCoro::Task<bool> KWinScriptWindowBridge::moveResize(std::uint64_t window, QRect frame) {
    // Nothing is sent for a handle that was never given out or has been forgotten.
    const QString scriptId = scriptIds_.value(window);
    if (scriptId.isEmpty()) co_return false;
    auto moving = done({{QStringLiteral("op"), QStringLiteral("moveResize")},
                        {QStringLiteral("window"), scriptId},
                        {QStringLiteral("x"), frame.x()},
                        {QStringLiteral("y"), frame.y()},
                        {QStringLiteral("width"), frame.width()},
                        {QStringLiteral("height"), frame.height()}});
    co_return co_await moving;
}

QCoro::Task<bool> KWinScriptWindowBridge::maximize(std::uint64_t window) {
    const QString scriptId = scriptIds_.value(window);
    if (scriptId.isEmpty()) co_return false;
    auto maximizing = done({{QStringLiteral("op"), QStringLiteral("maximize")}, {QStringLiteral("window"), scriptId}});
    co_return co_await maximizing;
}

QCoro::Task<bool> KWinScriptWindowBridge::minimize(std::uint64_t window) {
    const QString scriptId = scriptIds_.value(window);
    if (scriptId.isEmpty()) co_return false;
    auto minimizing = done({{QStringLiteral("op"), QStringLiteral("minimize")}, {QStringLiteral("window"), scriptId}});
    co_return co_await minimizing;
}

QCoro::Task<bool> KWinScriptWindowBridge::close(std::uint64_t window) {
    const QString scriptId = scriptIds_.value(window);
    if (scriptId.isEmpty()) co_return false;
    auto closing = done({{QStringLiteral("op"), QStringLiteral("close")}, {QStringLiteral("window"), scriptId}});
    co_return co_await closing;
}

// Addressed by process id, so no window handle is needed.
QCoro::Task<bool> KWinScriptWindowBridge::activateProcess(std::int32_t processIdentifier) {
    auto activating =
        done({{QStringLiteral("op"), QStringLiteral("activateProcess")}, {QStringLiteral("pid"), processIdentifier}});
    co_return co_await activating;
}

QCoro::Task<bool> KWinScriptWindowBridge::minimizeProcess(std::int32_t processIdentifier) {
    auto minimizing =
        done({{QStringLiteral("op"), QStringLiteral("minimizeProcess")}, {QStringLiteral("pid"), processIdentifier}});
    co_return co_await minimizing;
}

}  // namespace glidra::linux_platform
