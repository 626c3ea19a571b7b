/*
 * Shows the filtered actions through RowDelegate and turns input into choices. Every choice goes
 * through choose(), whether it comes from a click, from Space, Return or Enter, or from an outside
 * selection picked up in selectionMade. choose() refuses actions that cannot be chosen, stores the
 * action in the source model, resyncs the selection and emits actionChosen. selectionCommand
 * returns NoUpdate, so clicks and keys never write the selection. Only syncSelection does, and it
 * sets syncing_ so that selectionMade ignores its echo. The filter's layout, reset and row signals
 * run syncSelection again, because they can move or drop the filtered index of the chosen action.
 */
#include "views/actions/GestureActionListView.h"

#include "views/actions/GestureActionFilterModel.h"
#include "views/actions/GestureActionIcon.h"
#include "views/actions/GestureActionListModel.h"
#include "views/kit/KitColour.h"
#include "views/kit/Symbols.h"
#include "views/kit/TextStyle.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace glidra {

namespace {

// Pixel sizes: padding inside a row, spacing between tile, text and checkmark, the highlight's
// corner radius, and the gap between rows, split half above and half below.
constexpr int padding = 6;
constexpr int spacing = 9;
constexpr double cornerRadius = 7;
constexpr int rowGap = 2;

class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Height is the larger of rowHeight and content plus padding, plus the gap. Example with a
    // font height of 17: content = max(23, 17) = 23, then 23 + 12 = 35, max(35, 35) = 35, and
    // adding 2 gives 37.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics metrics(kit::font(kit::TextStyle::callout, std::nullopt, option.font));
        const int content = std::max(int(GestureActionListView::tileSize), metrics.height());
        // Half the gap between rows above and below each. No width of its
        // own: a row spans the list as it is now, where a width measured
        // once would stand for every row at every later size.
        return {0, std::max(GestureActionListView::rowHeight, content + 2 * padding) + rowGap};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The action comes back from the int that ActionRole carries.
        const auto action = GestureAction(index.data(GestureActionListModel::ActionRole).toInt());
        const bool selected = index.data(GestureActionListModel::SelectedRole).toBool();
        const QPalette& palette = option.palette;
        // Taking 1 px off the top and bottom leaves adjacent highlights 2 px apart.
        const QRectF row = QRectF(option.rect).adjusted(0, rowGap / 2.0, 0, -rowGap / 2.0);
        // save and restore keep pen, brush, font and hints from leaking into the next row's paint.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(kit::faded(kit::colour(kit::KitColour::accent, palette), 0.1f));
            painter->drawRoundedRect(row, cornerRadius, cornerRadius);
        }
        // The ring is inset by half its 1.5 px pen, so the stroke stays inside the row.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(kit::faded(kit::colour(kit::KitColour::accent, palette), 0.6f), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(row.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
        }

        const double tile = GestureActionListView::tileSize;
        const QRectF content = row.adjusted(padding, padding, -padding, -padding);
        // The tile sits at the content's left edge, centred vertically.
        GestureActionIcon::paint(*painter, QPointF(content.left(), content.center().y() - tile / 2), tile, action,
                                 palette);

        // right is where the title ends. When the row is selected, the checkmark takes a square
        // 0.8 of the font height at the right, plus spacing.
        double right = content.right();
        if (selected) {
            const QFontMetrics metrics(kit::font(kit::TextStyle::callout, std::nullopt, option.font));
            const double side = metrics.height() * 0.8;
            const QRectF mark(right - side, content.center().y() - side / 2, side, side);
            kit::paintSymbol(
                *painter, mark, u"checkmark",
                kit::accentOver(palette, {kit::faded(kit::colour(kit::KitColour::accent, palette), 0.1f)}));
            right = mark.left() - spacing;
        }
        const QFont font = kit::font(kit::TextStyle::callout, selected ? QFont::Medium : QFont::Normal, option.font);
        painter->setFont(font);
        // An action this desktop cannot carry out reads as such in the row.
        const bool unavailable = index.data(GestureActionListModel::UnavailableRole).isValid();
        painter->setPen(kit::colour(unavailable ? kit::KitColour::secondary : kit::KitColour::primary, palette));
        // The title starts after the tile and spacing. Example: for 200 px of content with no
        // checkmark the width is 200 - 23 - 9 = 168.
        const QRectF text(content.left() + tile + spacing, content.top(), right - content.left() - tile - spacing,
                          content.height());
        QString shown = index.data(Qt::DisplayRole).toString();
        // The mark is joined to the title before eliding. ElideRight cuts from the end, so a
        // too-long row loses the mark first.
        shown += index.data(GestureActionListModel::UnavailableMarkRole).toString();
        const QString title = QFontMetrics(font).elidedText(shown, Qt::ElideRight, int(text.width()));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        painter->restore();
    }
};

}  // namespace

GestureActionListView::GestureActionListView(QWidget* parent)
    : QListView(parent), source_(new GestureActionListModel(this)), filter_(new GestureActionFilterModel(this)) {
    setObjectName(QStringLiteral("actionList"));
    filter_->setSourceModel(source_);
    setModel(filter_);
    setItemDelegate(new RowDelegate(this));
    // The rule's action is the selected row, so that assistive technologies
    // report it; the delegate draws it from the model's own mark.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row gets the same height from the delegate, so the view may measure one row for all of
    // them.
    setUniformItemSizes(true);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The half gaps in the viewport margins match the half gaps inside each row. The first and
    // last highlights therefore sit 2 px from the edges, as rows sit from each other.
    setViewportMargins(0, rowGap / 2, 0, rowGap / 2);
    // clicked fires when the press and release land on one index; choose() decides whether
    // anything happens.
    connect(this, &QListView::clicked, this, &GestureActionListView::choose);
    // Filtering rebuilds the rows and drops the selection with them.
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &GestureActionListView::syncSelection);
    connect(filter_, &QAbstractItemModel::modelReset, this, &GestureActionListView::syncSelection);
    connect(filter_, &QAbstractItemModel::rowsInserted, this, &GestureActionListView::syncSelection);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &GestureActionListView::syncSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GestureActionListView::selectionMade);
}

// The actions the filter shows, in its order.
std::vector<GestureAction> GestureActionListView::actions() const { return filter_->visibleActions(); }

void GestureActionListView::setSelectedAction(GestureAction action) {
    // The source is updated first, so indexOf in syncSelection finds the new action. No
    // actionChosen is emitted here.
    source_->setSelectedAction(action);
    syncSelection();
}

void GestureActionListView::syncSelection() {
    const QModelIndex index = indexOf(source_->selectedAction());
    // syncing_ stays true for this scope and then returns to its earlier value. selectionMade
    // therefore ignores the selectionChanged these calls emit.
    const QScopedValueRollback syncing(syncing_, true);
    if (index.isValid()) {
        // ClearAndSelect leaves exactly the chosen row selected. If the filter hides the action,
        // nothing stays selected.
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
    }
}

// A row selected from outside the view, as assistive technologies do it
// (clearing the selection, then selecting the row), chooses that row; the
// selection always comes back to the chosen action afterwards.
void GestureActionListView::selectionMade() {
    if (syncing_) return;
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // Only a single selected row that differs from the chosen one counts. The clearing step of a
    // clear-then-select leaves no rows and chooses nothing.
    if (rows.size() == 1 && rows.front() != indexOf(source_->selectedAction())) {
        choose(rows.front());
    }
    // Queued, so the selection goes back to the chosen action after the selection model finishes
    // emitting. This happens even when choose() refused the row.
    QMetaObject::invokeMethod(this, &GestureActionListView::syncSelection, Qt::QueuedConnection);
}

QItemSelectionModel::SelectionFlags GestureActionListView::selectionCommand(const QModelIndex&, const QEvent*) const {
    // Clicks and keys choose through choose(); they move only the current row.
    return QItemSelectionModel::NoUpdate;
}

GestureAction GestureActionListView::selectedAction() const { return source_->selectedAction(); }

void GestureActionListView::setDesktopAbilities(const DesktopAbilities& abilities) {
    source_->setDesktopAbilities(abilities);
}

QModelIndex GestureActionListView::indexOf(GestureAction action) const {
    // An action with no source row, such as none, gives an invalid index, and mapFromSource gives
    // an invalid one for a row the filter hides.
    const int row = source_->rowOf(action);
    if (row < 0) return {};
    return filter_->mapFromSource(source_->index(row));
}

void GestureActionListView::choose(const QModelIndex& index) {
    if (!index.isValid()) return;
    const auto action = GestureAction(index.data(GestureActionListModel::ActionRole).toInt());
    // An action this desktop cannot run is listed for what it is, never
    // bound anew.
    if (!source_->isChoosable(action)) return;
    // Choosing the action that is already chosen leaves the model unchanged but still emits
    // actionChosen.
    source_->setSelectedAction(action);
    syncSelection();
    Q_EMIT actionChosen(action);
}

void GestureActionListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only unmodified Space, Return and Enter choose. Other keys go to QListView, which moves the
    // current row without selecting, because selectionCommand returns NoUpdate.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && currentIndex().isValid() &&
        event->modifiers() == Qt::NoModifier) {
        choose(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

}  // namespace glidra
