#pragma once

#include "gestures/GestureRule.h"
#include "platform/UserDefaults.h"
#include "support/DesktopSession.h"
#include "support/SpawnedProcess.h"
#include "support/UmockdevInput.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <memory>
#include <optional>
#include <vector>

namespace glidra::test {

// The glidra executable as the user of a DesktopSession runs it on a real
// desktop, with a touchpad mocked under umockdev (and /dev/uinput, so that
// the program may act on other applications), its rules written into its
// settings file before it starts. Recorded gestures are played on the pad.
// The program is two processes: the windows, started here, and the engine
// they start, which reads the pad, runs the actions and talks to the
// desktop's add-on.
class LiveGlidra {
public:
    // A gesture's effect comes in milliseconds; this only bounds a failure.
    static constexpr int kEffectMs = 30000;

    // `virtualInput` false: /dev/uinput is there but not the user's, so the
    // program reads the touchpad without the input access it needs to type
    // or click for the user.
    explicit LiveGlidra(DesktopSession& session, bool virtualInput = true);
    ~LiveGlidra();

    // Why the touchpad could not be mocked; empty when it could.
    const QString& failure() const { return failure_; }

    // The rules, and further settings of the user defaults, as the user left
    // them.
    bool writeSettings(std::vector<GestureRule> rules, const QList<QPair<QString, DefaultsValue>>& more = {});
    // Starts the program with the desktop's variables; true once its engine
    // listens to the touchpad.
    bool start(const QList<QByteArray>& desktop);
    // Whether the windows run, and the engine they started with: an engine
    // that died and was started again is a crash the windows hide.
    bool isRunning();
    // The windows' process.
    pid_t pid() const { return program_.pid(); }
    // The engine the windows run now; 0 while there is none.
    pid_t enginePid() const;
    // Ends it as a logout does (SIGTERM to both processes); the windows'
    // wait status.
    std::optional<int> stop();
    // Ends both processes at once, as a crash does; the windows' wait status.
    std::optional<int> kill();
    QByteArray log() const { return program_.log(); }

    // Plays a recording of tests/data/recordings on the pad (the recordings
    // of the Cypress pad, whose description the pad has).
    bool play(const char* recording);

    static GestureRule rule(GestureDescriptor::Kind kind, qint64 fingers, GestureAction action,
                            std::optional<QString> application = std::nullopt);

private:
    bool holdsPadOpen();

    DesktopSession& session_;
    QByteArray preload_;
    std::unique_ptr<UmockdevInput> devices_;
    QByteArray pad_;
    SpawnedProcess program_;
    pid_t engine_ = 0;
    QString failure_;
};

}  // namespace glidra::test
