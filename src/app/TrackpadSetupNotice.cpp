/*
 * Builds a rounded setup card: a symbol heading and a wrapped message stacked in lines_, beside an
 * optional default button, inside a horizontal layout that setNarrow() can turn vertical.
 * setDetail() appends a folded detail widget under the message with a checkable toggle; the guide
 * calls it at most once on each card it builds.
 */
#include "app/TrackpadSetupNotice.h"

#include "views/kit/PlainButton.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SymbolLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace glidra {

TrackpadSetupNotice::TrackpadSetupNotice(const QString& title, const QString& message, const QString& symbol,
                                         const std::optional<QString>& buttonTitle, std::function<void()> action,
                                         QWidget* parent)
    : kit::RoundedBox(kit::KitColour::quaternaryFill, 10, parent), title_(title), message_(message) {
    setObjectName(QStringLiteral("setupNotice"));
    auto* heading = new kit::SymbolLabel(symbol, title);
    heading->setObjectName(QStringLiteral("setupNoticeTitle"));
    heading->setTextStyle(kit::TextStyle::callout, QFont::DemiBold);
    auto* explanation = new kit::StyledLabel(message, kit::TextStyle::callout, kit::KitColour::secondary);
    explanation->setObjectName(QStringLiteral("setupNoticeMessage"));
    explanation->setWordWrap(true);

    lines_ = new QVBoxLayout;
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(5);
    lines_->addWidget(heading);
    lines_->addWidget(explanation);

    auto* layout = new QHBoxLayout(this);
    // Kept as a QBoxLayout so setNarrow() can change its direction later.
    layout_ = layout;
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(16);
    // Stretch 1 gives the text all spare width, since the button has a fixed size.
    layout->addLayout(lines_, 1);
    // Without a title no button is made and the action is dropped; button_ stays null, which
    // setNarrow() checks.
    if (buttonTitle) {
        button_ = new QPushButton(*buttonTitle);
        button_->setObjectName(QStringLiteral("setupNoticeButton"));
        button_->setDefault(true);
        button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(button_, 0, Qt::AlignVCenter);
        connect(button_, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void TrackpadSetupNotice::setDetail(QWidget* detail) {
    detail_ = detail;
    detailsButton_ = new kit::PlainButton({}, kit::TextStyle::callout);
    detailsButton_->setObjectName(QStringLiteral("setupNoticeDetails"));
    // Checkable, so that a screen reader tells whether the details are open.
    detailsButton_->setCheckable(true);
    // One function sets both the visibility and the label, so they never disagree.
    const auto show = [this](bool shown) {
        detail_->setVisible(shown);
        detailsButton_->setText(shown ? tr("收起详情") : tr("显示详情"));
    };
    connect(detailsButton_, &QAbstractButton::toggled, this, show);
    // Called directly because toggled is not emitted for the initial unchecked state; the detail
    // starts folded.
    show(false);
    lines_->addWidget(detailsButton_, 0, Qt::AlignLeading);
    lines_->addWidget(detail);
}

// False when no detail was ever set.
bool TrackpadSetupNotice::showsDetails() const { return detailsButton_ && detailsButton_->isChecked(); }

void TrackpadSetupNotice::setNarrow(bool narrow) {
    layout_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Narrow puts the button at the left under the text; wide centres it vertically beside the
    // text.
    if (button_) layout_->setAlignment(button_, narrow ? Qt::AlignLeft : Qt::AlignVCenter);
}

}  // namespace glidra
