#pragma once

#include "views/kit/StatusBanner.h"

class QToolButton;

namespace glidra {

// The banner for the last action that failed: its text beside a warning
// symbol, and a close button. No pane of the desktop's settings grants a
// missing permission, so the text says what to do.
class ActionIssueView final : public kit::StatusBanner {
    Q_OBJECT
public:
    explicit ActionIssueView(const QString& issue, QWidget* parent = nullptr);

    QString issue() const { return text(); }

Q_SIGNALS:
    // The close button was pressed; the host clears the issue.
    void dismissed();
};

}  // namespace glidra
