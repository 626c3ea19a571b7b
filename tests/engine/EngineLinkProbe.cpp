// A program linked as the engine is: the input side's libraries and nothing
// of the windows. It only has to exist; EngineLinksNoToolkit reads what it
// loads.

#include "channel/EngineChannel.h"
#include "dispatch/ActionDispatcher.h"
#include "engine/StatusReporter.h"
#include "platform/linux/LinuxPlatform.h"
#include "trackpad/TrackpadController.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Never run: what is named here is linked.
    if (argc > 1000) {
        glidra::linux_platform::LinuxPlatform platform;
        glidra::channel::EngineChannel channel(-1, {});
        return int(sizeof(glidra::TrackpadController) + sizeof(glidra::ActionDispatcher) +
                   sizeof(glidra::engine::StatusReporter));
    }
    return 0;
}
