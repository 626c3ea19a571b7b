/*
 * Shows a dot and a word for the trackpad connection, both refreshed from the engine status on
 * every change; the tooltip adds the engine's status text, and the accessible name repeats the
 * word.
 */
#include "app/TrackpadConnectionIndicator.h"

#include "channel/EngineStatus.h"
#include "views/kit/KitColour.h"
#include "views/kit/StyledLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace glidra {

namespace {

// The 6-point circle: green when connected, the secondary style otherwise.
class ConnectionDot final : public QWidget {
public:
    // Fixed at 6 by 6, and the ellipse fills the whole rect.
    ConnectionDot() { setFixedSize(6, 6); }
    void setConnected(bool connected) {
        // Repaints only when the state actually changes.
        if (connected_ == connected) return;
        connected_ = connected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::colour(connected_ ? kit::KitColour::green : kit::KitColour::secondary, palette()));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool connected_ = false;
};

}  // namespace

TrackpadConnectionIndicator::TrackpadConnectionIndicator(channel::EngineStatus& engine, QWidget* parent)
    : QWidget(parent),
      engine_(engine),
      dot_(new ConnectionDot),
      word_(new kit::StyledLabel({}, kit::TextStyle::callout, kit::KitColour::secondary)) {
    setObjectName(QStringLiteral("connectionIndicator"));
    word_->setObjectName(QStringLiteral("connectionTitle"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(dot_, 0, Qt::AlignVCenter);
    layout->addWidget(word_, 0, Qt::AlignVCenter);
    // Runs before the connection so the first showing is already current.
    sync();
    connect(&engine_, &channel::EngineStatus::changed, this, &TrackpadConnectionIndicator::sync);
}

bool TrackpadConnectionIndicator::isConnected() const { return engine_.isConnected(); }

void TrackpadConnectionIndicator::sync() {
    const bool connected = isConnected();
    // dot_ is stored as a QWidget; the cast holds because the constructor always sets it to a
    // ConnectionDot.
    static_cast<ConnectionDot*>(dot_)->setConnected(connected);
    word_->setText(title(engine_.connectionState()));
    // The recovery's 2-second heartbeat is what the fixed line describes.
    setToolTip(tr("每 2 秒检查设备连接；实际操作时验证触点数据。闲置不会触发重连。\n") + engine_.text());
    // Set after setText so screen readers get the word just shown.
    setAccessibleName(word_->text());
}

}  // namespace glidra
