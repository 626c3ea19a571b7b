/*
 * Gathers what the running desktop offers: its name from the environment, the engine's reported
 * icon switching, and whether the workspace finds a file previewer and an emoji picker.
 */
#include "views/actions/CurrentDesktopAbilities.h"

#include "channel/EngineStatus.h"
#include "platform/Workspace.h"
#include "views/ViewContext.h"

namespace glidra {

DesktopAbilities currentDesktopAbilities(const ViewContext& context) {
    return DesktopAbilities{
        qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        context.engine.current().desktopIconsSwitchable,
        context.workspace.hasFilePreviewer(),
        context.workspace.emojiPickerLocation().has_value(),
    };
}

}  // namespace glidra
