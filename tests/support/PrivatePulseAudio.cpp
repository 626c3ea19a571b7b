/*
 * Starts a private sound server for a test, either a PulseAudio daemon or PipeWire with
 * WirePlumber and pipewire-pulse on a session bus of its own, with a null output glidra_out and a
 * null input glidra_in as the defaults. The constructor checks that the programs are installed,
 * writes their configuration, starts the processes into processes_ and waits until pactl reports
 * both defaults. Any failure leaves its reason in error_, after which isRunning() says false.
 * volumes() and muted() run pactl against server() and parse its text. The destructor stops the
 * processes in reverse order of start, then the bus.
 */
#include "support/PrivatePulseAudio.h"

#include "support/SpawnedProcess.h"

#include <QtCore/qtestsupport_core.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

namespace glidra::test {

namespace {

// One limit for every wait here: the server's readiness, pipewire's socket appearing, and each
// pactl run.
constexpr int kWaitMs = 30000;

// Makes the parent folders first; true only when the whole content was written, so a short write
// counts as a failure.
bool writeFile(const QString& path, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// pactl is needed by both kinds, since ready(), volumes() and muted() reach either server through
// it; dbus-daemon is listed only for PipeWire, the one kind that starts a session bus.
QStringList programsOf(SoundServer kind) {
    if (kind == SoundServer::pulseaudio) return {QStringLiteral("pulseaudio"), QStringLiteral("pactl")};
    return {QStringLiteral("pipewire"), QStringLiteral("wireplumber"), QStringLiteral("pipewire-pulse"),
            QStringLiteral("dbus-daemon"), QStringLiteral("pactl")};
}

}  // namespace

const char* PrivatePulseAudio::nameOf(SoundServer kind) {
    return kind == SoundServer::pipewire ? "PipeWire" : "PulseAudio";
}

// Empty when every program is found on the PATH; otherwise a message naming the absent ones, e.g.
// with only pactl absent it begins "pactl not installed", followed in parentheses by the packages
// to install.
QString PrivatePulseAudio::missing(SoundServer kind) {
    QStringList absent;
    for (const QString& program : programsOf(kind)) {
        if (QStandardPaths::findExecutable(program).isEmpty()) absent << program;
    }
    if (absent.isEmpty()) return {};
    return absent.join(QStringLiteral(", ")) + QStringLiteral(" not installed (Debian packages ") +
           (kind == SoundServer::pipewire ? QStringLiteral("pipewire, wireplumber, pipewire-pulse, pulseaudio-utils")
                                          : QStringLiteral("pulseaudio, pulseaudio-utils")) +
           QLatin1Char(')');
}

// Returns at the first failure with error_ set, so later queries see a failed server. The socket
// is always <root>/native, where root is the caller's folder or else the temporary directory_.
PrivatePulseAudio::PrivatePulseAudio(ServiceAccess access, const QString& folder, SoundServer kind) : kind_(kind) {
    error_ = missing(kind);
    if (!error_.isEmpty()) return;
    pactl_ = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    const QString root = folder.isEmpty() ? directory_.path() : folder;
    socket_ = root + QStringLiteral("/native");
    // PipeWire gets its configuration and runtime folders under directory_ even when a folder was
    // given; only its Pulse socket follows root.
    if (!(kind == SoundServer::pipewire ? startPipeWire(directory_.path()) : startPulseAudio(root))) return;
    // qWaitFor also ends when a process has died, so ready() is asked again to tell success from a
    // dead process or a timeout, which both get error_ with every process's log.
    if (!QTest::qWaitFor([this] { return ready() || !isRunning(); }, kWaitMs) || !ready()) {
        error_ = QStringLiteral("%1 did not answer with its devices: ").arg(QLatin1String(nameOf(kind))) + logs();
        return;
    }
    // For everyUser, any user may enter root and connect to the socket.
    if (access == ServiceAccess::everyUser) {
        ::chmod(QFile::encodeName(root).constData(), 0755);
        ::chmod(QFile::encodeName(socket_).constData(), 0777);
    }
}

// Popping from the back destroys each SpawnedProcess in reverse start order; its destructor stops
// the program and fails the test if its log holds a sanitizer report.
PrivatePulseAudio::~PrivatePulseAudio() {
    // The Pulse server first, the session bus last: each leans on the ones
    // started before it.
    while (!processes_.empty()) processes_.pop_back();
    bus_.reset();
}

// Writes a start script that loads a null sink and source and the native protocol at socket_, then
// runs pulseaudio in the foreground with -n, so the system's default script is not loaded and only
// these modules are.
bool PrivatePulseAudio::startPulseAudio(const QString& root) {
    if (!writeFile(root + QStringLiteral("/glidra.pa"),
                   QStringLiteral("load-module module-null-sink sink_name=glidra_out channels=2\n"
                                  "load-module module-null-source source_name=glidra_in channels=2\n"
                                  "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                                  "set-default-sink glidra_out\n"
                                  "set-default-source glidra_in\n")
                       .arg(socket_)
                       .toUtf8())) {
        error_ = QStringLiteral("cannot write the daemon's start script");
        return false;
    }
    const QByteArray rootName = QFile::encodeName(root);
    // State, home, runtime and configuration all point into root, and the session bus is disabled,
    // so the daemon touches nothing of the user's.
    QList<QByteArray> environment{"PULSE_STATE_PATH=" + rootName + "/state", "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    for (const char* variable : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH"}) {
        environment.append(variable + ("=" + rootName));
    }
    // Foreground, no idle exit, no shared memory, no pid file and no real-time scheduling, so the
    // daemon stays the child that SpawnedProcess stops and does not leave while idle.
    const QList<QByteArray> arguments{"--daemonize=no",
                                      "--system=false",
                                      "-n",
                                      "-F",
                                      rootName + "/glidra.pa",
                                      "--exit-idle-time=-1",
                                      "--disable-shm=yes",
                                      "--use-pid-file=no",
                                      "--realtime=no",
                                      "--high-priority=no",
                                      "--log-level=error"};
    // Added to processes_ before it starts, so even a failed start is covered by logs() and by the
    // destructor.
    auto& daemon = *processes_.emplace_back(std::make_unique<SpawnedProcess>());
    if (!daemon.start("pulseaudio", arguments, testEnvironment(environment))) {
        error_ = QStringLiteral("pulseaudio did not start");
        return false;
    }
    return true;
}

// The three processes of a PipeWire desktop, each configured by a drop-in of
// the test's own beside the packaged configuration: the null devices are
// PipeWire's own nodes, and the Pulse server listens at the test's socket.
// A desktop's sound card takes a volume or a mute at any time; PipeWire 1.4
// only keeps one for a suspended null device until it next runs, so these
// never suspend (WirePlumber 0.5 suspends an idle node after five seconds)
// and run from the start. The source is a virtual one, as PipeWire's own null
// sources are, with a priority above the sink's monitor, which WirePlumber
// 0.5 otherwise makes the default source.
bool PrivatePulseAudio::startPipeWire(const QString& root) {
    const QString config = root + QStringLiteral("/config");
    const QString runtime = root + QStringLiteral("/run");
    const QByteArray devices = R"(context.objects = [
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = glidra_out node.description = "Glidra output"
             media.class = Audio/Sink audio.position = [ FL FR ] monitor.channel-volumes = true
             node.always-process = true session.suspend-timeout-seconds = 0 } }
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = glidra_in node.description = "Glidra input"
             media.class = Audio/Source/Virtual audio.position = [ FL FR ] priority.session = 2000
             node.always-process = true session.suspend-timeout-seconds = 0 } }
]
)";
    // Two drop-ins: the device nodes for the pipewire daemon, and the listening address for
    // pipewire-pulse, e.g. unix:<root>/native.
    if (!QDir().mkpath(runtime) ||
        !writeFile(config + QStringLiteral("/pipewire/pipewire.conf.d/glidra.conf"), devices) ||
        !writeFile(config + QStringLiteral("/pipewire/pipewire-pulse.conf.d/glidra.conf"),
                   "pulse.properties = { server.address = [ \"unix:" + QFile::encodeName(socket_) + "\" ] }\n")) {
        error_ = QStringLiteral("cannot write PipeWire's configuration");
        return false;
    }
    ::chmod(QFile::encodeName(runtime).constData(), 0700);

    // WirePlumber ends at once without a session bus to reach.
    bus_ = std::make_unique<PrivateSessionBus>();
    // The bus has to run before any process starts, since its address goes into their shared
    // environment.
    if (!bus_->isRunning()) {
        error_ = QStringLiteral("no session bus for WirePlumber: ") + bus_->failure();
        return false;
    }
    const QByteArray busAddress = bus_->address().toUtf8();

    const QByteArray rootName = QFile::encodeName(root);
    // One environment for all three processes: the test's own, with these entries replacing any of
    // the same name; the empty LD_PRELOAD clears whatever the test preloads.
    const QList<QByteArray> environment = testEnvironment({
        "HOME=" + rootName,
        "XDG_CONFIG_HOME=" + QFile::encodeName(config),
        "XDG_STATE_HOME=" + rootName + "/state",
        "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime),
        "PIPEWIRE_RUNTIME_DIR=" + QFile::encodeName(runtime),
        "PULSE_RUNTIME_PATH=" + QFile::encodeName(runtime) + "/pulse",
        "DBUS_SESSION_BUS_ADDRESS=" + busAddress,
        // Nothing of the machine's: no system bus, no real-time kit.
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + rootName + "/no-system-bus",
        "PIPEWIRE_LOG_SYSTEMD=false",
        "LD_PRELOAD=",
    });
    const QString pipewireSocket = runtime + QStringLiteral("/pipewire-0");
    // Started in this order, with the loop waiting for pipewire's socket pipewire-0 in the runtime
    // folder before the two that follow. A process that dies later is caught by isRunning() during
    // the constructor's wait.
    for (const QByteArray program : {"pipewire", "wireplumber", "pipewire-pulse"}) {
        auto& process = *processes_.emplace_back(std::make_unique<SpawnedProcess>());
        if (!process.start(program, {}, environment)) {
            error_ = QString::fromLatin1(program) + QStringLiteral(" did not start");
            return false;
        }
        // The wait also ends when pipewire exits, so isRunning() is asked again to tell that apart
        // from the socket appearing.
        if (program == "pipewire" &&
            (!QTest::qWaitFor([&] { return QFile::exists(pipewireSocket) || !process.isRunning(); }, kWaitMs) ||
             !process.isRunning())) {
            error_ = QStringLiteral("pipewire did not listen: ") + QString::fromLocal8Bit(process.log());
            return false;
        }
    }
    return true;
}

// False once an error is recorded, when nothing was started, or as soon as any one process has
// ended; not const, since asking a SpawnedProcess may reap it.
bool PrivatePulseAudio::isRunning() {
    if (!error_.isEmpty() || processes_.empty()) return false;
    for (const auto& process : processes_) {
        if (!process->isRunning()) return false;
    }
    return true;
}

// Ready only when pactl info succeeds and names both devices as the defaults.
bool PrivatePulseAudio::ready() const {
    const auto info = pactl({QStringLiteral("info")});
    return info && info->contains(QLatin1String("Default Sink: glidra_out")) &&
           info->contains(QLatin1String("Default Source: glidra_in"));
}

// Every process's log, appended in start order, for error messages.
QString PrivatePulseAudio::logs() const {
    QString text;
    for (const auto& process : processes_) text += QString::fromLocal8Bit(process->log());
    return text;
}

// Runs pactl against server() in the C locale, so its output carries labels such as "Default
// Sink:" that the parsers look for; nullopt on a timeout, a signal or a nonzero exit.
std::optional<QString> PrivatePulseAudio::pactl(const QStringList& arguments) const {
    QList<QByteArray> argv{"--server=" + server().toUtf8()};
    for (const QString& argument : arguments) argv.append(argument.toUtf8());
    // Untouched by whatever the test preloads.
    const auto finished = runToEnd(QFile::encodeName(pactl_), argv, {"LC_ALL=C", "LD_PRELOAD="}, kWaitMs);
    if (!finished || finished->exitCode != 0) return std::nullopt;
    return QString::fromUtf8(finished->output);
}

// Only the first line of the answer is read, and each ": <number> /" on it yields a raw channel
// volume, e.g. "Volume: front-left: 65536 / 100% / 0.00 dB, front-right: 32768 / 50% / ..." gives
// {65536, 32768}. Empty when pactl fails.
std::vector<int> PrivatePulseAudio::volumes(const char* kind, const char* name) const {
    const auto output = pactl({QStringLiteral("get-%1-volume").arg(QLatin1String(kind)), QLatin1String(name)});
    std::vector<int> values;
    if (!output) return values;
    static const QRegularExpression channel(QStringLiteral(":\\s*(\\d+)\\s*/"));
    auto matches = channel.globalMatch(output->section(QLatin1Char('\n'), 0, 0));
    while (matches.hasNext()) values.push_back(matches.next().captured(1).toInt());
    return values;
}

// True when the answer contains "yes", as in "Mute: yes"; nullopt when pactl fails.
std::optional<bool> PrivatePulseAudio::muted(const char* kind, const char* name) const {
    const auto output = pactl({QStringLiteral("get-%1-mute").arg(QLatin1String(kind)), QLatin1String(name)});
    if (!output) return std::nullopt;
    return output->contains(QLatin1String("yes"));
}

}  // namespace glidra::test
