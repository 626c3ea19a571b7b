/*
 * Shows whether the desktop add-on, a GNOME Shell extension or a KWin script, is working, and how
 * to remedy it when it is not. It is one group box holding a status line and a help caption. The
 * constructor fills it once, then reruns sync on every changed signal from DesktopIntegration.
 * sync tries the cases in a fixed order: no add-on hides the view, and a connected one shows
 * success. Otherwise a foreign owner of the bus name, an installed build unfit for this shell, or
 * a plain absence each get their own texts.
 */
#include "views/pages/DesktopCompanionView.h"

#include "platform/DesktopIntegration.h"
#include "views/kit/CaptionLine.h"
#include "views/kit/GroupBox.h"
#include "views/kit/SymbolLabel.h"

#include <QVBoxLayout>

namespace glidra {

DesktopCompanionView::DesktopCompanionView(DesktopIntegration& desktop, QWidget* parent)
    : QWidget(parent), desktop_(desktop), status_(new kit::SymbolLabel), help_(new kit::CaptionLine) {
    setObjectName(QStringLiteral("desktopCompanion"));
    status_->setObjectName(QStringLiteral("desktopCompanionStatus"));
    help_->setObjectName(QStringLiteral("desktopCompanionHelp"));
    auto* group = new kit::GroupBox(tr("桌面扩展"));
    group->addWidget(status_);
    group->addWidget(help_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    sync();
    connect(&desktop_, &DesktopIntegration::changed, this, &DesktopCompanionView::sync);
}

void DesktopCompanionView::sync() {
    using Companion = DesktopIntegration::Companion;
    const Companion companion = desktop_.companion();
    // With no add-on for this desktop the whole view is hidden. The early return leaves the labels
    // with their last text.
    setHidden(companion == Companion::none);
    if (companion == Companion::none) return;
    const bool gnome = companion == Companion::gnomeShellExtension;
    const bool connected = desktop_.isCompanionConnected();
    if (connected) {
        status_->setSymbol(QStringLiteral("checkmark.circle"));
        status_->setText(gnome ? tr("Glidra 的 GNOME Shell 扩展已启用") : tr("Glidra 的 KWin 脚本正在运行"));
        help_->setText(tr("原生 Wayland 窗口也能识别为前台应用，并可调整布局、关闭和隐藏。"));
        return;
    }
    status_->setSymbol(QStringLiteral("exclamationmark.triangle"));
    // Takes precedence over the checks below: while another program holds the name, the
    // unfit-build and absence cases are not reported.
    if (desktop_.isBusNameHeldByAnother()) {
        // The add-on is there, but serves only Glidra.
        status_->setText(tr("另一个程序占用了 Glidra 的 D-Bus 名称"));
        help_->setText(
            tr("桌面扩展只为 Glidra 服务，因此在该程序释放 io.github.glidra.Glidra 之前，原生 Wayland "
               "窗口在前台时无法识别应用，也无法调整布局。名称空出后 Glidra 会自动取回，无需重新启动。"));
        return;
    }
    if (const auto unfit = desktop_.unfitCompanion()) {
        // Installed, but for another GNOME: the shell never loads it, and
        // switching it on in the Extensions application cannot help.
        status_->setText(
            unfit->desktopVersion.isEmpty()
                ? tr("已安装的 Glidra GNOME Shell 扩展不适用于当前的 GNOME Shell 版本")
                : tr("已安装的 Glidra GNOME Shell 扩展不适用于 GNOME Shell %1").arg(unfit->desktopVersion));
        help_->setText(unfit->fittingBuild.isEmpty()
                           ? tr("它是为另一版本的 GNOME 构建的，GNOME Shell 不会加载它。请安装为本系统构建的 Glidra，"
                                "然后注销并重新登录。")
                           : tr("它是为另一版本的 GNOME 构建的，GNOME Shell 不会加载它。请将 %1 复制到 "
                                "~/.local/share/gnome-shell/extensions/，注销并重新登录，再在“扩展”应用中打开 Glidra。")
                                 .arg(unfit->fittingBuild));
        return;
    }
    // The remaining case: the add-on is neither connected, nor blocked, nor unfit, and the help
    // depends on which desktop is in use.
    status_->setText(gnome ? tr("未检测到 Glidra 的 GNOME Shell 扩展") : tr("Glidra 的 KWin 脚本未运行"));
    help_->setText(gnome
                       ? tr("没有它，原生 Wayland 窗口在前台时无法识别应用，也无法调整布局；"
                            "GNOME 的三指滑动也无法由 Glidra 关闭。安装 Glidra 后注销并重新登录，"
                            "再在“扩展”应用中打开 Glidra，或运行 gnome-extensions enable glidra@glidra.github.io。")
                       : tr("没有它，原生 Wayland 窗口在前台时无法识别应用，也无法调整布局。Glidra 启动时会自动加载它；"
                            "若仍未运行，请确认 Glidra 的 KWin 脚本已安装，然后重新启动 Glidra。"));
}

}  // namespace glidra
