/*
 * Runs "try" requests for gesture actions between the windows and the engine. RemoteTries, on the
 * windows' side, sends an action as JSON under a request number and awaits a HUDNotice.
 * EngineTries parses it, refuses an action outside triedInEngine or a try the gate does not admit,
 * and otherwise performs it and sends the notice back under the same number. RemoteTries keeps one
 * Completion per waiting request; answered() settles it, and engineGone() settles it with an empty
 * error.
 */
#include "channel/Tries.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QPointer>

namespace glidra::channel {

namespace {

HUDNotice error(const QString& text) { return HUDNotice{text, QString(), HUDNotice::Kind::error}; }

QString notByHand() { return QCoreApplication::translate("Tries", "只有亲手点按“试一下”才能试用此操作"); }

}  // namespace

// Only the five listed actions return true; every other action is refused by request.
bool triedInEngine(GestureAction action) {
    switch (action) {
        case GestureAction::openControlCenter:
        case GestureAction::openNotificationCenter:
        case GestureAction::openApplicationSwitcher:
        case GestureAction::missionControl:
        case GestureAction::screenshotWindowClipboard:
            return true;
        default:
            return false;
    }
}

EngineTries::EngineTries(TryGate& gate, Perform perform, Send send, QObject* parent)
    : QObject(parent), gate_(gate), perform_(std::move(perform)), send_(std::move(send)) {}

void EngineTries::request(const asked::TryAction& tried) {
    // A binding that fails to parse is refused in the same way as an action not tried here.
    const auto binding = GestureBinding::fromJson(tried.action, JsonPath());
    if (!binding || !triedInEngine(binding.value().action)) {
        // No window of ours asks this: say nothing the asker could learn from.
        qCWarning(lcActions) << "a try of an action the engine does not try was refused";
        send_(shown::TryAnswered{tried.request, error(QString())});
        return;
    }
    // The gate is asked only for an action that passed the first check.
    if (!gate_.admit()) {
        qCInfo(lcActions) << "a try came with no press of the user's own before it: refused";
        send_(shown::TryAnswered{tried.request, error(notByHand())});
        return;
    }
    auto running = run(tried.request, binding.value());
    Q_UNUSED(running);
}

QCoro::Task<void> EngineTries::run(std::uint32_t request, GestureBinding binding) {
    const QPointer<EngineTries> self(this);
    // perform_ is copied to a local because the object may be gone after the await; the QPointer
    // then skips the answer.
    const Perform perform = perform_;
    const HUDNotice notice = co_await perform(std::move(binding));
    if (self) send_(shown::TryAnswered{request, notice});
}

RemoteTries::RemoteTries(Ask ask, QObject* parent) : QObject(parent), ask_(std::move(ask)) {}

RemoteTries::~RemoteTries() { engineGone(); }

QCoro::Task<HUDNotice> RemoteTries::perform(GestureBinding binding) {
    // Request numbers count up from 1.
    const std::uint32_t request = ++next_;
    Completion<HUDNotice> answer;
    waiting_.emplace(request, answer);
    // If asking fails, the entry is removed and an empty error comes back without waiting.
    if (!ask_(asked::TryAction{request, binding.toJson().toObject()})) {
        waiting_.erase(request);
        co_return error(QString());
    }
    co_return co_await answer;
}

void RemoteTries::answered(const shown::TryAnswered& answer) {
    const auto it = waiting_.find(answer.request);
    // An unknown or already settled request number is ignored.
    if (it == waiting_.end()) return;
    it->second.resolve(answer.notice);
    waiting_.erase(it);
}

// Nothing ran; the starting engine's own notices say why it went.
void RemoteTries::engineGone() {
    // Each waiting try resolves with an empty error. The destructor also runs this, so no awaiter
    // is left without an answer.
    for (auto& [request, answer] : waiting_) answer.resolve(error(QString()));
    waiting_.clear();
}

}  // namespace glidra::channel
