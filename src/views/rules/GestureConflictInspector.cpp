/*
 * Shows, in a self-deleting dialog, every conflict found among a copy of the rules at a copied
 * edge width. The conflicts are found once in the constructor. The body is either an empty state
 * or a scroll list whose cards are built in batches of cardsPerBatch as the end of the list comes
 * near. The first showing raises the engine's reviewingConflicts activity, and endReview lowers it
 * on finishing or destruction, whichever comes first, with reviewing_ keeping both to a single
 * call.
 */
#include "views/rules/GestureConflictInspector.h"

#include "channel/EngineStatus.h"
#include "views/ViewContext.h"
#include "views/kit/FocusFollower.h"
#include "views/kit/ScreenRoom.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SymbolView.h"
#include "views/rules/GestureConflictCard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace glidra {

// conflicts_ reads rules_, which is already filled because it is declared before conflicts_;
// reordering those members would make the search run over an empty vector.
GestureConflictInspector::GestureConflictInspector(ViewContext& context, std::vector<GestureRule> rules,
                                                   float edgeWidth, QWidget* parent)
    : QDialog(parent),
      context_(context),
      rules_(std::move(rules)),
      edgeWidth_(edgeWidth),
      conflicts_(GestureRuleConflict::detectAll(rules_, edgeWidth)) {
    setObjectName(QStringLiteral("conflictInspector"));
    setWindowTitle(tr("手势检查"));
    // Closing deletes the dialog, which runs the destructor and so endReview.
    setAttribute(Qt::WA_DeleteOnClose);
    kit::fixToScreen(this, QSize(600, 640));

    auto* title = new kit::StyledLabel(tr("手势检查"));
    title->setTextStyle(kit::TextStyle::title2, QFont::Bold);
    auto* done = new QPushButton(tr("完成"));
    done->setObjectName(QStringLiteral("done"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(done, 0, Qt::AlignVCenter);

    auto* precedence =
        new kit::StyledLabel(tr("同一个手势先用当前应用的设置，再看触发区域；条件相同时用列表靠前的一项。"),
                             kit::TextStyle::callout, kit::KitColour::secondary);
    precedence->setObjectName(QStringLiteral("precedence"));
    precedence->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);
    layout->addLayout(header);
    layout->addWidget(precedence);
    // Chosen once: the conflicts never change while the dialog lives.
    layout->addWidget(conflicts_.empty() ? makeEmptyState() : makeCardList(), 1);

    // "完成" and Escape both end the review.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // finished comes from accept and reject alike, Escape included.
    connect(this, &QDialog::finished, this, &GestureConflictInspector::endReview);
}

// Covers deletion without a finish; after a finish, reviewing_ is already false and this does
// nothing.
GestureConflictInspector::~GestureConflictInspector() { endReview(); }

QWidget* GestureConflictInspector::makeEmptyState() {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* symbol = new kit::SymbolView(QStringLiteral("checkmark.circle"), kit::KitColour::secondary);
    symbol->setFont(kit::font(kit::TextStyle::largeTitle));
    symbol->setFixedSize(48, 48);
    auto* heading = new kit::StyledLabel(tr("未发现重复或区域重叠"));
    heading->setTextStyle(kit::TextStyle::title3, QFont::Bold);
    auto* description = new kit::StyledLabel(tr("已启用的手势没有重复或范围重叠。"), kit::TextStyle::callout,
                                             kit::KitColour::secondary);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(description);
    layout->addStretch(1);
    return empty;
}

QScrollArea* GestureConflictInspector::makeCardList() {
    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("conflictList"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    cards_ = new QVBoxLayout(content);
    cards_->setContentsMargins(0, 4, 0, 4);
    cards_->setSpacing(16);
    // The trailing stretch holds the cards at the top; each batch is inserted before it.
    cards_->addStretch(1);
    list_->setWidget(content);
    kit::scrollToFocus(list_);
    // The first batch is built before the scroll bar is connected.
    buildMoreCards();
    QScrollBar* bar = list_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &GestureConflictInspector::buildCardsWhileNeeded);
    // A new batch changes the range, which checks again, so the list keeps filling until it
    // reaches past a screenful or every pair has been made.
    connect(bar, &QScrollBar::rangeChanged, this, &GestureConflictInspector::buildCardsWhileNeeded);
    return list_;
}

void GestureConflictInspector::buildMoreCards() {
    if (allShown_) return;
    // Each pair is made as its card comes: the list may stand for billions.
    const auto pairs = conflicts_.next(shown_, cardsPerBatch);
    // A short batch marks the end: 23 pairs come as 10, 10 and 3, and the 3 ends it; with exactly
    // 20, a third call returns none and ends it.
    allShown_ = pairs.size() < size_t(cardsPerBatch);
    for (const GestureRuleConflicts::Pair& pair : pairs) {
        const GestureRule& first = rules_[pair.first];
        const GestureRule& second = rules_[pair.second];
        const auto conflict = GestureRuleConflict::between(first, second, edgeWidth_);
        // A pair that between finds no conflict for gets no card, so a batch can add fewer than
        // ten.
        if (!conflict) continue;
        // Before the trailing stretch.
        cards_->insertWidget(cards_->count() - 1,
                             new GestureConflictCard(context_, *conflict, first, second, std::nullopt));
    }
}

// More cards once the end of the built ones comes within a screenful.
void GestureConflictInspector::buildCardsWhileNeeded() {
    if (allShown_) return;
    const QScrollBar* bar = list_->verticalScrollBar();
    // With a maximum of 1200, a value of 700 and a 600-high viewport, 500 is within 600, so
    // another batch is built.
    if (bar->maximum() - bar->value() <= list_->viewport()->height()) buildMoreCards();
}

void GestureConflictInspector::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows after a hide come through here too; the flag raises the activity only once until
    // endReview lowers it.
    if (reviewing_) return;
    reviewing_ = true;
    context_.engine.setActivity(channel::asked::Activity::reviewingConflicts, true);
}

void GestureConflictInspector::endReview() {
    if (!reviewing_) return;
    reviewing_ = false;
    context_.engine.setActivity(channel::asked::Activity::reviewingConflicts, false);
}

}  // namespace glidra
