/*
 * Maps Qt's application state to a ScenePhase, keeps the last phase, and signals only when the
 * phase really changes.
 */
#include "platform/linux/gui/QtScenePhase.h"

#include <QGuiApplication>

namespace glidra::linux_platform {

namespace {

ScenePhase::Phase phaseOf(Qt::ApplicationState state) {
    switch (state) {
        case Qt::ApplicationActive:
            return ScenePhase::Phase::active;
        case Qt::ApplicationInactive:
            return ScenePhase::Phase::inactive;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
            // Hidden and suspended both become background.
            break;
    }
    return ScenePhase::Phase::background;
}

}  // namespace

QtScenePhase::QtScenePhase(QObject* parent) : phase_(phaseOf(QGuiApplication::applicationState())) {
    // Assigning the parent after construction gives the same ownership as passing it up.
    setParent(parent);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &QtScenePhase::update);
}

void QtScenePhase::update(Qt::ApplicationState state) {
    const Phase phase = phaseOf(state);
    // For example, going from hidden to suspended keeps background, so nothing is signalled.
    if (phase == phase_) return;
    phase_ = phase;
    Q_EMIT phaseChanged(phase);
}

}  // namespace glidra::linux_platform
