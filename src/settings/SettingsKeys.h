#pragma once

#include "gestures/ForcePressLevel.h"
#include "gestures/GestureRecognitionLevel.h"
#include "notices/HUDPosition.h"

#include <QLatin1StringView>
#include <QString>

#include <array>

namespace glidra {

// The user-defaults keys of the settings, with the values a key falls back to
// when it is absent or unusable. These names are on users' disks: never
// rename one.
namespace settings_key {

// Kept as JSON values; earlier versions wrote them as data holding the same
// JSON, which still loads and is rewritten as JSON once.
inline constexpr QLatin1StringView recognitionLevel{"recognitionLevel"};
inline constexpr QLatin1StringView disabledApplications{"disabledApplications"};  // JSON array
inline constexpr QLatin1StringView typingProtectionEnabled{"typingProtectionEnabled"};
inline constexpr QLatin1StringView operationHintPosition{"operationHintPosition"};
inline constexpr QLatin1StringView showOperationHints{"showOperationHints"};
inline constexpr QLatin1StringView configurationBeforeImport{"configurationBeforeImport"};  // JSON: an archive
inline constexpr QLatin1StringView forcePressLevel{"forcePressLevel"};
inline constexpr QLatin1StringView edgeConfigurations{"edgeConfigurations"};  // JSON object by edge name
inline constexpr QLatin1StringView rules{"freeformRules"};                    // JSON array
inline constexpr QLatin1StringView bindings{"gestureBindings"};               // JSON array
inline constexpr QLatin1StringView sensitivity{"sensitivity"};
inline constexpr QLatin1StringView edgeWidth{"edgeWidth"};
inline constexpr QLatin1StringView locksPointerDuringEdgeAdjustments{"locksPointerDuringEdgeAdjustments"};
inline constexpr QLatin1StringView restoreEnabled{"restoreEnabled"};
inline constexpr QLatin1StringView heldMicrophone{"heldMicrophone"};  // JSON object, while one is held

// The keys kept as JSON.
inline constexpr std::array<QLatin1StringView, 6> json{
    disabledApplications, configurationBeforeImport, edgeConfigurations, rules, bindings, heldMicrophone};

// Written by earlier versions; removed at every load, never written.
inline constexpr std::array<QLatin1StringView, 3> legacy{QLatin1StringView("gesturePresetUndo"),
                                                         QLatin1StringView("starterGestureUndo"),
                                                         QLatin1StringView("unreadableEntriesTold")};

// Where the entries of a list (rules, bindings, edges, paused applications)
// that loading cannot use are moved, appended as they are to a JSON array:
// an entry of a newer version, a hand edit gone wrong, a rule past the
// limit. The user can mend them and move them back. Never read back by the
// program and never exported.
inline QString unreadableCopy(QLatin1StringView key) { return QString(key) + QLatin1StringView("Unreadable"); }
// A fingerprint of what was told of the last load, once the user was shown
// it: the same is not told again.
inline constexpr QLatin1StringView setAsideTold{"setAsideEntriesTold"};

// Whether the settings read or write `key`.
inline bool isKnown(const QString& key) {
    static constexpr std::array<QLatin1StringView, 16> keys{recognitionLevel,
                                                            disabledApplications,
                                                            typingProtectionEnabled,
                                                            operationHintPosition,
                                                            showOperationHints,
                                                            configurationBeforeImport,
                                                            forcePressLevel,
                                                            edgeConfigurations,
                                                            rules,
                                                            bindings,
                                                            sensitivity,
                                                            edgeWidth,
                                                            locksPointerDuringEdgeAdjustments,
                                                            restoreEnabled,
                                                            heldMicrophone,
                                                            setAsideTold};
    for (const QLatin1StringView known : keys) {
        if (key == known || key == unreadableCopy(known)) return true;
    }
    return false;
}

}  // namespace settings_key

namespace settings_default {

inline constexpr GestureRecognitionLevel recognitionLevel = GestureRecognitionLevel::standard;
inline constexpr ForcePressLevel forcePressLevel = ForcePressLevel::standard;
inline constexpr HUDPosition operationHintPosition = HUDPosition::bottom;
inline constexpr bool typingProtectionEnabled = true;
inline constexpr bool showOperationHints = true;

// Loaded values are brought into these ranges; a non-finite one falls back
// to the default.
inline constexpr double sensitivity = 1.5;
inline constexpr double minimumSensitivity = 0.5;
inline constexpr double maximumSensitivity = 3.0;
inline constexpr double edgeWidth = 0.08;  // a share of the trackpad's side
inline constexpr double minimumEdgeWidth = 0.02;
inline constexpr double maximumEdgeWidth = 0.3;

}  // namespace settings_default

}  // namespace glidra
