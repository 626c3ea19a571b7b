// Holds a touchpad mocked under umockdev, and /dev/uinput, for the real
// program that a script starts beside it (idle-touchpad.sh), as the live
// tests hold theirs: prints the testbed's folder, which the program is given
// as UMOCKDEV_DIR, and answers the device's queries until its standard input
// closes. Needs umockdev's preload library (LD_PRELOAD=libumockdev-preload.so.0).

#include "support/UmockdevInput.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>
#include <cstdio>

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
    std::printf("%s\n", devices.rootDirectory().toLocal8Bit().constData());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) QCoreApplication::quit();
    });
    return app.exec();
}
