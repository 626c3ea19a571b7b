/*
 * Gives an item view a delegate that repaints each row through the view's own style, with the
 * highlight adjusted for legibility and its own focus ring. paint() copies the option and swaps
 * the palette's Highlight for one that reaches text contrast against HighlightedText. It clears
 * the focus state so the style adds no tint, lets the style draw the row, then strokes a rounded
 * ring when the row had focus. The delegate is parented to the view.
 */
#include "views/kit/LegibleSelection.h"

#include "views/kit/Ground.h"
#include "views/kit/KitColour.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace glidra::kit {

namespace {

constexpr double ringRadius = 5;

class LegibleSelectionDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem row(option);
        initStyleOption(&row, index);
        const bool focused = row.state & QStyle::State_HasFocus;
        // Fusion's focus mark is a tint over the whole row, text included.
        row.state &= ~QStyle::State_HasFocus;
        // Both groups are adjusted, because the row may be painted while its window is inactive.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = row.palette.color(group, QPalette::HighlightedText);
            row.palette.setColor(group, QPalette::Highlight,
                                 legible(row.palette.color(group, QPalette::Highlight), {text}, textContrast));
        }
        const QWidget* view = row.widget;
        QStyle* style = view ? view->style() : nullptr;
        // Without a widget there is no style to draw the altered option with, so the base delegate
        // paints the untouched option instead.
        if (!style) return QStyledItemDelegate::paint(painter, option, index);
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, view);
        if (!focused) return;
        // On the highlight the ring is drawn in its text's colour, a little
        // inside it; elsewhere in the accent.
        const bool selected = row.state & QStyle::State_Selected;
        const auto group = row.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        // Unselected rows inset 0.75, so the outer edge of the 1.5-px pen lies on the row's
        // border; selected rows inset 2.25, which puts the ring inside the highlight.
        const double inset = selected ? 2.25 : 0.75;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(
            selected ? row.palette.color(group, QPalette::HighlightedText) : colour(KitColour::accent, row.palette),
            1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(row.rect).adjusted(inset, inset, -inset, -inset), ringRadius, ringRadius);
        painter->restore();
    }
};

}  // namespace

void keepSelectionLegible(QAbstractItemView* view) { view->setItemDelegate(new LegibleSelectionDelegate(view)); }

}  // namespace glidra::kit
