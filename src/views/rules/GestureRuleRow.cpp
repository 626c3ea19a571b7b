/*
 * Builds the row that shows one stored rule on the gestures page: an on/off switch, the gesture's
 * title with an optional badge, a wrapped summary, optional warning lines, the region button and
 * the edit and delete buttons, closed by a divider. The row never changes the rule itself; each
 * control's click or choice is passed on as one of the row's own signals. Controls carry fixed
 * object names, which the rule list uses to put the focus back on the same control when it remakes
 * a row.
 */
#include "views/rules/GestureRuleRow.h"

#include "views/ViewContext.h"
#include "views/actions/ApplicationDisplayName.h"
#include "views/actions/CurrentDesktopAbilities.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/Switch.h"
#include "views/kit/SymbolLabel.h"
#include "views/pages/Divider.h"
#include "views/rules/GestureRegionButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace glidra {

GestureRuleRow::GestureRuleRow(ViewContext& context, const GestureRule& rule, Badge badge,
                               const KeyboardLayout::Legends& legends, QWidget* parent)
    : QWidget(parent) {
    const QString actionTitle = rule.actionTitle(legends);
    setObjectName(QStringLiteral("ruleRow:") + rule.id.toString(QUuid::WithoutBraces).toUpper());
    const QString gestureTitle = rule.gesture.title();

    // The switch is made first because the list sets Tab order by walking a row's children in the
    // order they were created, so making controls in another order changes where Tab goes.
    auto* enabled = new kit::Switch;
    enabled->setObjectName(QStringLiteral("enabled"));
    enabled->setChecked(rule.isEnabled);
    // Rules of the same gesture differ by their action.
    enabled->setAccessibleName(tr("启用 ") + gestureTitle + tr("：") + actionTitle);
    // The tip says what a click will do, so it names the opposite of the current state.
    enabled->setToolTip(rule.isEnabled ? tr("点击停用此手势") : tr("点击启用此手势"));

    auto* title = new kit::StyledLabel(gestureTitle, kit::TextStyle::headline,
                                       rule.isEnabled ? kit::KitColour::primary : kit::KitColour::secondary);
    title->setObjectName(QStringLiteral("title"));
    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(8);
    titleLine->addWidget(title, 0, Qt::AlignVCenter);
    if (badge != Badge::none) {
        const bool duplicate = badge == Badge::duplicate;
        // Only a duplicate is drawn in orange; any other badge reads as an overlap, in the
        // secondary colour.
        auto* mark = new kit::StyledLabel(duplicate ? tr("重复手势") : tr("范围重叠"), kit::TextStyle::caption2,
                                          duplicate ? kit::KitColour::orangeText : kit::KitColour::secondary);
        mark->setObjectName(QStringLiteral("badge"));
        titleLine->addWidget(mark, 0, Qt::AlignVCenter);
    }
    titleLine->addStretch(1);

    auto* summaryLine =
        new kit::StyledLabel(summary(rule, context, legends), kit::TextStyle::caption, kit::KitColour::secondary);
    summaryLine->setObjectName(QStringLiteral("summary"));
    // With wrapping, the row's height depends on its width, which is why the list measures rows
    // again after the width changes.
    summaryLine->setWordWrap(true);

    auto* block = new QVBoxLayout;
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(4);
    block->addLayout(titleLine);
    block->addWidget(summaryLine);
    // A rule kept from elsewhere whose action this desktop cannot run.
    if (const auto reason = unavailabilityOnDesktop(rule.action, currentDesktopAbilities(context))) {
        auto* unavailable = new kit::SymbolLabel(QStringLiteral("exclamationmark.triangle"), *reason);
        unavailable->setObjectName(QStringLiteral("actionUnavailable"));
        unavailable->setTextStyle(kit::TextStyle::caption);
        unavailable->setColour(kit::KitColour::secondary);
        block->addWidget(unavailable);
    }
    // The rule list keys its two row shapes on this same test, so that it can estimate the height
    // of rows it has not made yet.
    if (rule.requiredModifiers != 0) {
        auto* modifiers = new kit::StyledLabel(tr("需同时按住组合键"), kit::TextStyle::caption);
        modifiers->setObjectName(QStringLiteral("modifiers"));
        block->addWidget(modifiers);
    }

    auto* region = new GestureRegionButton(context, true);
    region->setFields(GestureRegionFields::of(rule));
    // Rules of the same gesture differ by their action.
    region->setAccessibleName(tr("%1（%2）的触发区域").arg(gestureTitle, actionTitle));
    auto* edit = new QPushButton(tr("编辑"));
    edit->setObjectName(QStringLiteral("edit"));
    auto* remove = new QPushButton(tr("删除"));
    remove->setObjectName(QStringLiteral("delete"));
    // Every row has the same two buttons: their spoken names say which rule.
    const QString which = gestureTitle + tr("：") + actionTitle;
    edit->setAccessibleName(tr("编辑 %1").arg(which));
    remove->setAccessibleName(tr("删除 %1").arg(which));

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(enabled, 0, Qt::AlignVCenter);
    line->addLayout(block, 1);
    line->addWidget(region, 0, Qt::AlignVCenter);
    line->addWidget(edit, 0, Qt::AlignVCenter);
    line->addWidget(remove, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(line);
    layout->addWidget(glidra::divider());

    // Each control's signal is relayed as a signal of the row, so the code that made the row
    // handles it.
    connect(enabled, &kit::Switch::clicked, this, &GestureRuleRow::enabledClicked);
    connect(region, &GestureRegionButton::regionChosen, this, &GestureRuleRow::regionChosen);
    connect(edit, &QPushButton::clicked, this, &GestureRuleRow::editClicked);
    connect(remove, &QPushButton::clicked, this, &GestureRuleRow::deleteClicked);
}

QString GestureRuleRow::summary(const GestureRule& rule, ViewContext& context, const KeyboardLayout::Legends& legends) {
    // The parts are the action title, then the application's display name when the rule is limited
    // to one, then the region title unless there is no region or it is anywhere. For example, an
    // action titled A in application B over the whole pad gives "A · B".
    QStringList parts{rule.actionTitle(legends)};
    if (!rule.appBundleID.isEmpty()) parts << applicationDisplayName(rule.appBundleID, context.workspace);
    if (rule.region && *rule.region != GestureRegion::anywhere) parts << rule.regionTitle();
    return parts.join(QStringLiteral(" · "));
}

}  // namespace glidra
