#include "engine/WindDown.h"

#include "executors/KeepAwakeController.h"
#include "executors/KeyboardLockController.h"
#include "executors/MicrophoneMuteController.h"
#include "platform/DesktopIntegration.h"
#include "platform/LogCategories.h"
#include "platform/Scheduler.h"
#include "trackpad/TrackpadController.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <utility>

namespace glidra::engine {

namespace {

// What the end still waits for, shared by the waits and the deadline.
struct WindingDown {
    std::function<void()> done;
    QStringList unconfirmed;
    TimerHandle deadline;

    void confirmed(const QString& what) {
        unconfirmed.removeOne(what);
        if (unconfirmed.isEmpty()) finish();
    }
    // From the event loop either way: whoever called windDown has finished
    // its own work first.
    void finish() {
        deadline.cancel();
        if (!done) return;
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::exchange(done, nullptr), Qt::QueuedConnection);
    }
};

QCoro::Task<void> confirm(QCoro::Task<bool> undoing, QString what, std::shared_ptr<WindingDown> state) {
    if (!co_await undoing) qCWarning(lcServices).noquote() << "the system did not take back" << what;
    state->confirmed(what);
}

QCoro::Task<bool> releasedKeepAwake(QCoro::Task<HUDNotice> releasing) {
    const HUDNotice notice = co_await releasing;
    co_return notice.kind != HUDNotice::Kind::error;
}

QCoro::Task<bool> keyboardSettled(QCoro::Task<void> settling) {
    co_await settling;
    co_return true;
}

}  // namespace

void windDown(const WindDownParts& parts, std::function<void()> done) {
    const auto state = std::make_shared<WindingDown>();
    state->done = std::move(done);
    const QString microphone = QStringLiteral("the microphone"), keepAwake = QStringLiteral("keep-awake"),
                  keyboard = QStringLiteral("the keyboard backlight"), swipes = QStringLiteral("the desktop's swipes");
    state->unconfirmed = {microphone, keepAwake, keyboard, swipes};
    state->deadline = parts.scheduler.after(kWindDownSeconds, nullptr, [state] {
        qCWarning(lcServices).noquote() << "quitting without the system's word on" << state->unconfirmed.join(u", ");
        state->finish();
    });

    (void)parts.microphone.restore();
    auto microphoneBack = confirm(parts.microphone.settled(), microphone, state);
    parts.keyboardLock.stop();
    auto keyboardBack = confirm(keyboardSettled(parts.keyboardLock.settled()), keyboard, state);
    // Also when a request to keep awake still waits for its answer: the
    // release takes its turn after it.
    auto keepAwakeBack = confirm(releasedKeepAwake(parts.keepAwake.setActive(false)), keepAwake, state);
    // Not a switch by the user: control stays remembered as it is.
    parts.controller.stopListening();
    if (parts.stopBridge) parts.stopBridge();
    // Last: the desktop's add-on may take its time to answer.
    auto swipesBack = confirm(parts.desktop.giveBackSystemSwipes(), swipes, state);
    Q_UNUSED(microphoneBack);
    Q_UNUSED(keyboardBack);
    Q_UNUSED(keepAwakeBack);
    Q_UNUSED(swipesBack);
}

}  // namespace glidra::engine
