/*
 * Lists the freeform gesture rules and routes every change to them through ControlSettings. sync
 * reads the rules, runs conflict detection, and rebuilds the count, the conflict banner, the empty
 * state and the list rows. It runs once in the constructor and again on every change to the rules
 * or the edge width. Rows are made by buildRow, whose handlers write back by rule id, open the
 * editor, or ask for deletion, so each edit ends in setRules. The editor, delete and conflict
 * dialogs open with open(), and each method returns early while its own dialog pointer is set.
 */
#include "views/rules/FreeformRulesView.h"

#include "channel/EngineStatus.h"
#include "gestures/GestureRuleConflicts.h"
#include "platform/KeyboardLayout.h"
#include "settings/ControlSettings.h"
#include "views/ViewContext.h"
#include "views/kit/Discard.h"
#include "views/kit/FlatSymbolButton.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Symbols.h"
#include "views/rules/GestureConflictInspector.h"
#include "views/rules/GestureRuleEditor.h"
#include "views/rules/GestureRuleList.h"
#include "views/rules/GestureRuleRow.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace glidra {

namespace {

// Each rule's mark: a duplicate wins over an overlap.
std::vector<GestureRuleRow::Badge> badgesOf(const std::vector<GestureRule>& rules,
                                            const GestureRuleConflicts& conflicts) {
    // One badge per rule in list order, so badges[i] belongs to rules[i] when both reach setRules.
    std::vector<GestureRuleRow::Badge> badges;
    badges.reserve(rules.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        switch (conflicts.mark(i)) {
            case GestureRuleConflicts::Mark::duplicate:
                badges.push_back(GestureRuleRow::Badge::duplicate);
                break;
            case GestureRuleConflicts::Mark::overlap:
                badges.push_back(GestureRuleRow::Badge::overlap);
                break;
            case GestureRuleConflicts::Mark::none:
                badges.push_back(GestureRuleRow::Badge::none);
                break;
        }
    }
    return badges;
}

}  // namespace

FreeformRulesView::FreeformRulesView(ViewContext& context, QWidget* parent)
    : QWidget(parent), context_(context), settings_(context.settings) {
    setObjectName(QStringLiteral("freeformRules"));

    bannerSlot_ = new QVBoxLayout;
    bannerSlot_->setContentsMargins(0, 0, 0, 0);
    // The list builds its rows through this factory, so every row gets this page's signal wiring
    // and the current legends_.
    list_ = new GestureRuleList(
        [this](const GestureRule& rule, GestureRuleRow::Badge badge) { return buildRow(rule, badge); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(buildHeader());
    layout->addLayout(bannerSlot_);
    emptyState_ = buildEmptyState();
    layout->addWidget(emptyState_);
    layout->addWidget(list_);
    // The add button is found by its object name here and in sync, so that name must stay as set
    // in buildHeader.
    list_->setTabAnchor(findChild<QPushButton*>(QStringLiteral("addRule")));

    // Read before the first sync, because the rows that sync builds take these legends.
    legends_ = context_.keyboardLayout.legends();
    sync();
    // Connected after the first fill: showing the page changes nothing.
    connect(&settings_, &ControlSettings::rulesChanged, this, &FreeformRulesView::sync);
    connect(&settings_, &ControlSettings::edgeWidthChanged, this, &FreeformRulesView::sync);
    // A recorded shortcut reads as the key it sends types on the new layout.
    connect(&context_.keyboardLayout, &KeyboardLayout::layoutChanged, this, [this] {
        legends_ = context_.keyboardLayout.legends();
        list_->remakeRows();
    });
}

QWidget* FreeformRulesView::buildHeader() {
    auto* header = new QWidget;
    // count_ is created here and must exist before the constructor's first sync writes to it.
    count_ = new kit::StyledLabel({}, kit::TextStyle::body, kit::KitColour::secondary);
    count_->setObjectName(QStringLiteral("ruleCount"));
    auto* add = new QPushButton(kit::symbolIcon(QStringLiteral("plus")), tr("添加手势"));
    add->setObjectName(QStringLiteral("addRule"));
    kit::makeProminent(add);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(count_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(add, 0, Qt::AlignVCenter);
    connect(add, &QPushButton::clicked, this, &FreeformRulesView::addRule);
    return header;
}

QWidget* FreeformRulesView::buildEmptyState() {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    empty->setMinimumHeight(260);
    auto* symbol = new kit::SymbolView(QStringLiteral("hand.draw"), kit::KitColour::secondary);
    symbol->setFixedSize(44, 44);
    auto* heading = new kit::StyledLabel(tr("还没有手势"));
    heading->setTextStyle(kit::TextStyle::title2, QFont::Bold);
    auto* description =
        new kit::StyledLabel(tr("添加手势，选择要执行的动作。"), kit::TextStyle::body, kit::KitColour::secondary);
    auto* layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(description, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return empty;
}

void FreeformRulesView::sync() {
    const auto& rules = settings_.rules();
    // Counted by group: a list of one gesture ten thousand times over makes
    // fifty million pairs, which are never made here.
    const GestureRuleConflicts conflicts = GestureRuleConflict::detectAll(rules, float(settings_.edgeWidth()));
    const std::uint64_t duplicates = conflicts.duplicateCount();

    count_->setText(tr("%1 个手势").arg(rules.size()));

    // The banner is rebuilt on every sync and the old one is discarded first, so at most one sits
    // in the slot.
    kit::discard(banner_);
    if (!conflicts.empty()) {
        // Duplicates outrank overlaps. With any duplicate, the banner counts duplicate groups in
        // orange; otherwise it reports conflicts.count() overlapping groups as information.
        const bool duplicate = duplicates > 0;
        auto* banner = new kit::FlatSymbolButton(
            duplicate ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("info.circle"),
            duplicate ? tr("有 %1 组重复手势，查看详情").arg(duplicates)
                      : tr("有 %1 组手势范围重叠，查看详情").arg(conflicts.count()),
            duplicate ? kit::KitColour::orangeText : kit::KitColour::secondary);
        banner->setObjectName(QStringLiteral("conflictBanner"));
        banner->setPadding(QMargins(0, 2, 0, 2));
        kit::setTextStyle(banner, kit::TextStyle::callout);
        connect(banner, &QAbstractButton::clicked, this, &FreeformRulesView::showConflicts);
        banner_ = banner;
        bannerSlot_->addWidget(banner);
    }

    // Both the empty state and the list stay in the layout; only the empty state's visibility
    // changes.
    emptyState_->setVisible(rules.empty());
    // The banner speaks of the rules below it: Tab reaches it before them.
    auto* add = findChild<QPushButton*>(QStringLiteral("addRule"));
    // Without a banner, the tab anchor falls back to the add button.
    if (banner_) QWidget::setTabOrder(add, banner_);
    list_->setTabAnchor(banner_ ? banner_.data() : static_cast<QWidget*>(add));
    // The badges come from the same conflicts object as the banner, so the row marks and the
    // banner count agree.
    list_->setRules(rules, badgesOf(rules, conflicts));
}

GestureRuleRow* FreeformRulesView::buildRow(const GestureRule& rule, GestureRuleRow::Badge badge) {
    auto* row = new GestureRuleRow(context_, rule, badge, legends_);
    const QUuid id = rule.id;
    // Rows capture the rule id rather than the rule, so each handler acts on whatever rule is
    // currently stored under that id.
    connect(row, &GestureRuleRow::enabledClicked, this,
            [this, id](bool enabled) { updateRule(id, [enabled](GestureRule& r) { r.isEnabled = enabled; }); });
    connect(row, &GestureRuleRow::regionChosen, this, [this, id](const GestureRegionFields& fields) {
        updateRule(id, [&fields](GestureRule& r) { fields.applyTo(r); });
    });
    connect(row, &GestureRuleRow::editClicked, this, [this, id] {
        const auto& current = settings_.rules();
        // The editor receives the stored rule, not the row's copy. If the rule is gone, nothing
        // opens.
        const auto found = std::find_if(current.begin(), current.end(), [&](const auto& r) { return r.id == id; });
        if (found != current.end()) editRule(*found);
    });
    connect(row, &GestureRuleRow::deleteClicked, this, [this, id] { confirmDelete(id); });
    return row;
}

void FreeformRulesView::updateRule(const QUuid& id, const std::function<void(GestureRule&)>& change) {
    // Works on a copy and writes the whole list once. An id that is no longer present leaves the
    // settings untouched.
    auto rules = settings_.rules();
    const auto found = std::find_if(rules.begin(), rules.end(), [&](const GestureRule& r) { return r.id == id; });
    if (found == rules.end()) return;
    change(*found);
    settings_.setRules(std::move(rules));
}

void FreeformRulesView::saveRule(const GestureRule& rule) {
    // Stored and written in one assignment.
    settings_.setRules(upserting(settings_.rules(), rule));
}

void FreeformRulesView::deleteRule() {
    if (!ruleToDelete_) return;
    const QUuid id = *ruleToDelete_;
    auto rules = settings_.rules();
    // Removes every rule with this id, not just the first one.
    std::erase_if(rules, [&](const GestureRule& r) { return r.id == id; });
    settings_.setRules(std::move(rules));
    ruleToDelete_.reset();
}

// A default-constructed rule opens the editor for a new rule, and saveRule then stores it through
// upserting.
void FreeformRulesView::addRule() { editRule(GestureRule()); }

void FreeformRulesView::editRule(const GestureRule& rule) {
    // While an editor is open, further edit or add requests are ignored.
    if (editor_) return;
    editor_ = new GestureRuleEditor(
        context_, rule, [this](GestureRule saved) { saveRule(saved); }, this);
    editor_->open();
}

void FreeformRulesView::confirmDelete(const QUuid& id) {
    if (deleteConfirmation_) return;
    // The pending id is stored before the dialog opens, because the finished handler, not the
    // click, performs the deletion.
    ruleToDelete_ = id;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::NoIcon);
    box->setText(tr("确认删除？"));
    auto* cancel = box->addButton(tr("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDelete"));
    auto* confirm = box->addButton(tr("确认"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDelete"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        // Only the confirm button deletes. Every other way of closing the dialog just drops the
        // pending id.
        if (box->clickedButton() == confirm) deleteRule();
        ruleToDelete_.reset();
    });
    deleteConfirmation_ = box;
    box->open();
}

void FreeformRulesView::showConflicts() {
    if (inspector_) return;
    // The inspector gets the rules and the edge width as they are when it opens.
    inspector_ = new GestureConflictInspector(context_, settings_.rules(), float(settings_.edgeWidth()), this);
    // Closing the inspector clears the engine's reviewingConflicts activity, however the inspector
    // was dismissed.
    connect(inspector_, &QDialog::finished, this,
            [this] { context_.engine.setActivity(channel::asked::Activity::reviewingConflicts, false); });
    inspector_->open();
}

}  // namespace glidra
