/*
 * Builds the banner for a failed action on the kit's status banner: a warning symbol beside the
 * issue text, and a close button whose click is passed on as dismissed.
 */
#include "views/actions/ActionIssueView.h"

#include "views/kit/SymbolLabel.h"
#include "views/kit/Symbols.h"

#include <QToolButton>

namespace glidra {

ActionIssueView::ActionIssueView(const QString& issue, QWidget* parent)
    : kit::StatusBanner(QStringLiteral("exclamationmark.circle"), issue, parent) {
    setObjectName(QStringLiteral("actionIssue"));
    message()->setObjectName(QStringLiteral("issueText"));

    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("dismissIssue"));
    close->setIcon(kit::symbolIcon(QStringLiteral("xmark")));
    close->setAutoRaise(true);
    close->setAccessibleName(tr("关闭提示"));
    close->setCursor(Qt::PointingHandCursor);
    addTrailingWidget(close);
    // The click only emits dismissed; clearing the issue and removing the banner are left to
    // whoever listens.
    connect(close, &QToolButton::clicked, this, &ActionIssueView::dismissed);
}

}  // namespace glidra
