// Holds a touchpad mocked under umockdev, and /dev/uinput, for the real
// program that a script starts beside it (idle-touchpad.sh), as the live
// tests hold theirs: prints the testbed's folder, which the program is given
// as UMOCKDEV_DIR, and answers the device's queries until its standard input
// closes. Needs umockdev's preload library (LD_PRELOAD=libumockdev-preload.so.0).
//
// A line "scroll N" on its standard input plays N frames of a two-finger
// scroll on the touchpad at 125 Hz (in touches of 125 frames, the fingers
// lifted between them), each packet stamped as it is written, then prints
// "scrolled N" (live-road-cpu.sh); its second line names the touchpad's node.
//
// A line "soak SECONDS SEED" plays a mixed run of one-finger taps,
// three-finger taps, three-finger swipes and one-finger clicks for SECONDS
// (soak.sh): each gesture's line "played INDEX KIND WALL_START" goes to the
// file named by GLIDRA_SOAK_PLAYED, each packet's line "INDEX TIME EVENTS" to
// GLIDRA_SOAK_FRAMES, then it prints "soaked N". Packets are stamped with the
// time they were meant for, not the time they were written, as a kernel
// stamps them when the finger moves: a writer that stalls then delays the
// reader, but never turns a tap into a long touch. GLIDRA_SOAK_STAMP=written
// stamps them as written instead, to see what such stalls did.

#include "support/UmockdevInput.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Frame `i` of the scroll: two fingers 0.2 apart moving down by 4 units a
// frame; the first frame of a touch puts them down, the last lifts them.
std::vector<glidra::evdev::EvdevEvent> scrollPacket(long i) {
    constexpr long kTouch = 125;
    const long step = i % kTouch;
    const int touch = int(i / kTouch);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const double t = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    std::vector<glidra::evdev::EvdevEvent> packet;
    const auto add = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
        packet.push_back({t, type, code, value});
    };
    if (step == kTouch - 1) {
        for (int slot = 0; slot < 2; ++slot) {
            add(EV_ABS, ABS_MT_SLOT, slot);
            add(EV_ABS, ABS_MT_TRACKING_ID, -1);
        }
        add(EV_KEY, BTN_TOUCH, 0);
        add(EV_KEY, BTN_TOOL_DOUBLETAP, 0);
    } else {
        for (int slot = 0; slot < 2; ++slot) {
            add(EV_ABS, ABS_MT_SLOT, slot);
            if (step == 0) {
                add(EV_ABS, ABS_MT_TRACKING_ID, 2 * touch + slot + 1);
                add(EV_ABS, ABS_MT_POSITION_X, 1200 + 600 * slot);
                add(EV_ABS, ABS_MT_PRESSURE, 60);
            }
            add(EV_ABS, ABS_MT_POSITION_Y, std::int32_t(500 + 4 * step));
        }
        if (step == 0) {
            add(EV_KEY, BTN_TOUCH, 1);
            add(EV_KEY, BTN_TOOL_DOUBLETAP, 1);
        }
    }
    add(EV_SYN, SYN_REPORT, 0);
    return packet;
}

// One gesture of the soak: packets with times from its start.
struct Gesture {
    std::string kind;
    std::vector<std::vector<glidra::evdev::EvdevEvent>> packets;
};

// Builds gestures as a clickpad of 3000 by 2000 (30 units a mm) reports
// them: fingers landing and lifting a few ms apart, a little jitter while
// still, pressure rising and falling, frames every 7 to 9 ms.
class SoakGestures {
public:
    explicit SoakGestures(unsigned seed) : random_(seed) {}

    Gesture next() {
        switch (std::uniform_int_distribution<int>(0, 6)(random_)) {
        case 0:
        case 1: return touch("tap1", 1, 0, 0, uniform(0.06, 0.16), false);
        case 2:
        case 3: return touch("tap3", 3, 0, 0, uniform(0.08, 0.18), false);
        case 4: {
            static const char* names[] = {"swipe3-left", "swipe3-right", "swipe3-up", "swipe3-down"};
            static const double dirs[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            const int d = std::uniform_int_distribution<int>(0, 3)(random_);
            const double travel = dirs[d][0] != 0 ? uniform(900, 1300) : uniform(600, 850);
            return touch(names[d], 3, dirs[d][0] * travel, dirs[d][1] * travel, uniform(0.18, 0.32), false);
        }
        default: return touch("click1", 1, 0, 0, uniform(0.18, 0.28), true);
        }
    }

    double gap() { return uniform(1.0, 2.2); }

private:
    std::mt19937 random_;

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    int jitter() { return std::uniform_int_distribution<int>(-3, 3)(random_); }

    Gesture touch(const std::string& kind, int fingers, double dx, double dy, double hold, bool click) {
        using glidra::evdev::EvdevEvent;
        Gesture gesture{kind, {}};
        // Start: the hand in the pad's middle, away from the travel's way.
        const double x0 = 1500 - dx / 2 + uniform(-150, 150);
        const double y0 = 1100 - dy / 2 + uniform(-120, 120);
        std::vector<double> land(fingers), lift(fingers), offset(fingers);
        for (int f = 0; f < fingers; ++f) {
            land[f] = f == 0 ? 0 : uniform(0.004, 0.02);
            lift[f] = hold + (f == 0 ? 0 : uniform(-0.015, 0.015));
            offset[f] = (f - (fingers - 1) / 2.0) * 560;
        }
        double end = 0;
        for (double l : lift) end = std::max(end, l);
        static int trackingId = 100;
        std::vector<int> ids(fingers);
        for (int f = 0; f < fingers; ++f) ids[f] = ++trackingId % 65536;
        std::vector<bool> down(fingers, false);
        const double clickAt = hold * 0.35, releaseAt = hold * 0.75;
        bool pressed = false;
        int touching = 0;
        for (double t = 0;; t += uniform(0.007, 0.009)) {
            const bool last = t >= end;
            if (last) t = end;
            std::vector<EvdevEvent> packet;
            const auto add = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
                packet.push_back({t, type, code, value});
            };
            const double progress = std::clamp((t - 0.03) / std::max(0.05, end - 0.06), 0.0, 1.0);
            const int before = touching;
            for (int f = 0; f < fingers; ++f) {
                const bool on = t >= land[f] && t < lift[f];
                if (!on && !down[f]) continue;
                add(EV_ABS, ABS_MT_SLOT, f);
                if (!on) {
                    add(EV_ABS, ABS_MT_TRACKING_ID, -1);
                    down[f] = false;
                    --touching;
                    continue;
                }
                if (!down[f]) {
                    add(EV_ABS, ABS_MT_TRACKING_ID, ids[f]);
                    down[f] = true;
                    ++touching;
                }
                const double along = (dx != 0 || dy != 0) ? progress : 0;
                add(EV_ABS, ABS_MT_POSITION_X, std::int32_t(x0 + offset[f] + dx * along + jitter()));
                add(EV_ABS, ABS_MT_POSITION_Y, std::int32_t(y0 + std::abs(offset[f]) / 6 + dy * along + jitter()));
                const double rise = std::min({1.0, (t - land[f]) / 0.03, (lift[f] - t) / 0.03});
                add(EV_ABS, ABS_MT_PRESSURE, std::int32_t(18 + 50 * std::max(0.0, rise) + jitter()));
            }
            if (touching != before) {
                static const std::uint16_t tools[] = {BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP};
                if (before > 0) add(EV_KEY, tools[before - 1], 0);
                if (touching > 0) add(EV_KEY, tools[touching - 1], 1);
                if ((before == 0) != (touching == 0)) add(EV_KEY, BTN_TOUCH, touching > 0);
            }
            if (click && !pressed && t >= clickAt && t < releaseAt) {
                add(EV_KEY, BTN_LEFT, 1);
                pressed = true;
            } else if (click && pressed && t >= releaseAt) {
                add(EV_KEY, BTN_LEFT, 0);
                click = false;
            }
            add(EV_SYN, SYN_REPORT, 0);
            gesture.packets.push_back(std::move(packet));
            if (last) break;
        }
        return gesture;
    }
};

double wallNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using glidra::test::UmockdevInput;
    if (!UmockdevInput::available()) {
        std::fputs("umockdev's preload library is not loaded: run with LD_PRELOAD=libumockdev-preload.so.0\n", stderr);
        return 1;
    }
    UmockdevInput devices;
    const QByteArray pad = devices.addDevice(UmockdevInput::touchpad("Idle Touchpad", 5),
                                             {QStringLiteral("ID_INPUT=1"), QStringLiteral("ID_INPUT_TOUCHPAD=1")});
    const QByteArray uinput = devices.addUinput();
    if (pad.isEmpty() || uinput.isEmpty() || !devices.setNodeMode(pad, 0666) || !devices.setNodeMode(uinput, 0666)) {
        std::fputs("the testbed did not take the touchpad\n", stderr);
        return 1;
    }
    devices.shareWithEveryUser();
    std::printf("%s\n%s\n", devices.rootDirectory().toLocal8Bit().constData(), pad.constData());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        buffer[got] = 0;
        long frames = 0;
        double seconds = 0;
        unsigned seed = 1;
        if (std::sscanf(buffer, "soak %lf %u", &seconds, &seed) >= 1) {
            std::ofstream played(qEnvironmentVariable("GLIDRA_SOAK_PLAYED").toStdString());
            std::ofstream framesOut(qEnvironmentVariable("GLIDRA_SOAK_FRAMES").toStdString());
            const bool stampWritten = qEnvironmentVariable("GLIDRA_SOAK_STAMP") == QLatin1String("written");
            SoakGestures gestures(seed);
            const auto start = std::chrono::steady_clock::now();
            const double wallStart = wallNow();
            double at = 1.0;
            long count = 0;
            while (at < seconds) {
                Gesture gesture = gestures.next();
                played << "played " << count << ' ' << gesture.kind << ' ' << std::fixed << (wallStart + at) << '\n';
                played.flush();
                double lastTime = 0;
                for (auto& packet : gesture.packets) {
                    lastTime = packet.front().time;
                    std::this_thread::sleep_until(start + std::chrono::microseconds(std::llround((at + lastTime) * 1e6)));
                    const double stamp = stampWritten ? wallNow() : wallStart + at + lastTime;
                    for (auto& event : packet) event.time = stamp;
                    framesOut << count << ' ' << std::fixed << packet.front().time;
                    for (const auto& event : packet) framesOut << ' ' << event.type << ':' << event.code << ':' << event.value;
                    framesOut << '\n';
                    if (!devices.write(pad, packet)) {
                        framesOut << count << " the write failed\n";
                        std::fprintf(stderr, "gesture %ld: a packet could not be written\n", count);
                    }
                }
                framesOut.flush();
                ++count;
                at += lastTime + gestures.gap();
            }
            std::printf("soaked %ld\n", count);
            std::fflush(stdout);
            return;
        }
        if (std::sscanf(buffer, "scroll %ld", &frames) != 1) return;
        const auto start = std::chrono::steady_clock::now();
        long written = 0;
        for (; written < frames; ++written) {
            std::this_thread::sleep_until(start + written * std::chrono::microseconds(8000));
            if (!devices.write(pad, scrollPacket(written))) break;
        }
        std::printf("scrolled %ld\n", written);
        std::fflush(stdout);
    });
    return app.exec();
}
