#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

namespace glidra::linux_platform {

// What GNOME Shell itself says of the program's extension and of its own
// version: above all whether it found the installed extension built for
// another version of the shell (the build for GNOME 43 and 44 under GNOME 45
// and later, or the other way round), which it then never loads. Only the
// owner of org.gnome.Shell is believed. Nothing blocks.
class GnomeShellExtensionState final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kUuid = "glidra@glidra.github.io";
    // The shell's ExtensionState for an extension whose metadata names other
    // shell versions.
    static constexpr int kOutOfDate = 4;
    // How often the shell is asked when it does not answer, and how far apart.
    static constexpr int kQuestions = 5;
    static constexpr int kQuestionIntervalMs = 2000;

    explicit GnomeShellExtensionState(QDBusConnection bus, QObject* parent = nullptr);

    // The shell knows the extension and says it was built for another
    // version of it.
    bool isOutOfDate() const { return state_ == kOutOfDate; }
    // The shell's version ("48.7"); empty until it said.
    const QString& shellVersion() const { return shellVersion_; }
    // The folder of the extension's build that fits `shellVersion`, as
    // installed beside the program; empty when the version is unknown or
    // the build is not installed.
    static QString fittingBuild(const QString& shellVersion);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void extensionStateChanged(const QString& uuid, const QVariantMap& info);

private:
    QCoro::Task<void> ask();
    void take(int state, const QString& version);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    // Counts the shells seen, so that an answer from an earlier one is dropped.
    quint64 shells_ = 0;
    int state_ = 0;
    QString shellVersion_;
    int versionQuestions_ = 0;
    // The log said the extension does not fit this shell.
    bool told_ = false;
};

}  // namespace glidra::linux_platform
