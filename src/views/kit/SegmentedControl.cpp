/*
 * Shows mutually exclusive options as segments in a rounded track, with its own accessibility
 * tree. Mouse release over the pressed segment and the arrow keys go through chooseSegment, which
 * repaints, announces and emits activated; setCurrentIndex changes the index and announces it, but
 * emits nothing. segmentRect is shared by painting, hit testing and the accessible rects. A
 * factory installed once exposes the control as a grouping whose radio-button children are made on
 * demand.
 */
#include "views/kit/SegmentedControl.h"

#include "views/kit/KitColour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace glidra::kit {

namespace {
// Gap between the track's edge and the segments on every side; the segment rects and the size hint
// both allow for it.
constexpr int outerInset = 2;
constexpr int segmentPadding = 12;
constexpr double outerRadius = 7;
constexpr double segmentRadius = 5;
// One option, as a radio button of the control's group: named by its
// name, checked while it is the current one, chosen by its press action.
class SegmentAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The guarded pointer turns null when the control is destroyed, so every later query reports
    // the segment invalid rather than touching it.
    SegmentAccessible(SegmentedControl* control, int index) : control_(control), index_(index) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // An index past the end after the options shrink also makes the interface invalid.
    bool isValid() const override { return control_ && index_ < control_->count(); }
    // There is no QObject behind a segment: it is only an index into the control's options.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return control_ ? control_->window()->windowHandle() : nullptr; }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.checked = control_->currentIndex() == index_;
        state.focusable = true;
        // Only the checked segment ever reports focus, as the control's keyboard focus sits on its
        // current option.
        state.focused = state.checked && control_->hasFocus();
        state.disabled = !control_->isEnabled();
        state.invisible = !control_->isVisible();
        return state;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect segment = control_->segmentRect(index_);
        // Accessible rects are in global coordinates, so the segment's corner is mapped from the
        // control.
        return {control_->mapToGlobal(segment.topLeft()), segment.size()};
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? control_->optionName(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(control_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {pressAction()}; }
    // A press from an assistive tool goes through chooseSegment, so it emits activated as a click
    // does; a disabled control ignores it.
    void doAction(const QString& name) override {
        if (isValid() && control_->isEnabled() && name == pressAction()) control_->chooseSegment(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SegmentedControl> control_;
    int index_;
};

// The control as a group of radio buttons, one for each option, valued by
// the current option's text.
class SegmentedControlAccessible final : public QAccessibleWidget {
public:
    explicit SegmentedControlAccessible(SegmentedControl* control)
        : QAccessibleWidget(control, QAccessible::Grouping) {}
    // Each segment was registered with QAccessible and is removed here by its id; a zero id marks
    // a slot never filled.
    ~SegmentedControlAccessible() override {
        for (const QAccessible::Id id : segments_) {
            if (id) QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return control()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Children are made lazily: the id vector grows, zero-filled, to the index asked for, and
        // a segment is registered the first time its slot is read. Asking for child 2 first leaves
        // {0, 0, id}.
        if (size_t(index) >= segments_.size()) segments_.resize(size_t(index) + 1, 0);
        QAccessible::Id& id = segments_[size_t(index)];
        if (!id) id = QAccessible::registerAccessibleInterface(new SegmentAccessible(control(), index));
        return QAccessible::accessibleInterface(id);
    }
    // Each child(i) compared may register interfaces for options not asked for before.
    int indexOfChild(const QAccessibleInterface* segment) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (child(i) == segment) return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // segmentAt gives -1 outside every segment, and child(-1) is null.
        return child(control()->segmentAt(control()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override {
        return control()->hasFocus() ? child(control()->currentIndex()) : nullptr;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            const int current = control()->currentIndex();
            // The value is the option's displayed text, not its optionName.
            return current >= 0 ? control()->options().at(current) : QString();
        }
        return QAccessibleWidget::text(kind);
    }

private:
    SegmentedControl* control() const { return static_cast<SegmentedControl*>(widget()); }

    mutable std::vector<QAccessible::Id> segments_;
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    // Answers only for widgets reported under the control's full class name; any other object is
    // left to other factories.
    if (className == QLatin1String("glidra::kit::SegmentedControl") && object && object->isWidgetType()) {
        return new SegmentedControlAccessible(static_cast<SegmentedControl*>(object));
    }
    return nullptr;
}

}  // namespace

SegmentedControl::SegmentedControl(const QStringList& options, QWidget* parent) : QWidget(parent) {
    // The function-local static runs the installation once per process, on the first control
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    // The height stays at the hint: the font's height plus padding, never stretched by a layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setOptions(options);
}

QString SegmentedControl::optionName(int index) const {
    // Names replace the texts only when there is exactly one per option; index must be in range
    // either way.
    if (optionNames_.size() == options_.size()) return optionNames_.at(index);
    return options_.at(index);
}

void SegmentedControl::setOptions(const QStringList& options) {
    options_ = options;
    // A current index beyond the new list becomes -1 (none), one that still fits is kept, and any
    // pending press is cancelled.
    if (current_ >= count()) current_ = -1;
    pressed_ = -1;
    updateGeometry();
    update();
}

void SegmentedControl::setCurrentIndex(int index) {
    // Any index outside -1 to count - 1 clears the choice, so setCurrentIndex(99) leaves none
    // current.
    if (index < -1 || index >= count()) index = -1;
    if (index == current_) return;
    const int previous = std::exchange(current_, index);
    update();
    announce(previous);
}

// Tells assistive technologies which option went and which came, and moves
// their focus with it.
void SegmentedControl::announce(int previous) {
    // Nothing is built while no assistive technology is listening.
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(this);
    if (!control) return;
    QAccessible::State checked;
    checked.checked = true;
    // The old and the new segment each get a checked-state change; child(-1) is null, so a side
    // that is none is skipped.
    for (const int index : {previous, current_}) {
        if (QAccessibleInterface* segment = control->child(index)) {
            QAccessibleStateChangeEvent change(segment, checked);
            QAccessible::updateAccessibility(&change);
        }
    }
    if (hasFocus()) {
        if (QAccessibleInterface* segment = control->child(current_)) {
            QAccessibleEvent focus(segment, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
    // The value sent matches the group's Value text: the current option's display text, or empty.
    QAccessibleValueChangeEvent value(this, current_ >= 0 ? options_.at(current_) : QString());
    QAccessible::updateAccessibility(&value);
}

QRect SegmentedControl::segmentRect(int index) const {
    if (index < 0 || index >= count()) return {};
    const QRect inner = rect().adjusted(outerInset, outerInset, -outerInset, -outerInset);
    // Integer division spreads the remainder: an inner width of 100 and three options put edges at
    // 0, 33, 66 and 100, segments 33, 33 and 34 wide, with no gap between them.
    const int left = inner.x() + inner.width() * index / count();
    const int right = inner.x() + inner.width() * (index + 1) / count();
    return {left, inner.y(), right - left, inner.height()};
}

int SegmentedControl::segmentAt(const QPoint& position) const {
    for (int i = 0; i < count(); ++i) {
        // A point in the inset margin matches no segment and gives -1.
        if (segmentRect(i).contains(position)) return i;
    }
    return -1;
}

QSize SegmentedControl::sizeHint() const {
    int widest = 0;
    for (const QString& option : options_) widest = std::max(widest, fontMetrics().horizontalAdvance(option));
    // Every segment is as wide as the widest option plus padding both sides: advances of 40 and 70
    // give 94-px segments, and three of them a hint width of 3 × 94 + 4 = 286. With no options one
    // empty segment is still reserved.
    const int segment = widest + 2 * segmentPadding;
    return {std::max(1, count()) * segment + 2 * outerInset, fontMetrics().height() + 8 + 2 * outerInset};
}

// A layout never squeezes the control below the widest label.
QSize SegmentedControl::minimumSizeHint() const { return sizeHint(); }

void SegmentedControl::chooseSegment(int index) {
    // Out-of-range indices and the current one are ignored, so clicking the current segment again
    // emits nothing.
    if (index < 0 || index >= count() || index == current_) return;
    const int previous = std::exchange(current_, index);
    update();
    announce(previous);
    Q_EMIT activated(index);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A press only marks the segment; the choice waits for the release.
    pressed_ = segmentAt(event->position().toPoint());
    update();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const int released = segmentAt(event->position().toPoint());
    const int pressed = std::exchange(pressed_, -1);
    update();
    // Press and release must land on the same segment; released elsewhere, the press is only
    // cancelled, and a press and release both in the margin give chooseSegment(-1), which does
    // nothing.
    if (released == pressed) chooseSegment(released);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    const bool forward = event->key() == Qt::Key_Right;
    const bool backward = event->key() == Qt::Key_Left;
    // Other keys, Tab among them, go to QWidget, so focus still moves on.
    if ((!forward && !backward) || count() == 0) return QWidget::keyPressEvent(event);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Right steps +1 and Left -1 in a left-to-right layout; a right-to-left one swaps them.
    const int step = (forward != rightToLeft) ? 1 : -1;
    // With none current the first step lands on an end: forward from -1 gives 0, backward from
    // count gives count - 1; the clamp keeps a step past an end on that end, which chooseSegment
    // then ignores.
    const int from = current_ < 0 ? (step > 0 ? -1 : count()) : current_;
    chooseSegment(std::clamp(from + step, 0, count() - 1));
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled control is drawn whole at half opacity rather than in the disabled colour group.
    if (!isEnabled()) painter.setOpacity(0.5);
    const QPalette& pal = palette();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(KitColour::quaternary, pal));
    painter.drawRoundedRect(QRectF(rect()), outerRadius, outerRadius);

    for (int i = 0; i < count(); ++i) {
        const QRectF segment = segmentRect(i);
        if (i == current_) {
            painter.setPen(Qt::NoPen);
            // A faint shadow half a pixel below the selected segment, darker in the dark
            // appearance.
            painter.setBrush(QColor(0, 0, 0, isDark(pal) ? 60 : 20));
            painter.drawRoundedRect(segment.translated(0, 0.5), segmentRadius, segmentRadius);
            painter.setBrush(isDark(pal) ? colour(KitColour::tertiary, pal)
                                         : colour(KitColour::controlBackground, pal));
            painter.drawRoundedRect(segment, segmentRadius, segmentRadius);
        } else if (i == pressed_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour(KitColour::quaternary, pal));
            painter.drawRoundedRect(segment, segmentRadius, segmentRadius);
        }
        // A divider between two unselected neighbours.
        if (i > 0 && i != current_ && i - 1 != current_) {
            painter.setPen(QPen(colour(KitColour::separator, pal), 1));
            const double x = segment.left();
            painter.drawLine(QPointF(x, segment.top() + 5), QPointF(x, segment.bottom() - 5));
        }
        painter.setPen(colour(KitColour::primary, pal));
        // Labels are elided to the segment's width less 4 px, so a squeezed control shows "…"
        // rather than overlapping text.
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(options_[i], Qt::ElideRight, int(segment.width()) - 4));
    }

    // With no current option the focus shows no ring; the 2-px pen inset 1 px lies just inside the
    // segment.
    if (hasFocus() && current_ >= 0) {
        QColor ring = colour(KitColour::accent, pal);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(segmentRect(current_)).adjusted(1, 1, -1, -1), segmentRadius, segmentRadius);
    }
}

}  // namespace glidra::kit
