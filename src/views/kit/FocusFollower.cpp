#include "views/kit/FocusFollower.h"

#include <QApplication>
#include <QScrollArea>

namespace glidra::kit {

namespace {

constexpr const char* followsFocus = "glidraFollowsFocus";
constexpr const char* focusSeen = "glidraFocusSeen";
// Room left beside the control, so its focus ring and a little of what is
// around it show too.
constexpr int margin = 12;

bool follows(const QScrollArea* area) { return area->property(followsFocus).toBool(); }

// The innermost scroll area round `widget` that follows the focus, in its
// window.
const QScrollArea* followingAreaOf(const QWidget* widget) {
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (const auto* area = qobject_cast<const QScrollArea*>(parent); area && follows(area)) return area;
        if (parent->isWindow()) break;
    }
    return nullptr;
}

// `start`: of a control that takes the focus as its window opens, only its
// start: what stands above it there (the window's title, its first lines)
// stays in sight.
void reveal(QWidget* focused, bool start) {
    // Innermost first: an outer area scrolls to where the inner one left it.
    for (QWidget* parent = focused->parentWidget(); parent; parent = parent->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(parent);
        if (area && area->widget() && area->widget()->isAncestorOf(focused)) {
            // The whole control, not only its text cursor as
            // ensureWidgetVisible() has it for fields; its top where it is
            // taller than the area.
            const QRect whole(focused->mapTo(area->widget(), QPoint(0, 0)), focused->size());
            if (!start) area->ensureVisible(whole.right(), whole.bottom(), margin, margin);
            area->ensureVisible(whole.left(), whole.top(), margin, margin);
        }
        if (parent->isWindow()) break;
    }
}

}  // namespace

void scrollToFocus(QScrollArea* area) {
    if (follows(area)) return;
    area->setProperty(followsFocus, true);
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget* old, QWidget* now) {
        if (!now) return;
        // The focus that comes with the area's window as it opens.
        const bool opening = now->window() == area->window() && !area->property(focusSeen).toBool() &&
                             (!old || old->window() != now->window());
        if (now->window() == area->window()) area->setProperty(focusSeen, true);
        if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
        // One area acts for the focus: the innermost that follows it.
        if (followingAreaOf(now) != area) return;
        reveal(now, opening);
    });
}

}  // namespace glidra::kit
