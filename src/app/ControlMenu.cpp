/*
 * Builds the tray's control menu, a fixed list of actions each tied to one engine call, and shows
 * only those that apply by letting sync() set each item's visibility from the engine status on
 * every status change. Items carry object names, which visibleItems() and item() use to find them.
 * The QMenu has no parent widget, so this object deletes it itself.
 */
#include "app/ControlMenu.h"

#include "app/UiContext.h"
#include "channel/EngineStatus.h"

#include <QMenu>

namespace glidra {

ControlMenu::ControlMenu(UiContext& context, std::function<void()> openSettings, std::function<void()> quit,
                         QObject* parent)
    : QObject(parent), context_(context), menu_(new QMenu) {
    menu_->setObjectName(QStringLiteral("controlMenu"));
    auto& engine = context_.engine;
    using channel::asked::Undo;
    addItem(QStringLiteral("openSettings"), tr("打开设置"), std::move(openSettings));
    // Each lambda holds a reference to context_.engine, so the engine must outlive the menu's
    // actions.
    reconnect_ = addItem(QStringLiteral("reconnect"), tr("连接触控板"), [&engine] { engine.reconnect(); });
    pause_ = addItem(QStringLiteral("pauseControl"), tr("暂停控制"), [&engine] { engine.toggleEnabled(); });
    unlockKeyboard_ =
        addItem(QStringLiteral("unlockKeyboard"), tr("解锁键盘"), [&engine] { engine.undo(Undo::keyboardLock); });
    disableKeepAwake_ =
        addItem(QStringLiteral("disableKeepAwake"), tr("关闭保持唤醒"), [&engine] { engine.undo(Undo::keepAwake); });
    restoreMicrophone_ =
        addItem(QStringLiteral("restoreMicrophone"), tr("恢复麦克风"), [&engine] { engine.undo(Undo::microphone); });
    showDesktopIcons_ =
        addItem(QStringLiteral("showDesktopIcons"), tr("显示桌面图标"), [&engine] { engine.undo(Undo::desktopIcons); });
    menu_->addSeparator()->setObjectName(QStringLiteral("separator"));
    addItem(QStringLiteral("quit"), tr("退出 Glidra"), std::move(quit));

    // Runs once before the connection so the menu matches the current status before the first
    // change arrives; otherwise every item would start visible.
    sync();
    connect(&engine, &channel::EngineStatus::changed, this, &ControlMenu::sync);
}

ControlMenu::~ControlMenu() { delete menu_; }

QAction* ControlMenu::addItem(const QString& name, const QString& text, std::function<void()> action) {
    auto* item = menu_->addAction(text);
    item->setObjectName(name);
    // The connection's context is this object, so it ends when the menu object is destroyed.
    connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    return item;
}

void ControlMenu::sync() {
    const auto& engine = context_.engine;
    const auto& status = engine.current();
    // Reconnect shows only while disconnected and pause only while enabled, so a paused engine
    // offers no pause item.
    reconnect_->setVisible(!engine.isConnected());
    pause_->setVisible(engine.isEnabled());
    unlockKeyboard_->setVisible(status.keyboardLocked);
    disableKeepAwake_->setVisible(status.keepingAwake);
    // The item follows whether a restore is owed, not whether the device is
    // still silent (the icon's dot follows that).
    restoreMicrophone_->setVisible(status.microphoneHeld);
    showDesktopIcons_->setVisible(status.desktopIconsHidden);
}

// Names in menu order, the separator included because sync() never hides it: connected, enabled
// and nothing held gives openSettings, pauseControl, separator, quit.
QStringList ControlMenu::visibleItems() const {
    QStringList names;
    for (auto* action : menu_->actions()) {
        if (action->isVisible()) names << action->objectName();
    }
    return names;
}

QAction* ControlMenu::item(const QString& name) const {
    for (auto* action : menu_->actions()) {
        if (action->objectName() == name) return action;
    }
    // No item has that name.
    return nullptr;
}

}  // namespace glidra
