/*
 * Shows a lock notice with an explanation and a "重新检查" button under an action that needs input
 * access, and hides it when the action does not need access or access is already granted.
 * isGranted_ caches the process's trust state. recheck reads that state again, and refresh sets
 * the notice's visibility from isNoticeShown. The button, the program becoming active, setAction
 * and a show by the program itself all go through recheck. The outer widget always stays in the
 * layout; only the inner notice is hidden.
 */
#include "views/actions/ActionPermissionHelpView.h"

#include "platform/InputAccess.h"
#include "platform/ScenePhase.h"
#include "views/kit/CaptionLine.h"
#include "views/kit/InputAccessTexts.h"
#include "views/kit/SymbolLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace glidra {

ActionPermissionHelpView::ActionPermissionHelpView(const InputAccess& trust, ScenePhase& scenePhase,
                                                   GestureAction action, QWidget* parent)
    : QWidget(parent), trust_(trust), action_(action), isGranted_(trust.isProcessTrusted()), notice_(new QWidget) {
    setObjectName(QStringLiteral("permissionHelp"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    notice_->setObjectName(QStringLiteral("permissionNotice"));
    auto* column = new QVBoxLayout(notice_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new kit::SymbolLabel(QStringLiteral("lock"), tr("此动作需要输入设备权限"));
    title->setTextStyle(kit::TextStyle::callout);
    column->addWidget(title);
    // Linux has no settings page to open: the line says what grants access.
    auto* explanation = new kit::CaptionLine(tr("用于发送鼠标、快捷键或调整窗口。") + kit::inputAccessInstruction());
    explanation->setObjectName(QStringLiteral("permissionExplanation"));
    column->addWidget(explanation);
    auto* buttons = new QHBoxLayout;
    auto* recheckButton = new QPushButton(tr("重新检查"));
    recheckButton->setObjectName(QStringLiteral("recheckPermission"));
    recheckButton->setAutoDefault(false);
    buttons->addWidget(recheckButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    outer->addWidget(notice_);

    connect(recheckButton, &QPushButton::clicked, this, &ActionPermissionHelpView::recheck);
    connect(&scenePhase, &ScenePhase::phaseChanged, this, [this](ScenePhase::Phase phase) {
        if (phase == ScenePhase::Phase::active) recheck();
    });
    // The notice is created visible; this sets it right for the starting action before the view is
    // first shown.
    refresh();
}

void ActionPermissionHelpView::setAction(GestureAction action) {
    // An unchanged action skips reading the trust state again.
    if (action == action_) return;
    action_ = action;
    recheck();
}

bool ActionPermissionHelpView::isNoticeShown() const { return requiresAccessibility(action_) && !isGranted_; }

void ActionPermissionHelpView::recheck() {
    isGranted_ = trust_.isProcessTrusted();
    refresh();
}

void ActionPermissionHelpView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system; only shows the program itself causes,
    // such as a page switching to this view, recheck here. The phase handler above covers the
    // program becoming active.
    if (!event->spontaneous()) recheck();
}

void ActionPermissionHelpView::refresh() { notice_->setVisible(isNoticeShown()); }

}  // namespace glidra
