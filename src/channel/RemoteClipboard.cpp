/*
 * Lets the engine use a clipboard that lives in the windows' process, and carries out the engine's
 * writes on the windows' side. RemoteClipboard builds its change count from the count the windows
 * last told plus the writes it made itself. It turns each write into a numbered request through
 * AnsweredRequests, which answered() settles or windowsGone() fails. ClipboardPresenter tells the
 * state at construction and whenever tellState is called, runs each ClipboardWrite on a local
 * Clipboard, and answers under the same request number. The three public write methods all go
 * through write(), which checks length before anything is sent.
 */
#include "channel/RemoteClipboard.h"

#include "platform/LogCategories.h"

#include <QPointer>

namespace glidra::channel {

RemoteClipboard::RemoteClipboard(Send send, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      send_(std::move(send)),
      writes_(scheduler, this, asked::ClipboardResult::failed, "a clipboard write") {}

RemoteClipboard::~RemoteClipboard() = default;

void RemoteClipboard::apply(const asked::ClipboardState& state) {
    // Told counts only grow; a smaller one is the windows' start again, whose
    // count begins anew: the sum must still grow.
    if (state.changeCount < toldCount_) ownWrites_ += toldCount_ + 1;
    toldCount_ = state.changeCount;
    hasImage_ = state.hasImage;
}

void RemoteClipboard::answered(const asked::ClipboardWritten& answer) { writes_.answer(answer.request, answer.result); }

void RemoteClipboard::windowsGone() { writes_.failAll(); }

QCoro::Task<asked::ClipboardResult> RemoteClipboard::write(shown::ClipboardWriting writing, QString text) {
    // An image write carries a file path, so it is bounded by the path length; plain-text and text
    // writes use the clipboard text bound.
    const int bound = writing == shown::ClipboardWriting::imageFile ? kMaximumPathLength : kMaximumClipboardTextLength;
    // A text over the bound fails here, before writes_ is asked, so nothing reaches the windows.
    if (text.size() > bound) {
        qCWarning(lcActions) << "a text of" << text.size() << "characters is more than the clipboard is handed";
        co_return asked::ClipboardResult::failed;
    }
    // The lambda receives the request number from writes_ and reports back whether the message
    // went out.
    auto asking = writes_.ask([this, writing, text](std::uint32_t request) {
        if (!send_(shown::ClipboardWrite{request, writing, text})) return false;
        // What the engine wrote is the clipboard's change, whenever the
        // windows tell it.
        if (writing != shown::ClipboardWriting::plainText) ++ownWrites_;
        return true;
    });
    co_return co_await asking;
}

QCoro::Task<Clipboard::PlainText> RemoteClipboard::keepPlainText() {
    // The plainText kind is sent with an empty text, which always passes the bound check.
    auto writing = write(shown::ClipboardWriting::plainText, QString());
    // Each of the three answers maps to its PlainText value; failed breaks out to the failed
    // return below.
    switch (co_await writing) {
        case asked::ClipboardResult::done:
            co_return PlainText::kept;
        case asked::ClipboardResult::noText:
            co_return PlainText::noText;
        case asked::ClipboardResult::failed:
            break;
    }
    co_return PlainText::failed;
}

QCoro::Task<bool> RemoteClipboard::writeText(QString text) {
    auto writing = write(shown::ClipboardWriting::text, std::move(text));
    // Only done counts as success; noText and failed both give false.
    co_return co_await writing == asked::ClipboardResult::done;
}

QCoro::Task<bool> RemoteClipboard::writeImageFile(QString path) {
    auto writing = write(shown::ClipboardWriting::imageFile, std::move(path));
    co_return co_await writing == asked::ClipboardResult::done;
}

ClipboardPresenter::ClipboardPresenter(Clipboard& clipboard, Ask ask, QObject* parent)
    : QObject(parent), clipboard_(clipboard), ask_(std::move(ask)) {
    // Telling the state at once means the engine has a count before the first change arrives.
    tellState();
}

void ClipboardPresenter::tellState() { ask_(asked::ClipboardState{clipboard_.changeCount(), clipboard_.hasImage()}); }

void ClipboardPresenter::present(const EngineMessage& message) {
    const auto* write = std::get_if<shown::ClipboardWrite>(&message);
    if (!write) return;
    // The returned task is not awaited; present returns while the write goes on by itself.
    auto carrying = carryOut(*write);
    Q_UNUSED(carrying);
}

QCoro::Task<void> ClipboardPresenter::carryOut(shown::ClipboardWrite write) {
    // The presenter may be destroyed while the clipboard call is awaited. The QPointer lets the
    // answer be skipped then, and the local reference avoids reading clipboard_ through a dead
    // object.
    const QPointer<ClipboardPresenter> self(this);
    Clipboard& clipboard = clipboard_;
    // Starting at failed means a text or image write that returns false answers failed.
    asked::ClipboardResult result = asked::ClipboardResult::failed;
    switch (write.writing) {
        case shown::ClipboardWriting::plainText: {
            auto keeping = clipboard.keepPlainText();
            const Clipboard::PlainText kept = co_await keeping;
            result = kept == Clipboard::PlainText::kept     ? asked::ClipboardResult::done
                     : kept == Clipboard::PlainText::noText ? asked::ClipboardResult::noText
                                                            : asked::ClipboardResult::failed;
            break;
        }
        case shown::ClipboardWriting::text: {
            auto writing = clipboard.writeText(write.text);
            if (co_await writing) result = asked::ClipboardResult::done;
            break;
        }
        case shown::ClipboardWriting::imageFile: {
            auto writing = clipboard.writeImageFile(write.text);
            if (co_await writing) result = asked::ClipboardResult::done;
            break;
        }
    }
    // The engine's own request number goes back, so RemoteClipboard::answered can match it to the
    // waiting write.
    if (self) ask_(asked::ClipboardWritten{write.request, result});
}

}  // namespace glidra::channel
