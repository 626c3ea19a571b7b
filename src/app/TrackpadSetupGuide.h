#pragma once

#include "app/TrackpadSetupNotice.h"
#include "notices/TrackpadConnectionState.h"
#include "platform/ScenePhase.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace glidra {

class TrackpadSetupNotice;
struct UiContext;

namespace kit {
class InputGrantList;
}

// Stands between the header and the content of the gestures and edges pages
// and shows the card for the first unmet condition of gesture control: control
// on, input access (which reading any touchpad needs, and the configured
// actions too), and a trackpad heard.
class TrackpadSetupGuide final : public QWidget {
    Q_OBJECT
public:
    enum class Card { paused, waitingForTrackpad, accessibility };

    explicit TrackpadSetupGuide(UiContext& context, QWidget* parent = nullptr);

    // Whether an enabled rule, any edge binding or the edge pointer lock
    // needs the access that synthesising input and reading other windows take.
    bool requiresAccessibilityPermission() const;
    // Asks the engine to read its access again and, with control on, to
    // reinstall the typing guard's key monitor, which only takes effect with
    // the access; the guide follows when the engine has told it.
    void refreshPermission();
    // Shows the access as the engine last told it.
    void showAccess();

    bool permissionGranted() const { return permissionGranted_; }
    std::optional<Card> card() const { return card_; }
    TrackpadSetupNotice* notice() const { return notice_; }
    // The page is narrow: its card keeps the width for the text.
    void setNarrow(bool narrow);

private:
    std::optional<Card> chooseCard() const;
    void sync();
    // The waiting card's text: a paired Bluetooth trackpad that is not
    // connected, or none seen at all (a built-in touchpad needs no pairing).
    QString waitingMessage() const;
    // The access card's next step: the input service's state and what to do.
    QString accessStep() const;
    // What the card holds behind its details: the udev rules' way, and the
    // desktop add-on when it is missing.
    QString accessDetail() const;
    void askForDisconnectedTrackpad();

    UiContext& context_;
    bool permissionGranted_ = false;
    // Whether the engine listens, and its connection state, as last told.
    std::pair<bool, TrackpadConnectionState> heard_{false, TrackpadConnectionState::paused};
    std::optional<Card> card_;
    bool showsGrants_ = false;
    bool narrow_ = false;
    std::optional<QString> disconnectedTrackpad_;
    QPointer<TrackpadSetupNotice> notice_;
    QPointer<kit::InputGrantList> grants_;
};

}  // namespace glidra
