// A synthesised shortcut's latency: from a two-finger tap's lift written to a
// mocked touchpad (umockdev) to the shortcut's first event written on the
// virtual device. The engine is the program's own (recognizers, controller,
// dispatcher, the keyboard-shortcut executor) over the real Linux reader and
// the real poster and virtual device; the rest of the system is simulated.
// The machine's /dev/uinput is a stand-in (UinputStandIn.cpp, preloaded),
// which stamps the first bytes of each shortcut as its reader gets them.
//
// BM_ShortcutAfterTap/direct writes on a device the process made itself
// (what a program does with a /dev/uinput of its own, and what it did with a
// device the input service handed it); /service hands each packet to the
// real input service, a process of its own, which writes it on its device.

#include "bridge/MultitouchBridge.h"
#include "platform/linux/EvdevInputHub.h"
#include "platform/linux/EvdevMultitouchFramework.h"
#include "platform/linux/InputServiceClient.h"
#include "platform/linux/UinputDevice.h"
#include "platform/linux/UinputEventPoster.h"
#include "platform/sim/SimDisplayBrightness.h"
#include "replay/SimEngine.h"
#include "support/SpawnedProcess.h"
#include "support/UmockdevInput.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <linux/input-event-codes.h>

#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace glidra {
namespace {

std::int64_t monotonicNanoseconds() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Two fingers down, still; then both lifted.
std::vector<evdev::EvdevEvent> fingersDown(double t, int tap) {
    std::vector<evdev::EvdevEvent> events;
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        events.push_back({t, EV_ABS, ABS_MT_SLOT, slot});
        events.push_back({t, EV_ABS, ABS_MT_TRACKING_ID, 2 * tap + slot + 1});
        events.push_back({t, EV_ABS, ABS_MT_POSITION_X, 1200 + 500 * slot});
        events.push_back({t, EV_ABS, ABS_MT_POSITION_Y, 1000});
        events.push_back({t, EV_ABS, ABS_MT_PRESSURE, 50});
    }
    events.push_back({t, EV_KEY, BTN_TOUCH, 1});
    events.push_back({t, EV_KEY, BTN_TOOL_DOUBLETAP, 1});
    events.push_back({t, EV_ABS, ABS_X, 1200});
    events.push_back({t, EV_ABS, ABS_Y, 1000});
    events.push_back({t, EV_SYN, SYN_REPORT, 0});
    return events;
}

std::vector<evdev::EvdevEvent> fingersLifted(double t) {
    std::vector<evdev::EvdevEvent> events;
    for (std::int32_t slot = 0; slot < 2; ++slot) {
        events.push_back({t, EV_ABS, ABS_MT_SLOT, slot});
        events.push_back({t, EV_ABS, ABS_MT_TRACKING_ID, -1});
    }
    events.push_back({t, EV_KEY, BTN_TOUCH, 0});
    events.push_back({t, EV_KEY, BTN_TOOL_DOUBLETAP, 0});
    events.push_back({t, EV_SYN, SYN_REPORT, 0});
    return events;
}

// The stand-in's stamps, as they come.
class Stamps {
public:
    explicit Stamps(QString path) : path_(std::move(path)) {
        QFile file(path_);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    const QString& path() const { return path_; }

    // The next stamp, running the event loop meanwhile; none within a
    // second.
    std::optional<std::int64_t> next() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < deadline) {
            QFile file(path_);
            if (file.open(QIODevice::ReadOnly) && file.seek(read_)) {
                const QByteArray line = file.readLine();
                if (line.endsWith('\n')) {
                    read_ += line.size();
                    return line.trimmed().toLongLong();
                }
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return std::nullopt;
    }

private:
    QString path_;
    qint64 read_ = 0;
};

// The real input service, on a socket of the benchmark's, admitting this
// process, with the stand-in for its /dev/uinput.
class Service {
public:
    Service(const QTemporaryDir& folder, const QString& stamps) : socket_(folder.filePath(QStringLiteral("sock"))) {
        const QString seat = folder.filePath(QStringLiteral("seat0"));
        QFile seatFile(seat);
        seatFile.open(QIODevice::WriteOnly);
        seatFile.write("ACTIVE_UID=" + QByteArray::number(::getuid()) + "\n");
        seatFile.close();
        const QByteArray self = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        process_.start(
            GLIDRA_INPUTD,
            {"--socket", QFile::encodeName(socket_), "--client", self, "--client-group",
             QByteArray::number(::getegid()), "--seat-file", QFile::encodeName(seat)},
            {"LD_PRELOAD=" GLIDRA_UINPUT_STANDIN, "GLIDRA_UINPUT_STANDIN_TIMES=" + QFile::encodeName(stamps)});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!QFileInfo::exists(socket_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string socket() const { return socket_.toStdString(); }

private:
    QString socket_;
    test::SpawnedProcess process_;
};

void shortcutAfterTap(benchmark::State& state, bool throughService) {
    QTemporaryDir folder;
    Stamps stamps(folder.filePath(QStringLiteral("stamps")));
    // The stand-in in this process reads its stamps' file from here.
    qputenv("GLIDRA_UINPUT_STANDIN_TIMES", QFile::encodeName(stamps.path()));
    std::unique_ptr<Service> service;
    std::unique_ptr<linux_platform::InputServiceClient> client;
    if (throughService) {
        service = std::make_unique<Service>(folder, stamps.path());
        client = linux_platform::InputServiceClient::connect(service->socket());
        if (!client) {
            state.SkipWithError("the input service did not admit the benchmark");
            return;
        }
    }

    test::UmockdevInput devices;
    const QByteArray node = devices.addDevice(test::UmockdevInput::touchpad("Benchmark Touchpad", 5),
                                              {QStringLiteral("ID_INPUT=1"), QStringLiteral("ID_INPUT_TOUCHPAD=1")});
    linux_platform::EvdevInputHub hub;
    linux_platform::EvdevMultitouchFramework framework(hub);
    replay::SimEngine sim(nullptr, 1.0);
    sim.trust.setTrusted(true);
    sim.trust.setInputGrant(InputGrant::virtualInput, true);
    linux_platform::UinputDevice device(client.get());
    linux_platform::UinputEventPoster poster(device, sim.keyboard, sim.pointer);
    ActionExecutors executors(replay::simExecutorPorts(sim.ports(), sim.system, &poster));
    ActionDispatcher dispatcher(
        ActionDispatcher::Ports{poster, sim.keyboard, sim.frontmost, sim.trust, sim.system.workspace},
        ActionDispatcher::Executors{executors, executors, executors, executors});
    TrackpadController controller(replay::simControllerEnvironment(sim.ports(), executors, dispatcher, sim.pointer));
    executors.attachController(controller);
    GestureRule rule;
    rule.gesture.kind = GestureDescriptor::Kind::tap;
    rule.gesture.fingers = 2;
    rule.action = GestureAction::newTab;
    sim.settings.setRules({rule});
    sim::SimDisplayBrightness displays;
    MultitouchBridge bridge(framework, displays, sim.clock, hub.inbox());
    controller.attachBridge(bridge);
    controller.toggleEnabled();
    if (node.isEmpty() || !controller.isListening()) {
        state.SkipWithError("the mocked touchpad could not be opened");
        return;
    }

    std::vector<double> latencies;  // microseconds
    int tap = 0;
    const auto settle = [](int milliseconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    for (auto _ : state) {
        const double t = 10.0 + 2.0 * tap;
        devices.write(node, fingersDown(t, tap));
        settle(40);
        const std::int64_t lifted = monotonicNanoseconds();
        devices.write(node, fingersLifted(t + 0.08));
        const auto written = stamps.next();
        ++tap;
        if (!written) {
            state.SkipWithError("the tap synthesised no shortcut");
            break;
        }
        const double latency = double(*written - lifted) / 1e3;
        latencies.push_back(latency);
        state.SetIterationTime(latency / 1e6);
        // Apart enough that no tap counts as a second one of the last.
        settle(500);
    }
    if (!latencies.empty()) {
        const auto percentile = [&latencies](double p) {
            const auto at = latencies.begin() + std::ptrdiff_t(p * double(latencies.size() - 1));
            std::nth_element(latencies.begin(), at, latencies.end());
            return *at;
        };
        state.counters["latency_p50_us"] = percentile(0.50);
        state.counters["latency_p90_us"] = percentile(0.90);
        state.counters["latency_max_us"] = *std::max_element(latencies.begin(), latencies.end());
    }
    controller.toggleEnabled();
}

void BM_ShortcutAfterTapDirect(benchmark::State& state) { shortcutAfterTap(state, false); }
void BM_ShortcutAfterTapThroughService(benchmark::State& state) { shortcutAfterTap(state, true); }

BENCHMARK(BM_ShortcutAfterTapDirect)
    ->Name("BM_ShortcutAfterTap/direct")
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShortcutAfterTapThroughService)
    ->Name("BM_ShortcutAfterTap/service")
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glidra

int main(int argc, char** argv) {
    // The stand-in and umockdev must be in the process from its start.
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "uinput_standin")) {
        ::setenv("LD_PRELOAD", GLIDRA_UINPUT_STANDIN ":libumockdev-preload.so.0", 1);
        ::execv("/proc/self/exe", argv);
        return 1;
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
