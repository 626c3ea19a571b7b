/*
 * Builds one row per grant in kInputGrants and keeps the rows in rows_, keyed by grant. Each row
 * has a status line, a features caption and a block of install commands. refresh() reads
 * InputAccess again and sets each row's symbol, status text, caption and command visibility;
 * nothing in the class re-reads it on its own, so callers run refresh() when the grants may have
 * changed. In folded mode an extra button toggles showsCommands_ and is shown only while some
 * grant is missing.
 */
#include "views/kit/InputGrantList.h"

#include "common/Localized.h"
#include "platform/InputAccess.h"
#include "views/kit/CaptionLine.h"
#include "views/kit/PlainButton.h"
#include "views/kit/ShellCommandView.h"
#include "views/kit/SymbolLabel.h"

#include <QVBoxLayout>

namespace glidra::kit {

namespace {

// Fixed ASCII keys, used only to build object names such as inputGrantStatus:touchpad, so the
// names do not depend on the localized titles.
QString grantName(InputGrant grant) {
    switch (grant) {
        case InputGrant::touchpad:
            return QStringLiteral("touchpad");
        case InputGrant::keyboards:
            return QStringLiteral("keyboards");
        case InputGrant::virtualInput:
            return QStringLiteral("virtualInput");
    }
    // Reached only for a value outside the named cases, which gets empty object-name suffixes.
    return {};
}

}  // namespace

InputGrantList::InputGrantList(const InputAccess& trust, Commands commands, QWidget* parent)
    : QWidget(parent),
      trust_(trust),
      showsCommands_(commands == Commands::shown),
      rulesFolder_(shippedInputRulesFolder()) {
    setObjectName(QStringLiteral("inputGrants"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const InputGrant grant : kInputGrants) {
        const QString name = grantName(grant);
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(QStringLiteral("inputGrant:") + name);
        auto* lines = new QVBoxLayout(rowWidget);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(3);

        Row row;
        row.status = new SymbolLabel;
        row.status->setObjectName(QStringLiteral("inputGrantStatus:") + name);
        row.status->setTextStyle(TextStyle::callout);
        lines->addWidget(row.status);
        // The caption starts as the features alone; refresh() appends ruleReach when no service
        // answers.
        row.caption = new CaptionLine(features(grant));
        row.caption->setObjectName(QStringLiteral("inputGrantFeatures:") + name);
        lines->addWidget(row.caption);
        // Under a line saying they run as root, each to copy into a terminal.
        row.commands = new QWidget;
        auto* commandLines = new QVBoxLayout(row.commands);
        commandLines->setContentsMargins(0, 0, 0, 0);
        commandLines->setSpacing(3);
        commandLines->addWidget(new CaptionLine(localized(GLIDRA_TEXT("以 root 身份在终端中运行："))));
        // A grant can have several alternative commands, depending on the rules folder and on
        // whether pkexec is installed.
        const QStringList commands = inputGrantInstallCommands(grant, rulesFolder_, pkexecInstalled());
        for (qsizetype i = 0; i < commands.size(); ++i) {
            // Example: two commands give the heading, the first command, an alternative line, then
            // the second command.
            if (i > 0) commandLines->addWidget(new CaptionLine(localized(GLIDRA_TEXT("或者："))));
            auto* command = new ShellCommandView(commands[i]);
            // The first command is named by its grant alone and later ones get an index; for
            // example inputGrantCommand:keyboards, then inputGrantCommand:keyboards:1.
            command->setObjectName(QStringLiteral("inputGrantCommand:") + name +
                                   (i > 0 ? QStringLiteral(":%1").arg(i) : QString()));
            // Three grants, each with its commands: named by grant and tool.
            command->setSpokenName(localized(GLIDRA_TEXT("用 %1 授予“%2”权限的命令"))
                                       .arg(commands[i].section(QLatin1Char(' '), 0, 0), title(grant)));
            commandLines->addWidget(command);
        }
        lines->addWidget(row.commands);

        column->addWidget(rowWidget);
        // rows_ is a std::map, so refresh() visits the rows in InputGrant value order; nothing
        // there depends on that order.
        rows_.emplace(grant, row);
    }
    if (commands == Commands::folded) {
        unfold_ = new PlainButton({}, TextStyle::callout);
        unfold_->setObjectName(QStringLiteral("showGrantCommands"));
        column->addWidget(unfold_, 0, Qt::AlignLeading);
        connect(unfold_, &QAbstractButton::clicked, this, [this] { setShowsCommands(!showsCommands_); });
    }
    // Until this first refresh() the status labels hold no symbol or text.
    refresh();
}

void InputGrantList::setShowsCommands(bool shows) {
    showsCommands_ = shows;
    refresh();
}

void InputGrantList::refresh() {
    // Through the service nothing reaches the user's other programs.
    const bool throughService = trust_.inputService() == InputService::answering;
    bool anyMissing = false;
    for (auto& [grant, row] : rows_) {
        const bool granted = trust_.hasInputGrant(grant);
        row.caption->setText(throughService ? features(grant) : features(grant) + ruleReach(grant));
        row.status->setSymbol(granted ? QStringLiteral("checkmark.circle") : QStringLiteral("xmark.circle"));
        row.status->setText(
            (granted ? localized(GLIDRA_TEXT("%1：已授权")) : localized(GLIDRA_TEXT("%1：未授权"))).arg(title(grant)));
        // A granted row never shows commands, whatever showsCommands_ says.
        row.commands->setVisible(!granted && showsCommands_);
        anyMissing = anyMissing || !granted;
    }
    if (unfold_) {
        unfold_->setText(showsCommands_ ? localized(GLIDRA_TEXT("隐藏授权命令"))
                                        : localized(GLIDRA_TEXT("显示授权命令")));
        // Once every grant is present the toggle hides, even if showsCommands_ is still true from
        // an earlier click.
        unfold_->setVisible(anyMissing);
    }
}

QString InputGrantList::title(InputGrant grant) {
    switch (grant) {
        case InputGrant::touchpad:
            return localized(GLIDRA_TEXT("触控板"));
        case InputGrant::keyboards:
            return localized(GLIDRA_TEXT("键盘"));
        case InputGrant::virtualInput:
            return localized(GLIDRA_TEXT("虚拟输入设备（/dev/uinput）"));
    }
    return {};
}

QString InputGrantList::features(InputGrant grant) {
    switch (grant) {
        case InputGrant::touchpad:
            return localized(
                GLIDRA_TEXT("识别手势，并运行无需模拟输入的动作：音量、亮度、防止休眠、显示桌面、打开应用和网站。"));
        case InputGrant::keyboards:
            return localized(GLIDRA_TEXT("用于手势要求的修饰键、打字防误触、按住的按键和键盘锁定。"));
        case InputGrant::virtualInput:
            return localized(GLIDRA_TEXT("用于发送快捷键、鼠标点击和滚动。"));
    }
    return {};
}

// Appended to a row's caption only while no service answers.
QString InputGrantList::ruleReach(InputGrant grant) {
    switch (grant) {
        case InputGrant::touchpad:
            return localized(GLIDRA_TEXT("授权后，你运行的任何程序都能读取触控板。"));
        case InputGrant::keyboards:
            return localized(GLIDRA_TEXT("授权后，你运行的任何程序都能读取你输入的每个按键。"));
        case InputGrant::virtualInput:
            return localized(GLIDRA_TEXT("授权后，你运行的任何程序都能模拟按键和点击。"));
    }
    return {};
}

}  // namespace glidra::kit
