/*
 * Draws the action library's category tabs as a two-column grid of checkable buttons: the common
 * actions first, then each category in enum order. selection_ holds the chosen tab, and searching_
 * leaves every tab unchecked. refresh sets every tab's check state from these two; it is the only
 * place the code sets check states, and refreshing_ keeps the resulting toggles from being read as
 * user choices. choose records a user's pick, refreshes, and emits selected. An accessibility
 * factory presents the widget to screen readers as a named group.
 */
#include "views/actions/GestureActionCategoryTabs.h"

#include "common/Localized.h"
#include "views/kit/Ground.h"
#include "views/kit/KitColour.h"
#include "views/kit/Symbols.h"
#include "views/kit/TextStyle.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QScopedValueRollback>

namespace glidra {

namespace {

// These pixel sizes are shared by sizeHint, heightForWidth and paintEvent, so measuring and
// drawing agree on where the symbol and title sit.
constexpr int symbolWidth = 16;
constexpr int horizontalPadding = 6;
constexpr int gap = 6;
constexpr int tabMinimumHeight = 28;
constexpr double cornerRadius = 6;

// Maps a tab to the name of the symbol it draws; nullopt is the common-actions tab. The final
// return covers values outside the listed cases.
QString symbolOf(std::optional<GestureActionCategory> category) {
    if (!category) return QStringLiteral("star");
    switch (*category) {
        case GestureActionCategory::mouse:
            return QStringLiteral("computermouse");
        case GestureActionCategory::everyday:
            return QStringLiteral("slider.horizontal.3");
        case GestureActionCategory::screenshots:
            return QStringLiteral("camera.viewfinder");
        case GestureActionCategory::applications:
            return QStringLiteral("app");
        case GestureActionCategory::music:
            return QStringLiteral("music.note");
        case GestureActionCategory::video:
            return QStringLiteral("play.rectangle");
        case GestureActionCategory::browsing:
            return QStringLiteral("safari");
        case GestureActionCategory::editing:
            return QStringLiteral("doc.text");
        case GestureActionCategory::custom:
            return QStringLiteral("keyboard");
    }
    return {};
}

// One tab: its symbol in the accent colour and its title in up to two lines,
// on a light fill while selected (checked).
class CategoryTab final : public QAbstractButton {
public:
    explicit CategoryTab(std::optional<GestureActionCategory> category, QWidget* parent = nullptr)
        : QAbstractButton(parent), symbol_(symbolOf(category)) {
        setObjectName(GestureActionCategoryTabs::tabName(category));
        setText(GestureActionCategoryTabs::tabTitle(category));
        setAccessibleName(text());
        // One of the tabs is chosen at a time: a radio group to a screen
        // reader, and the arrow keys move the choice.
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Expanding horizontally lets the two grid columns share the row's width.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        kit::setTextStyle(this, kit::TextStyle::callout);
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(titleFont());
        const int advance = metrics.horizontalAdvance(text()) + 2;
        // For example, a 60-pixel title in a font 17 pixels high gives a width of 12 + 16 + 6 + 62
        // = 96 and a height of max(28, 25) = 28.
        return {2 * horizontalPadding + symbolWidth + gap + advance, std::max(tabMinimumHeight, metrics.height() + 8)};
    }
    // The minimum width leaves no room for the title; heightForWidth then wraps the title into
    // whatever width the tab gets.
    QSize minimumSizeHint() const override { return {2 * horizontalPadding + symbolWidth + gap, tabMinimumHeight}; }
    bool hasHeightForWidth() const override { return true; }
    // Wraps the title into the width left after padding, symbol and gap, and caps it at two lines.
    // A title that wraps to three lines is cut to two line spacings plus 8.
    int heightForWidth(int width) const override {
        const QRect bounds =
            QFontMetrics(titleFont())
                .boundingRect(QRect(0, 0, textWidth(width), 10000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text());
        return std::max(tabMinimumHeight, std::min(bounds.height(), 2 * fontMetrics().lineSpacing()) + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // Only the checked tab gets the light 12 % fill.
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit::faded(kit::colour(kit::KitColour::secondary, palette()), 0.12f));
            painter.drawRoundedRect(box, cornerRadius, cornerRadius);
        }
        // The focus ring is inset by half its 1.5-pixel pen, so the stroke stays inside the
        // widget.
        if (hasFocus()) {
            painter.setPen(QPen(kit::faded(kit::colour(kit::KitColour::accent, palette()), 0.6f), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
        }
        const QFont font = titleFont();
        const QFontMetrics metrics(font);
        // The symbol is never taller than the font's height and is centred vertically.
        const double symbolSide = std::min<double>(symbolWidth, metrics.height());
        const QRectF symbol(horizontalPadding, box.center().y() - symbolSide / 2, symbolWidth, symbolSide);
        // Works out the same fill as above, so the symbol's accent colour is chosen against the
        // ground it actually lies on: the fill over the widget's ground.
        const QColor tint = isChecked() ? kit::faded(kit::colour(kit::KitColour::secondary, palette()), 0.12f)
                                        : QColor(Qt::transparent);
        kit::paintSymbol(
            painter, symbol, symbol_,
            kit::colourOnGrounds(kit::KitColour::accent, palette(), {kit::over(tint, kit::groundOf(this))}));
        painter.setFont(font);
        painter.setPen(kit::colour(kit::KitColour::primary, palette()));
        // The title starts after the symbol and the gap, and textWidth gives the same width that
        // heightForWidth measured, so it wraps in the same places.
        const QRectF title(symbol.right() + gap, 0, textWidth(width()), box.height());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere, text());
    }

    // Repaints whenever the check state changes, because the fill, the symbol's ground and the
    // title's weight all depend on it.
    void checkStateSet() override { update(); }

private:
    // Clamped to at least 1, so a very narrow tab never hands the text layout a zero or negative
    // width.
    int textWidth(int width) const { return std::max(1, width - 2 * horizontalPadding - symbolWidth - gap); }
    // Checked tabs use demibold, so the size hints change with the selection.
    QFont titleFont() const {
        return kit::font(kit::TextStyle::callout, isChecked() ? QFont::DemiBold : QFont::Normal,
                         QApplication::font(this));
    }

    QString symbol_;
};

// The tabs stand in a named group.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    // Matched by class name. Every other class gets nullptr, so Qt's default interfaces apply to
    // it.
    if (className == QLatin1String("glidra::GestureActionCategoryTabs") && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    }
    return nullptr;
}

}  // namespace

GestureActionCategoryTabs::GestureActionCategoryTabs(QWidget* parent) : QWidget(parent) {
    // A static local runs its initialiser once per process, so the factory is installed once
    // however many tab widgets are built.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("categoryTabs"));
    setAccessibleName(tr("操作分类"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(8);
    const auto categories = allTabs();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        auto* tab = new CategoryTab(categories[i]);
        // Tab i goes to row i / 2, column i % 2; for example, the fifth tab (i = 4) lands in row
        // 2, column 0.
        grid->addWidget(tab, int(i / 2), int(i % 2));
        tabs_.emplace_back(categories[i], tab);
        const auto category = categories[i];
        // A click turns the radio on; a screen reader's toggle does so
        // without a click. A click on the tab shown already changes nothing.
        connect(tab, &QAbstractButton::toggled, this, [this, category](bool on) {
            // Toggles that refresh itself causes are ignored. Only turning on counts, because a
            // tab turning off is the other side of another tab turning on.
            if (on && !refreshing_) choose(category);
        });
        connect(tab, &QAbstractButton::clicked, this, [this, category] {
            // While searching no tab is checked, so a click on the selected tab still has to
            // choose it; outside a search, clicking the tab already chosen emits nothing.
            if (selection_ != category || searching_) choose(category);
        });
    }
    // Equal stretch keeps the two columns the same width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Sets each tab's check state from the starting selection_ and searching_.
    refresh();
}

std::vector<std::optional<GestureActionCategory>> GestureActionCategoryTabs::allTabs() {
    // The list starts with nullopt, the common actions, so index 0 is always that tab; each value
    // from enumAllCases follows.
    std::vector<std::optional<GestureActionCategory>> tabs{std::nullopt};
    for (const auto category : enumAllCases<GestureActionCategory>()) tabs.emplace_back(category);
    return tabs;
}

QString GestureActionCategoryTabs::tabSymbol(std::optional<GestureActionCategory> category) {
    return symbolOf(category);
}

void GestureActionCategoryTabs::choose(std::optional<GestureActionCategory> category) {
    selection_ = category;
    refresh();
    Q_EMIT selected(category);
}

QString GestureActionCategoryTabs::tabName(std::optional<GestureActionCategory> category) {
    // Object names look like "categoryTab:common", or the prefix followed by the category's raw
    // enum value.
    return QStringLiteral("categoryTab:") + (category ? enumRaw(*category) : QStringLiteral("common"));
}

QString GestureActionCategoryTabs::tabTitle(std::optional<GestureActionCategory> category) {
    return category ? title(*category) : localized(GLIDRA_TEXT("常用动作"));
}

void GestureActionCategoryTabs::setSelection(std::optional<GestureActionCategory> selection) {
    // Unlike choose, this only records the selection and refreshes; nothing is emitted.
    selection_ = selection;
    refresh();
}

void GestureActionCategoryTabs::setSearching(bool searching) {
    // Entering or leaving a search unchecks or re-checks the tabs but keeps selection_.
    searching_ = searching;
    refresh();
}

void GestureActionCategoryTabs::refresh() {
    // refreshing_ stays true for the whole body and is restored however the function exits.
    const QScopedValueRollback<bool> guard(refreshing_, true);
    // An exclusive group keeps one tab checked; while searching none is.
    for (auto& [category, tab] : tabs_) tab->setAutoExclusive(false);
    for (auto& [category, tab] : tabs_) {
        tab->setChecked(!searching_ && selection_ == category);
        // The title's weight changes with the selection.
        tab->updateGeometry();
    }
    // Exclusivity comes back on, so the user's clicks and arrow keys again keep at most one tab
    // checked.
    for (auto& [category, tab] : tabs_) tab->setAutoExclusive(true);
}

}  // namespace glidra
