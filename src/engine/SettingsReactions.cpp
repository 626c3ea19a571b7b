/*
 * Wires ControlSettings change signals to the TrackpadController at construction; the object holds
 * only the two references, and its lifetime bounds how long the connections last.
 */
#include "engine/SettingsReactions.h"

#include "dispatch/AdjustmentHUD.h"
#include "settings/ControlSettings.h"
#include "trackpad/TrackpadController.h"
#include "trackpad/TypingActivityMonitor.h"

namespace glidra::engine {

SettingsReactions::SettingsReactions(ControlSettings& settings, TrackpadController& controller, QObject* parent)
    : QObject(parent), settings_(settings), controller_(controller) {
    const auto reset = [this] { controller_.resetGestureState(); };
    // Each of the seven signals gets its own connection to the same reset; with this object as
    // receiver, they end when it is destroyed.
    for (const auto changed : {&ControlSettings::recognitionLevelChanged, &ControlSettings::disabledApplicationsChanged,
                               &ControlSettings::edgeWidthChanged, &ControlSettings::sensitivityChanged,
                               &ControlSettings::locksPointerDuringEdgeAdjustmentsChanged,
                               &ControlSettings::rulesChanged, &ControlSettings::bindingsChanged}) {
        connect(&settings_, changed, this, reset);
    }
    // Resets the typing monitor's policy as well as the gesture state.
    connect(&settings_, &ControlSettings::typingProtectionEnabledChanged, this, [this] {
        controller_.typingMonitor().resetPolicy();
        controller_.resetGestureState();
    });
    // Only switching the hints off acts here, by hiding the HUD; switching them on does nothing.
    connect(&settings_, &ControlSettings::showOperationHintsChanged, this, [this] {
        if (!settings_.showOperationHints()) controller_.hud().hide();
    });
    // Called on every position change, without checking showOperationHints here.
    connect(&settings_, &ControlSettings::operationHintPositionChanged, this,
            [this] { controller_.previewHintPosition(); });
}

}  // namespace glidra::engine
