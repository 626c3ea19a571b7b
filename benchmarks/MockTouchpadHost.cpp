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

#include "support/UmockdevInput.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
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
