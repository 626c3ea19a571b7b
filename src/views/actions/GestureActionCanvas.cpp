/*
 * Lays out the action step's pane: a header with the rule's gesture title, and under it, in one
 * scroll area, either a placeholder card or the configuration panel followed by the caller's
 * options and warnings. setRule is the only input. It titles the gesture, loads the panel, and
 * picks the placeholder or the panel by whether the rule has an action. The panel's edits are
 * passed on unchanged as configurationChanged. resizeEvent narrows the column's margins when the
 * pane is narrow.
 */
#include "views/actions/GestureActionCanvas.h"

#include "views/actions/GestureActionConfigurationView.h"
#include "views/kit/FocusFollower.h"
#include "views/kit/RoundedBox.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/SymbolView.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace glidra {

namespace {

// Builds the card shown while the rule has no action: a dashed plus, a headline and a hint, held
// between two stretches so they stay centred within the card's 170-pixel minimum height.
QWidget* makePlaceholder() {
    auto* card = new kit::RoundedBox(kit::KitColour::controlBackground, 12);
    card->setObjectName(QStringLiteral("actionPlaceholder"));
    // Some themes give fields the window's own colour (Adwaita in Qt 6.8).
    card->setOutline(kit::KitColour::separator);
    card->setMinimumHeight(170);
    auto* column = new QVBoxLayout(card);
    column->setSpacing(12);
    column->addStretch(1);
    auto* symbol = new kit::SymbolView(QStringLiteral("plus.square.dashed"), kit::KitColour::tertiary);
    kit::setTextStyle(symbol, kit::TextStyle::largeTitle);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(new kit::StyledLabel(GestureActionCanvas::tr("选择一个动作"), kit::TextStyle::headline), 0,
                      Qt::AlignHCenter);
    column->addWidget(new kit::StyledLabel(GestureActionCanvas::tr("可搜索，也可按分类选择。"), kit::TextStyle::callout,
                                           kit::KitColour::secondary),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    return card;
}

}  // namespace

GestureActionCanvas::GestureActionCanvas(const ViewContext& context, QWidget* warnings, QWidget* options,
                                         QWidget* parent)
    : QWidget(parent),
      gesture_(new kit::SymbolLabel(QStringLiteral("hand.draw"))),
      placeholder_(makePlaceholder()),
      panel_(new GestureActionConfigurationView(context)),
      warnings_(warnings ? warnings : new QWidget),
      options_(options ? options : new QWidget) {
    setObjectName(QStringLiteral("actionCanvas"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // One scrolling column, the trigger gesture included: on a short window
    // the pane scrolls as a whole rather than keep its head fixed.
    auto* header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(new kit::StyledLabel(tr("触发手势"), kit::TextStyle::caption, kit::KitColour::secondary));
    gesture_->setObjectName(QStringLiteral("triggerGesture"));
    gesture_->setTextStyle(kit::TextStyle::headline);
    header->addWidget(gesture_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("actionArea"));
    // The scroll area takes no focus itself, so tabbing goes straight to the controls inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content is stretched to the viewport's size, and a scroll bar appears only where the
    // content's minimum size is larger than the viewport.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    auto* column = column_;
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addLayout(header);
    column->addSpacing(12);
    column->addWidget(new kit::StyledLabel(tr("执行动作"), kit::TextStyle::caption, kit::KitColour::secondary));
    column->addWidget(placeholder_);
    column->addWidget(panel_);
    column->addWidget(options_);
    column->addWidget(warnings_);
    // The final stretch pushes the cards to the top when the content is shorter than the viewport.
    column->addStretch(1);
    scroll->setWidget(content);
    kit::scrollToFocus(scroll);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scroll, 1);

    // A signal-to-signal connection: the panel's configuration is passed out as it is, with no
    // filtering here.
    connect(panel_, &GestureActionConfigurationView::configurationChanged, this,
            &GestureActionCanvas::configurationChanged);
    // Starts from an empty rule, so the placeholder shows and the panel, options and warnings stay
    // hidden until the owner calls setRule.
    setRule(GestureRule{});
}

// A narrow pane (200 % on a laptop) keeps its width for the content: with
// the full margins the action's card would need a sideways bar.
void GestureActionCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // For example, a 380-pixel-wide pane gets 12-pixel margins, which leaves 356 pixels for the
    // content instead of 332.
    const int margin = width() < 400 ? 12 : 24;
    column_->setContentsMargins(margin, margin, margin, margin);
}

void GestureActionCanvas::setRule(const GestureRule& rule) {
    gesture_->setText(rule.gesture.title());
    // The panel is loaded even for a rule with no action; only the visibility below switches
    // between it and the placeholder.
    panel_->setConfiguration(ActionConfiguration::of(rule));
    const bool chosen = rule.action != GestureAction::none;
    placeholder_->setVisible(!chosen);
    panel_->setVisible(chosen);
    options_->setVisible(chosen);
    warnings_->setVisible(chosen);
}

}  // namespace glidra
