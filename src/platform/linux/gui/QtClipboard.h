#pragma once

#include "platform/Clipboard.h"

#include <QObject>

#include <optional>

class QClipboard;

namespace glidra::linux_platform {

// The desktop clipboard through QClipboard, in the windows' process. Qt's
// clipboard belongs to the QGuiApplication (the program's QApplication):
// built without one, this clipboard is empty and refuses writes. The change
// count grows with every change Qt reports and with every write of ours;
// each is signalled. Writes are done when they return. Main thread only.
class QtClipboard final : public QObject, public Clipboard {
    Q_OBJECT

public:
    explicit QtClipboard(QObject* parent = nullptr);

    std::int64_t changeCount() const override { return changeCount_; }
    bool hasImage() const override;
    QCoro::Task<PlainText> keepPlainText() override;
    QCoro::Task<bool> writeText(QString text) override;
    QCoro::Task<bool> writeImageFile(QString path) override;

    // The contents as plain text; nothing when they hold no text.
    std::optional<QString> text() const;

Q_SIGNALS:
    void changed();

private:
    bool setText(const QString& text);
    void count();

    QClipboard* clipboard_ = nullptr;
    std::int64_t changeCount_ = 0;
};

}  // namespace glidra::linux_platform
