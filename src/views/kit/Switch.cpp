#include "views/kit/Switch.h"

#include "views/kit/KitColour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace glidra::kit {

namespace {
constexpr QSize trackSize(42, 24);
constexpr double knobDiameter = 18;
constexpr double knobMargin = 3;

// The switch as a screen reader knows it. Qt's own interface for a button
// toggles it from code, which a switch's listeners never hear (they take
// the user's click only): the setting would not change, though the switch
// would say it had. Here toggling is the user's click.
class AccessibleSwitch final : public QAccessibleWidget {
public:
    explicit AccessibleSwitch(Switch* button) : QAccessibleWidget(button, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        if (!widget()->isEnabled()) return QAccessibleWidget::actionNames();
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (!widget()->isEnabled()) return;
        if (action == toggleAction() || action == pressAction()) {
            button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    Switch* button() const { return static_cast<Switch*>(widget()); }
};

QAccessibleInterface* accessibleSwitch(const QString&, QObject* object) {
    auto* button = qobject_cast<Switch*>(object);
    return button ? new AccessibleSwitch(button) : nullptr;
}
}  // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleSwitch);
        return true;
    }();
    Q_UNUSED(installed);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const { return trackSize; }

bool Switch::hitButton(const QPoint& position) const { return rect().contains(position); }

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    const QRectF track(QPointF((width() - trackSize.width()) / 2.0, (height() - trackSize.height()) / 2.0),
                       QSizeF(trackSize));
    // On, the track takes the theme's accent, as its sliders and check boxes
    // do, kept legible on the grouped rows' tint that switches sit on.
    QColor fill = isChecked() ? accentOver(palette(), {colour(KitColour::quaternaryFill, palette())})
                              : colour(KitColour::gray, palette());
    if (!isChecked()) fill.setAlphaF(0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    const double knobX = track.x() + (isChecked() ? track.width() - knobMargin - knobDiameter : knobMargin);
    const QRectF knob(knobX, track.y() + knobMargin, knobDiameter, knobDiameter);
    painter.setBrush(QColor(0, 0, 0, 31));
    painter.drawEllipse(knob.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);

    if (hasFocus()) {
        QColor ring = colour(KitColour::accent, palette());
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1, track.height() / 2 + 1);
    }
}

}  // namespace glidra::kit
