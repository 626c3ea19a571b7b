/*
 * Answers workspace requests from tables a test fills, and records each open, activation and
 * hiding request before it decides the answer, so refused ones show up too. The running list and
 * the front application are shared: launch only appends, bringToFront and activate change the
 * front, and terminate removes a process and clears the front when it was that process.
 */
#include "platform/sim/SimWorkspace.h"

#include <algorithm>

namespace glidra::sim {

QCoro::Task<bool> SimWorkspace::openUrl(QUrl url) {
    openedUrls_.append(url);
    co_return !refusesToOpen_;
}

QCoro::Task<bool> SimWorkspace::openApplication(QString path) {
    openedApplications_.append(path);
    co_return !refusesToOpenApplications_;
}

QCoro::Task<bool> SimWorkspace::showInFileManager(QString path) {
    shownInFileManager_.append(path);
    co_return !refusesToShowInFileManager_;
}

std::optional<QString> SimWorkspace::applicationLocation(const QString& bundleIdentifier) {
    const auto it = installed_.constFind(bundleIdentifier);
    if (it == installed_.constEnd()) return std::nullopt;
    return *it;
}

std::optional<ApplicationBundle> SimWorkspace::loadApplicationBundle(const QString& path) {
    const auto it = bundles_.constFind(path);
    if (it == bundles_.constEnd()) return std::nullopt;
    return *it;
}

bool SimWorkspace::activate(std::int32_t processIdentifier) {
    activated_.append(processIdentifier);
    // The request is recorded even when the process is refused or not running; only a running,
    // unrefused process is brought to the front.
    if (refusesActivation_.contains(processIdentifier) || !find(processIdentifier)) return false;
    bringToFront(processIdentifier);
    return true;
}

bool SimWorkspace::hide(std::int32_t processIdentifier) {
    hidden_.append(processIdentifier);
    // Hiding changes neither the running list nor the front; the answer says only whether the
    // process is running.
    return find(processIdentifier) != nullptr;
}

void SimWorkspace::launch(RunningApplication application) { running_.push_back(std::move(application)); }

void SimWorkspace::terminate(std::int32_t processIdentifier) {
    // Every entry with this identifier is removed, so duplicates launched under it all go.
    std::erase_if(running_, [&](const RunningApplication& application) {
        return application.processIdentifier == processIdentifier;
    });
    if (front_.application && front_.application->processIdentifier == processIdentifier) front_ = {};
}

void SimWorkspace::bringToFront(std::int32_t processIdentifier) {
    const RunningApplication* application = find(processIdentifier);
    if (!application) return;
    // True when nothing is in front or a different application is; bringing the front application
    // forward again emits nothing.
    const bool changed = front_.application != *application;
    front_ = FrontApplication::of(*application);
    // Like the desktop, it reports a change of application, not every click.
    if (changed) Q_EMIT applicationActivated(*front_.application);
}

void SimWorkspace::setRefusesActivation(std::int32_t processIdentifier, bool refuses) {
    if (refuses) {
        refusesActivation_.insert(processIdentifier);
    } else {
        refusesActivation_.remove(processIdentifier);
    }
}

const RunningApplication* SimWorkspace::find(std::int32_t processIdentifier) const {
    const auto it = std::find_if(running_.begin(), running_.end(), [&](const RunningApplication& application) {
        return application.processIdentifier == processIdentifier;
    });
    // The pointer points into running_, so it holds only until launch or terminate changes that
    // vector.
    return it == running_.end() ? nullptr : &*it;
}

}  // namespace glidra::sim
