#pragma once

#include "common/Completion.h"
#include "platform/linux/DesktopWindowBridge.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QJsonObject>
#include <QTimer>

#include <deque>
#include <map>

namespace glidra::linux_platform {

// The program's KWin script. A KWin script cannot own a bus name or answer
// calls; it can only call out. So the program serves it: the script reports
// the active window to this object whenever it changes, and fetches the
// window requests by a call that stays unanswered until there is one (or a
// while passed, so that the script's call never times out). Its next call
// says what came of the request; a request the script has not taken and
// carried out within kOutcomeMilliseconds failed.
//
// Any program of the user can load a script into KWin, and every script's
// calls come from KWin's own connection. So the program loads a copy of the
// installed script that names this connection's unique bus name (which no
// other program can hold, and which goes with the program: a program that
// holds or inherits the well-known name hears nothing) and a key made for
// this run, and serves only calls from KWin (the owner of org.kde.KWin) that
// carry the key. The copy lies in the user's runtime folder until the script
// first calls. The copy is loaded under a name of its own (kLoadedName),
// which KWin's start() leaves alone, afresh at every start (a copy left from
// an earlier run waits for an answer that never comes), and unloaded when the
// program ends. The installed script itself, switched on in KWin's settings,
// does nothing.
class KWinScriptWindowBridge final : public DesktopWindowBridge, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.glidra.Glidra.KWin1")

public:
    static constexpr const char* kService = "io.github.glidra.Glidra.KWin";
    static constexpr const char* kPath = "/io/github/glidra/Glidra/KWin";
    // The name the program loads the script under.
    static constexpr const char* kLoadedName = "io.github.glidra.Glidra";
    // Below D-Bus's default limit of 25 s for a call.
    static constexpr int kHoldMilliseconds = 20'000;
    // A script that does not call again this soon after an answer has
    // stopped (unloaded, or KWin's scripting failed).
    static constexpr int kReturnMilliseconds = 5'000;
    // A request is taken at once, and a window settles within a quarter of
    // a second.
    static constexpr int kOutcomeMilliseconds = 1'000;

    // `scriptPath` is the installed script's main.js; empty when it is not
    // installed.
    KWinScriptWindowBridge(QDBusConnection bus, QString scriptPath, QObject* parent = nullptr);
    ~KWinScriptWindowBridge() override;

    bool isConnected() const override { return connected_; }
    std::optional<DesktopWindow> focusedWindow() const override { return focused_; }
    QCoro::Task<std::optional<QRectF>> frame(std::uint64_t window) override;
    QCoro::Task<bool> moveResize(std::uint64_t window, QRect frame) override;
    QCoro::Task<bool> maximize(std::uint64_t window) override;
    QCoro::Task<bool> minimize(std::uint64_t window) override;
    QCoro::Task<bool> close(std::uint64_t window) override;
    QCoro::Task<bool> activateProcess(std::int32_t processIdentifier) override;
    QCoro::Task<bool> minimizeProcess(std::int32_t processIdentifier) override;

    bool isNameHeldByAnother() const override { return false; }

    // A report as the script sends it, once its sender is known to be our
    // script.
    void takeReport(const QString& window);
    // The script as the program loads it: the installed text with this
    // connection's unique name and the run's key.
    static QString scriptCopy(const QString& installed, const QString& connection, const QString& key);

    // The script's side, as JSON texts: KWin's callDBus converts plain
    // strings the same way on every version. `key` is the run's.
public Q_SLOTS:
    Q_SCRIPTABLE void Report(const QString& window, const QString& key);
    // `outcome` says what came of the request handed over last.
    Q_SCRIPTABLE QString TakeRequest(const QString& outcome, const QString& key);

private:
    using Outcome = std::optional<QJsonObject>;
    struct Queued {
        quint64 id;
        QString text;
    };

    QCoro::Task<void> bringUpScript();
    QCoro::Task<std::optional<QList<QVariant>>> scripting(QString method, QList<QVariant> arguments);
    QCoro::Task<bool> isLoaded(QString name);
    // Writes the copy the program loads; its path, empty when it cannot.
    QString writeCopy();
    void removeCopy();
    // Whether the call being served comes from our script: from KWin, with
    // the run's key. Answers an error to anyone else.
    bool fromOurScript(const QString& key);
    void setConnected(bool connected);
    std::uint64_t handleOf(const QString& scriptId);
    std::optional<DesktopWindow> windowFrom(const QJsonObject& report);
    // What came of `request`; nothing when it was not carried out in time.
    QCoro::Task<Outcome> request(QJsonObject request);
    QCoro::Task<bool> done(QJsonObject request);
    void outcomeArrived(const QString& outcome);
    void giveUp(quint64 id);
    void answerHeldCall(const QString& request);

    QDBusConnection bus_;
    QString scriptPath_;
    // The run's key, and the copy of the script that carries it until KWin
    // has read it.
    QString key_;
    QString copyPath_;
    QDBusServiceWatcher kwin_;
    // KWin's unique name; the only caller served.
    QString kwinOwner_;
    bool registered_ = false;
    bool loadedByUs_ = false;
    bool connected_ = false;
    // Counts the starts of bringUpScript, so that an older one stops.
    quint64 bringing_ = 0;
    std::optional<DesktopWindow> focused_;
    // The script's window ids ("{uuid}") and our handles for them.
    QHash<QString, std::uint64_t> handles_;
    QHash<std::uint64_t, QString> scriptIds_;
    std::uint64_t nextHandle_ = 1;
    quint64 nextRequest_ = 0;
    std::deque<Queued> queued_;
    // Requests handed over or queued, by id, until their outcome came.
    std::map<quint64, Completion<Outcome>> awaiting_;
    std::optional<QDBusMessage> held_;
    QTimer holdTimer_;
    QTimer returnTimer_;
};

}  // namespace glidra::linux_platform
