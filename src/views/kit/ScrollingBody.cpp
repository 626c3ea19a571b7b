#include "views/kit/ScrollingBody.h"

#include "views/kit/FocusFollower.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace glidra::kit {

namespace {

// Lines of text a shrunk body still shows.
constexpr int shownLines = 4;

}  // namespace

ScrollingBody::ScrollingBody(QWidget* body, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    setWidget(body);
    scrollToFocus(this);
    body->installEventFilter(this);
}

bool ScrollingBody::eventFilter(QObject* watched, QEvent* event) {
    // The body's wants are this area's: a layout round it that asked before
    // (a wrapped line, a text set later) would keep the old height, a pixel
    // short, and the area would show a bar to scroll that pixel. Once the
    // body has taken its new layout, it is sized again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        if (!layoutQueued_) {
            layoutQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    layoutQueued_ = false;
                    layOutBody();
                },
                Qt::QueuedConnection);
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollingBody::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layOutBody();
}

int ScrollingBody::bodyHeight(int width) const {
    const QWidget* body = widget();
    const int least = body->minimumSizeHint().height();
    return std::max(body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height(), least);
}

void ScrollingBody::layOutBody() {
    QWidget* body = widget();
    if (!body) return;
    const QRect room = contentsRect();
    const int least = body->minimumSizeHint().width();
    int width = std::max(room.width(), least);
    int height = bodyHeight(width);
    // Taller than the room: the bar takes its share of the width, and the
    // body wraps to what is left. Said outright, so that the two bars never
    // hold each other up over a body that would fit without either.
    const bool scrolls = height > room.height();
    if (scrolls) {
        width = std::max(room.width() - verticalScrollBar()->sizeHint().width(), least);
        height = bodyHeight(width);
    }
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    body->resize(width, std::max(height, room.height()));
}

QSize ScrollingBody::sizeHint() const {
    const QWidget* body = widget();
    if (!body) return QScrollArea::sizeHint();
    const QSize wanted = body->sizeHint().expandedTo(body->minimumSizeHint());
    if (!body->hasHeightForWidth()) return wanted;
    return {wanted.width(), body->heightForWidth(wanted.width())};
}

QSize ScrollingBody::minimumSizeHint() const {
    const int line = fontMetrics().lineSpacing();
    return QSize(shownLines * 2 * line, shownLines * line).boundedTo(sizeHint());
}

bool ScrollingBody::hasHeightForWidth() const { return widget() && widget()->hasHeightForWidth(); }

int ScrollingBody::heightForWidth(int width) const {
    const QWidget* body = widget();
    if (!body) return QScrollArea::heightForWidth(width);
    return std::max(body->heightForWidth(width), body->minimumSizeHint().height());
}

}  // namespace glidra::kit
