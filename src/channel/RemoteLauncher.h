#pragma once

#include "channel/AnsweredRequests.h"
#include "channel/ChannelMessages.h"
#include "platform/Launcher.h"

#include <QObject>

#include <functional>

namespace glidra::channel {

// The engine's launcher: applications and URLs are started by the windows,
// an ordinary process of the user, with the user's whole environment and
// the desktop's own launching library, neither of which the engine loads.
// A target longer than the channel carries is refused here, never cut.
// Main thread only.
class RemoteLauncher final : public QObject, public Launcher {
    Q_OBJECT

public:
    using Send = std::function<bool(const EngineMessage&)>;

    RemoteLauncher(Send send, Scheduler& scheduler, QObject* parent = nullptr);

    // The windows' answer to one of the requests.
    void answered(const asked::Opened& answer) { requests_.answer(answer.request, answer.opened); }
    // The windows went: every request waiting has failed.
    void windowsGone() { requests_.failAll(); }

    QCoro::Task<bool> openUrl(QUrl url) override;
    QCoro::Task<bool> openApplication(QString path) override;

private:
    QCoro::Task<bool> open(shown::Opening opening, QString target);

    Send send_;
    AnsweredRequests<bool> requests_;
};

// The windows' side: starts what the engine asks with the windows' own
// launcher and answers how it went.
class LaunchPresenter final : public QObject {
    Q_OBJECT

public:
    using Ask = std::function<bool(const WindowsMessage&)>;

    // `launcher` outlives the presenter.
    LaunchPresenter(Launcher& launcher, Ask ask, QObject* parent = nullptr);

    // The launcher's messages of the engine; others are not its own.
    void present(const EngineMessage& message);

private:
    QCoro::Task<void> carryOut(shown::Open open);

    Launcher& launcher_;
    Ask ask_;
};

}  // namespace glidra::channel
