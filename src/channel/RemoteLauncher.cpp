/*
 * Lets the engine open URLs and applications through the windows' process. RemoteLauncher checks
 * each target, sends it as a numbered Open request through AnsweredRequests, and awaits the bool
 * answer that answered() or windowsGone() settles. LaunchPresenter runs each Open on a local
 * Launcher and answers under the same request number.
 */
#include "channel/RemoteLauncher.h"

#include <QPointer>

namespace glidra::channel {

RemoteLauncher::RemoteLauncher(Send send, Scheduler& scheduler, QObject* parent)
    : QObject(parent), send_(std::move(send)), requests_(scheduler, this, false, "a request to open something") {}

QCoro::Task<bool> RemoteLauncher::openUrl(QUrl url) {
    if (!url.isValid() || url.isEmpty()) co_return false;
    // The URL travels in its encoded UTF-8 form, which carryOut parses back in strict mode.
    auto opening = open(shown::Opening::url, QString::fromUtf8(url.toEncoded()));
    co_return co_await opening;
}

QCoro::Task<bool> RemoteLauncher::openApplication(QString path) {
    auto opening = open(shown::Opening::application, std::move(path));
    co_return co_await opening;
}

QCoro::Task<bool> RemoteLauncher::open(shown::Opening opening, QString target) {
    const int bound = opening == shown::Opening::application ? kMaximumPathLength : kMaximumUrlLength;
    // An empty target is refused before the length check, so no request is made.
    if (target.isEmpty()) co_return false;
    if (target.size() > bound) {
        qCWarning(lcActions) << "a target of" << target.size() << "characters is more than the windows are handed";
        co_return false;
    }
    auto asking = requests_.ask([this, opening, target](std::uint32_t request) {
        return send_(shown::Open{request, opening, target});
    });
    co_return co_await asking;
}

LaunchPresenter::LaunchPresenter(Launcher& launcher, Ask ask, QObject* parent)
    : QObject(parent), launcher_(launcher), ask_(std::move(ask)) {}

void LaunchPresenter::present(const EngineMessage& message) {
    const auto* open = std::get_if<shown::Open>(&message);
    if (!open) return;
    auto carrying = carryOut(*open);
    Q_UNUSED(carrying);
}

QCoro::Task<void> LaunchPresenter::carryOut(shown::Open open) {
    // The presenter may be destroyed while the launch is awaited. The QPointer then skips the
    // answer, and the local reference avoids reading launcher_ through a dead object.
    const QPointer<LaunchPresenter> self(this);
    Launcher& launcher = launcher_;
    bool opened = false;
    if (open.opening == shown::Opening::application) {
        auto opening = launcher.openApplication(open.target);
        opened = co_await opening;
    } else {
        auto opening = launcher.openUrl(QUrl::fromEncoded(open.target.toUtf8(), QUrl::StrictMode));
        opened = co_await opening;
    }
    if (self) ask_(asked::Opened{open.request, opened});
}

}  // namespace glidra::channel
