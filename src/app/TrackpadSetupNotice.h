#pragma once

#include "views/kit/RoundedBox.h"

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace glidra {

// One setup card: what is missing, why, and a button that fixes it or leads
// to where it can be fixed. A card whose fix has no place on this desktop has
// no button; its message says what to do.
class TrackpadSetupNotice final : public kit::RoundedBox {
    Q_OBJECT
public:
    TrackpadSetupNotice(const QString& title, const QString& message, const QString& symbol,
                        const std::optional<QString>& buttonTitle, std::function<void()> action,
                        QWidget* parent = nullptr);

    // Puts `detail` under the message, for a card with more to show than a
    // sentence or two. It waits folded behind a button, so that the card at
    // the top of a page leaves most of the first screen to the page.
    void setDetail(QWidget* detail);
    QAbstractButton* detailsButton() const { return detailsButton_; }
    bool showsDetails() const;

    QString title() const { return title_; }
    QString message() const { return message_; }
    QPushButton* button() const { return button_; }

    // On a narrow page the button goes under the text, which keeps the
    // width for itself.
    void setNarrow(bool narrow);

private:
    QString title_;
    QString message_;
    QPushButton* button_ = nullptr;
    QAbstractButton* detailsButton_ = nullptr;
    QWidget* detail_ = nullptr;
    QVBoxLayout* lines_ = nullptr;
    QBoxLayout* layout_ = nullptr;
};

}  // namespace glidra
