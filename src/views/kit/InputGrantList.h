#pragma once

#include "platform/InputGrant.h"

#include <QWidget>

#include <map>

class QAbstractButton;

namespace glidra {

class InputAccess;

namespace kit {

class CaptionLine;
class ShellCommandView;
class SymbolLabel;

// The grants of input access, one row each: whether it is there, what it
// adds and, where a udev rule grants it (no input service), what the rule
// lets every program of the user do, and for a missing one the command that
// installs its rule. Shown by the input-access card and the
// general page; they ask it to read the grants again when they do. Folded,
// the commands wait behind one button ("显示授权命令"), so that a card at the
// top of a page leaves the page in sight.
class InputGrantList final : public QWidget {
    Q_OBJECT
public:
    enum class Commands { shown, folded };

    explicit InputGrantList(const InputAccess& trust, Commands commands = Commands::shown, QWidget* parent = nullptr);

    void refresh();
    bool showsCommands() const { return showsCommands_; }
    void setShowsCommands(bool shows);

    static QString title(InputGrant grant);
    // What the grant adds.
    static QString features(InputGrant grant);
    // What its udev rule lets any program of the user do.
    static QString ruleReach(InputGrant grant);

private:
    struct Row {
        SymbolLabel* status = nullptr;
        CaptionLine* caption = nullptr;
        // The commands that grant it, with their lines.
        QWidget* commands = nullptr;
    };

    const InputAccess& trust_;
    bool showsCommands_;
    QAbstractButton* unfold_ = nullptr;
    QString rulesFolder_;
    std::map<InputGrant, Row> rows_;
};

}  // namespace kit
}  // namespace glidra
