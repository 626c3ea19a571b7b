/*
 * Groups the connection indicator, a divider and an icon-only button. The button shows pause while
 * connected and play otherwise, and press() uses the same test, toggling control while connected
 * and asking for a reconnect otherwise. Both sync() and press() read the connection through the
 * indicator, so the button and the dot always agree.
 */
#include "app/TrackpadToolbarControls.h"

#include "app/TrackpadConnectionIndicator.h"
#include "channel/EngineStatus.h"
#include "views/kit/KitColour.h"
#include "views/kit/Symbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace glidra {

TrackpadToolbarControls::TrackpadToolbarControls(channel::EngineStatus& engine, QWidget* parent)
    : QWidget(parent), engine_(engine), indicator_(new TrackpadConnectionIndicator(engine)), button_(new QToolButton) {
    setObjectName(QStringLiteral("trackpadToolbar"));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(14);
    divider->setForegroundRole(QPalette::Mid);

    button_->setObjectName(QStringLiteral("controlButton"));
    button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button_->setIconSize(QSize(11, 11));
    button_->setFixedSize(28, 22);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(indicator_, 0, Qt::AlignVCenter);
    layout->addWidget(divider, 0, Qt::AlignVCenter);
    layout->addWidget(button_, 0, Qt::AlignVCenter);

    // Runs before the connection so the button starts with the current icon and help text.
    sync();
    connect(&engine_, &channel::EngineStatus::changed, this, &TrackpadToolbarControls::sync);
    connect(button_, &QToolButton::clicked, this, &TrackpadToolbarControls::press);
}

void TrackpadToolbarControls::sync() {
    const bool connected = indicator_->isConnected();
    button_->setIcon(kit::symbolIcon(connected ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    // Holds the chosen symbol's name, which the QIcon itself cannot report back.
    button_->setProperty("symbol", connected ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    // The tooltip and the accessible name share one text, so both describe what a press will do.
    const QString help = connected ? tr("暂停触控板控制") : tr("连接触控板");
    button_->setToolTip(help);
    button_->setAccessibleName(help);
}

void TrackpadToolbarControls::press() {
    // The group at the time of the press decides, as the drawn button shows it.
    if (indicator_->isConnected()) {
        engine_.toggleEnabled();
    } else {
        engine_.reconnect();
    }
}

}  // namespace glidra
