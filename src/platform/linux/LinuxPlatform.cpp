/*
 * Connects the platform's members once all of them are built: events the program posts pass
 * through the interceptor, input is suspended while the session is inactive, and the input threads
 * may be raised.
 */
#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/InputThreadPriority.h"

namespace glidra::linux_platform {

LinuxPlatform::LinuxPlatform() : LinuxPlatform(Options{}) {}

// options is the first member, so the members' initializers already read the moved-in options.
LinuxPlatform::LinuxPlatform(Options givenOptions) : options(std::move(givenOptions)) {
    eventPoster.routeThrough([this](const InputEvent& event) { return inputInterceptor.filterOwnEvent(event); });
    QObject::connect(&systemEvents, &SystemEvents::sessionDidResignActive, &input,
                     [this] { input.setSuspended(true); });
    QObject::connect(&systemEvents, &SystemEvents::sessionDidBecomeActive, &input,
                     [this] { input.setSuspended(false); });
    if (options.raiseInputThreads) {
        auto raising =
            raiseInputThreads(threadPriority, input.readerThread(), RealtimeKitThreadPriority::currentThread());
        Q_UNUSED(raising);
    }
}

LinuxPlatform::~LinuxPlatform() = default;

}  // namespace glidra::linux_platform
