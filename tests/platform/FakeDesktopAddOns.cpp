/*
 * Provides two D-Bus test doubles that run on a service thread while the test reads and drives
 * them from its own thread: a shell extension that keeps one focused window, and a scripting
 * service that keeps loaded scripts and installed packages. Each object guards its state with its
 * own mutex, and each exported slot records the call as text for calls(). The extension checks
 * every incoming call against the current owner of the program's bus name and sends its signals
 * only to that owner. It can hold moves and state queries as delayed replies until the test
 * answers them as a batch.
 */
#include "platform/FakeDesktopAddOns.h"

#include <QFile>

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

#include <algorithm>

namespace glidra::test {

namespace {

// The access check and the targeted signals share these values; kInterface matches the class's
// D-Bus Interface class info.
const QString kPath = QStringLiteral("/io/github/glidra/Glidra/Shell");
const QString kInterface = QStringLiteral("io.github.glidra.Glidra.Shell1");
const QString kClientName = QStringLiteral("io.github.glidra.Glidra");

}  // namespace

// Gives an empty map when nothing is focused, and splits the frame into separate x, y, width and
// height entries. Every caller holds mutex_, because the window is shared between threads.
QVariantMap FakeShellExtension::describe(const std::optional<Window>& window) const {
    if (!window) return {};
    return {
        {QStringLiteral("id"), QVariant::fromValue(window->id)},
        {QStringLiteral("app-id"), window->appId},
        {QStringLiteral("resource-class"), window->resourceClass},
        {QStringLiteral("pid"), window->pid},
        {QStringLiteral("title"), window->title},
        {QStringLiteral("x"), window->frame.x()},
        {QStringLiteral("y"), window->frame.y()},
        {QStringLiteral("width"), window->frame.width()},
        {QStringLiteral("height"), window->frame.height()},
        {QStringLiteral("fullscreen"), window->fullScreen},
    };
}

// Swipes are always reported as supported, and only the disabled flag varies. Callers hold mutex_.
QVariantMap FakeShellExtension::state() const {
    return {{QStringLiteral("swipes-supported"), true},
            {QStringLiteral("swipes-disabled"), swipesDisabled_},
            {QStringLiteral("version"), 2u}};
}

bool FakeShellExtension::allowed() {
    // The owner is looked up on every call, so whichever process owns the name now is the one
    // answered. When nobody owns it, the string is empty and every caller is refused.
    const QString client = connection().interface()->serviceOwner(kClientName).value();
    // message().service() is the sender's unique bus name, which is the form serviceOwner returns,
    // so the two compare directly.
    if (!client.isEmpty() && message().service() == client) return true;
    QMutexLocker lock(&mutex_);
    ++refusals_;
    // The error reply replaces the normal one, so the slot's own return value is not sent.
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("answers the owner of %1 only").arg(kClientName));
    return false;
}

// To the program alone, as the extension sends its signals.
void FakeShellExtension::tellProgram(const QString& signal, const QVariantMap& argument) {
    // Uses bus_ rather than connection(), because signals are also sent from the test's thread
    // outside any incoming call. With no owner the signal is dropped.
    const QString client = bus_.interface()->serviceOwner(kClientName).value();
    if (client.isEmpty()) return;
    // A targeted signal reaches only the owner's unique name, not every listener on the bus.
    QDBusMessage message = QDBusMessage::createTargetedSignal(client, kPath, kInterface, signal);
    message.setArguments({argument});
    bus_.send(message);
}

void FakeShellExtension::focus(std::optional<Window> window) {
    {
        QMutexLocker lock(&mutex_);
        focused_ = std::move(window);
    }
    // The lock is released before announce(), which takes mutex_ itself; QMutex is not recursive,
    // so holding it across this call would deadlock.
    announce();
}

void FakeShellExtension::announce() {
    QVariantMap window;
    {
        QMutexLocker lock(&mutex_);
        // The description is copied under the lock, and the signal is sent only after the lock is
        // released.
        window = describe(focused_);
    }
    tellProgram(QStringLiteral("FocusedWindowChanged"), window);
}

void FakeShellExtension::turnSwipesOn() {
    QVariantMap now;
    {
        QMutexLocker lock(&mutex_);
        swipesDisabled_ = false;
        // The state snapshot is taken together with the change, so the signal carries the flag
        // just cleared.
        now = state();
    }
    tellProgram(QStringLiteral("StateChanged"), now);
}

QStringList FakeShellExtension::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

int FakeShellExtension::refusals() const {
    QMutexLocker lock(&mutex_);
    return refusals_;
}

bool FakeShellExtension::swipesDisabled() const {
    QMutexLocker lock(&mutex_);
    return swipesDisabled_;
}

void FakeShellExtension::setAnswersLater(bool later) {
    QMutexLocker lock(&mutex_);
    answersLater_ = later;
}

void FakeShellExtension::answerMoves() {
    std::vector<HeldCall> held;
    {
        QMutexLocker lock(&mutex_);
        // Takes the held moves and empties the list in one step, so any move held while the loop
        // below runs waits for the next call.
        held = std::exchange(held_, {});
    }
    for (const HeldCall& call : held) {
        const QList<QVariant> arguments = call.message.arguments();
        bool reached = false;
        {
            QMutexLocker lock(&mutex_);
            // A move applies only while its first argument still names the focused window;
            // otherwise it is answered false and nothing changes.
            if (focused_ && focused_->id == arguments.value(0).toULongLong()) {
                const QSize least = focused_->minimumSize;
                const QRect asked(arguments.value(1).toInt(), arguments.value(2).toInt(), arguments.value(3).toInt(),
                                  arguments.value(4).toInt());
                // The window keeps the asked position but grows to at least its minimum size, and
                // an invalid minimum counts as none. For example, asking for 100x50 with a minimum
                // of 200x100 gives a frame of 200x100 at the asked corner.
                focused_->frame =
                    QRect(asked.topLeft(), asked.size().expandedTo(least.isValid() ? least : QSize(0, 0)));
                // Only an exact match counts, so in the example above the caller hears false.
                reached = focused_->frame == asked;
            }
        }
        // Each reply goes out on the connection the call came in on, and the window is announced
        // after every reply, even for a move that matched nothing.
        call.connection.send(call.message.createReply(reached));
        announce();
    }
}

std::size_t FakeShellExtension::unansweredMoves() const {
    QMutexLocker lock(&mutex_);
    return held_.size();
}

void FakeShellExtension::setStateAnswersLater(bool later) {
    QMutexLocker lock(&mutex_);
    stateAnswersLater_ = later;
}

void FakeShellExtension::answerStates() {
    std::vector<HeldCall> held;
    QVariantMap answer;
    {
        QMutexLocker lock(&mutex_);
        held = std::exchange(heldStates_, {});
        answer = state();
        answer.insert(QStringLiteral("focused-window"), describe(focused_));
    }
    // Every held query gets the same answer, built once from the state at the time of this call.
    for (const HeldCall& call : held) call.connection.send(call.message.createReply(answer));
}

std::size_t FakeShellExtension::unansweredStates() const {
    QMutexLocker lock(&mutex_);
    return heldStates_.size();
}

QVariantMap FakeShellExtension::GetState() {
    if (!allowed()) return {};
    QMutexLocker lock(&mutex_);
    if (stateAnswersLater_) {
        // Connection and message are kept so that answerStates can reply later; with a delayed
        // reply, the empty map returned below is not sent.
        heldStates_.push_back({connection(), message()});
        setDelayedReply(true);
        return {};
    }
    QVariantMap answer = state();
    answer.insert(QStringLiteral("focused-window"), describe(focused_));
    return answer;
}

QVariantMap FakeShellExtension::GetWindow(qulonglong id) {
    if (!allowed()) return {};
    QMutexLocker lock(&mutex_);
    // Only the focused window can be described; any other id gets an empty map.
    return focused_ && focused_->id == id ? describe(focused_) : QVariantMap();
}

// Records the call before checking, so calls naming an unknown window still show up in calls().
// The result tells whether the id is the focused window.
bool FakeShellExtension::record(const QString& call, qulonglong id) {
    QMutexLocker lock(&mutex_);
    calls_.append(call);
    return focused_ && focused_->id == id;
}

bool FakeShellExtension::MoveResize(qulonglong id, int x, int y, int width, int height) {
    if (!allowed()) return false;
    // A move for a window that is not focused is refused at once and never held.
    if (!record(QStringLiteral("MoveResize(%1, %2, %3, %4, %5)").arg(id).arg(x).arg(y).arg(width).arg(height), id)) {
        return false;
    }
    {
        QMutexLocker lock(&mutex_);
        // Every accepted move goes through held_, even one answered at once, so answerMoves alone
        // applies the size rule and replies. The false returned below is never sent because the
        // reply is delayed.
        held_.push_back({connection(), message()});
        setDelayedReply(true);
        if (answersLater_) return false;
    }
    // Called after the lock is released, because answerMoves takes mutex_ itself.
    answerMoves();
    return false;
}

bool FakeShellExtension::Maximize(qulonglong id) {
    // Maximize, Minimize and Close only record the call and report whether it named the focused
    // window; the window is not changed.
    return allowed() && record(QStringLiteral("Maximize(%1)").arg(id), id);
}
bool FakeShellExtension::Minimize(qulonglong id) {
    return allowed() && record(QStringLiteral("Minimize(%1)").arg(id), id);
}
bool FakeShellExtension::Close(qulonglong id) { return allowed() && record(QStringLiteral("Close(%1)").arg(id), id); }

// Accepts any pid and succeeds whenever the caller is allowed; nothing but the call record
// changes.
bool FakeShellExtension::ActivateProcess(int pid) {
    if (!allowed()) return false;
    QMutexLocker lock(&mutex_);
    calls_.append(QStringLiteral("ActivateProcess(%1)").arg(pid));
    return true;
}

bool FakeShellExtension::MinimizeProcess(int pid) {
    if (!allowed()) return false;
    QMutexLocker lock(&mutex_);
    calls_.append(QStringLiteral("MinimizeProcess(%1)").arg(pid));
    return true;
}

bool FakeShellExtension::SetSwipeGesturesDisabled(bool disabled) {
    if (!allowed()) return false;
    QMutexLocker lock(&mutex_);
    calls_.append(QStringLiteral("SetSwipeGesturesDisabled(%1)").arg(disabled ? "true" : "false"));
    // Unlike turnSwipesOn, this sends no StateChanged signal.
    swipesDisabled_ = disabled;
    return true;
}

QStringList FakeKWinScripting::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

// The names come out sorted because loaded_ is a std::map.
QStringList FakeKWinScripting::loaded() const {
    QMutexLocker lock(&mutex_);
    QStringList names;
    for (const auto& [name, path] : loaded_) names.append(name);
    return names;
}

// This records no call and sets no text, so text() for such a name stays empty.
void FakeKWinScripting::setLoaded(const QString& name, const QString& path) {
    QMutexLocker lock(&mutex_);
    loaded_[name] = path;
}

void FakeKWinScripting::install(const QString& id, const QString& path, bool enabled) {
    QMutexLocker lock(&mutex_);
    // A later install with the same id replaces the earlier package.
    installed_[id] = Package{path, enabled};
}

bool FakeKWinScripting::isScriptLoaded(const QString& name) {
    QMutexLocker lock(&mutex_);
    calls_.append(QStringLiteral("isScriptLoaded(%1)").arg(name));
    return loaded_.count(name) > 0;
}

int FakeKWinScripting::loadScript(const QString& path, const QString& name) {
    QMutexLocker lock(&mutex_);
    calls_.append(QStringLiteral("loadScript(%1, %2)").arg(path, name));
    // A name that is already loaded gets -1 and keeps its earlier path and text.
    if (loaded_.count(name) > 0) return -1;
    loaded_[name] = path;
    QFile file(path);
    // The file is read at load time, so text() keeps what was read then. An unreadable path stores
    // an empty text, but the script still counts as loaded.
    texts_[name] = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // Ids count up from 0 across successful loads; a refused load does not use one up.
    return nextId_++;
}

QString FakeKWinScripting::text(const QString& name) const {
    QMutexLocker lock(&mutex_);
    const auto found = texts_.find(name);
    return found == texts_.end() ? QString() : found->second;
}

void FakeKWinScripting::start() {
    QMutexLocker lock(&mutex_);
    calls_.append(QStringLiteral("start()"));
    // Enabled packages are added with emplace, which keeps the path of a name already loaded;
    // disabled ones are removed whoever loaded them. Loaded names that match no package are left
    // alone.
    for (const auto& [id, package] : installed_) {
        if (package.enabled) {
            loaded_.emplace(id, package.path);
        } else {
            loaded_.erase(id);
        }
    }
}

bool FakeKWinScripting::unloadScript(const QString& name) {
    QMutexLocker lock(&mutex_);
    calls_.append(QStringLiteral("unloadScript(%1)").arg(name));
    // Returns whether the name was loaded; its text is dropped either way.
    texts_.erase(name);
    return loaded_.erase(name) > 0;
}

}  // namespace glidra::test
