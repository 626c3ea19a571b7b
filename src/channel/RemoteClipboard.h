#pragma once

#include "channel/AnsweredRequests.h"
#include "channel/ChannelMessages.h"
#include "platform/Clipboard.h"
#include "platform/Scheduler.h"

#include <QObject>

#include <functional>

namespace glidra::channel {

// The engine's clipboard: the desktop's clipboard belongs to the windows'
// process, which tells its state at every change and carries out the
// engine's writes (see AnsweredRequests for when one fails). Until
// the windows have told their state, the clipboard is empty. Main thread
// only.
class RemoteClipboard final : public QObject, public Clipboard {
    Q_OBJECT

public:
    using Send = std::function<bool(const EngineMessage&)>;

    RemoteClipboard(Send send, Scheduler& scheduler, QObject* parent = nullptr);
    ~RemoteClipboard() override;

    void apply(const asked::ClipboardState& state);
    // The windows' answer to one of the writes; an unknown request is
    // ignored.
    void answered(const asked::ClipboardWritten& answer);
    // The windows went: every write waiting has failed.
    void windowsGone();

    std::int64_t changeCount() const override { return toldCount_ + ownWrites_; }
    bool hasImage() const override { return hasImage_; }
    QCoro::Task<PlainText> keepPlainText() override;
    QCoro::Task<bool> writeText(QString text) override;
    QCoro::Task<bool> writeImageFile(QString path) override;

private:
    QCoro::Task<asked::ClipboardResult> write(shown::ClipboardWriting writing, QString text);

    Send send_;
    AnsweredRequests<asked::ClipboardResult> writes_;
    // The windows' count, and this side's writes on top: a change the engine
    // made is seen at once, before the windows tell it.
    std::int64_t toldCount_ = 0;
    std::int64_t ownWrites_ = 0;
    bool hasImage_ = false;
};

// The windows' side of the clipboard: tells the engine the clipboard's state
// and carries out the engine's writes on it.
class ClipboardPresenter final : public QObject {
    Q_OBJECT

public:
    using Ask = std::function<bool(const WindowsMessage&)>;

    // `clipboard` outlives the presenter. The state is told at once.
    ClipboardPresenter(Clipboard& clipboard, Ask ask, QObject* parent = nullptr);

    // The clipboard's messages of the engine; others are not the clipboard's.
    void present(const EngineMessage& message);
    // Whenever the clipboard changed.
    void tellState();

private:
    QCoro::Task<void> carryOut(shown::ClipboardWrite write);

    Clipboard& clipboard_;
    Ask ask_;
};

}  // namespace glidra::channel
