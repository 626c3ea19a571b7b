/*
 * Runs helper programs for tests with posix_spawnp. SpawnedProcess keeps one long-running child
 * whose standard output and errors go to an anonymous memory file, while runToEnd runs a program
 * to its end and returns its output, its log and its exit code. Children read from /dev/null and
 * get no descriptor of the test's above 2. They are reaped by polling waitpid, and stop() sends
 * SIGTERM and then SIGKILL. Every log is scanned for sanitizer summaries, which fail the current
 * test.
 */
#include "support/SpawnedProcess.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// The test's own environment, the base that testEnvironment copies.
extern char** environ;

namespace glidra::test {

namespace {

// argv or envp for posix_spawn: pointers into `storage`, ending in null.
std::vector<char*> pointersInto(QList<QByteArray>& storage) {
    std::vector<char*> pointers;
    // The pointers are valid only while `storage` is alive and unchanged, so callers keep their
    // lists until posix_spawnp returns.
    for (QByteArray& entry : storage) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program with input from /dev/null, output to `outputFd` and
// errors to `errorFd`, and no other descriptor of the test's.
std::optional<pid_t> spawnWith(const QByteArray& program, const QList<QByteArray>& arguments,
                               QList<QByteArray> environment, int outputFd, int errorFd) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The closefrom step comes after the dup2s, so it closes every descriptor above 2, including
    // the original outputFd and errorFd.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, outputFd, 1);
    posix_spawn_file_actions_adddup2(&files, errorFd, 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    QList<QByteArray> argv{program};
    argv += arguments;
    std::vector<char*> argPointers = pointersInto(argv);
    std::vector<char*> envPointers = pointersInto(environment);
    pid_t pid = -1;
    // posix_spawnp searches the PATH for a bare name such as "pulseaudio"; its nonzero result is
    // an error number, which is not kept.
    const int failed = posix_spawnp(&pid, program.constData(), &files, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) return std::nullopt;
    return pid;
}

// Polls for the end of `pid` for up to `milliseconds`.
std::optional<int> reap(pid_t pid, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the child runs; a negative result, e.g. for a child already
        // reaped, ends the wait with nothing. With a limit of 0 ms it asks exactly once.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 || waited.elapsed() >= milliseconds) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// pread from offset 0 leaves the shared file position where the child's writes put it, so the log
// can be read any number of times; empty for -1.
QByteArray contentOf(int fd) {
    QByteArray content;
    if (fd < 0) return content;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got <= 0) return content;
        content.append(buffer, got);
        at += got;
    }
}

// Reads what arrives on `fd` until `done` says so, the writer closes it or
// the time is up.
template <typename Done>
void readUntil(int fd, QByteArray& into, const QElapsedTimer& since, int milliseconds, Done done) {
    // Polls in 20 ms steps so the limit is checked even while nothing arrives; a read of 0 means
    // every write end has closed.
    while (!done(into) && since.elapsed() < milliseconds) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return;
        into.append(buffer, got);
    }
}

// A sanitizer build's program tells its findings on its standard error, which
// goes to a log the test reads only when it fails for another reason; its exit
// code tells them only when it ends by itself. Either way the finding fails
// the test that started it. Leaks are left out: a program the test stops
// ends with work in flight whose memory it never gives back; the leak check
// of the test programs themselves stands.
void expectNoSanitizerReport(const QByteArray& program, const QByteArray& log) {
    // Matches a summary at the start of any line; the lookahead skips AddressSanitizer summaries
    // that count leaked bytes, e.g. "SUMMARY: AddressSanitizer: 24 byte(s) leaked in 1
    // allocation(s).".
    static const QRegularExpression report(
        QStringLiteral(
            "^SUMMARY: (ThreadSanitizer|UndefinedBehaviorSanitizer|AddressSanitizer(?!: \\d+ byte\\(s\\) leaked))"),
        QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(log);
    if (text.contains(report))
        ADD_FAILURE() << program.toStdString() << " made a sanitizer report:\n" << log.toStdString();
}

}  // namespace

// Stops the child first, so everything it wrote before ending is in the log that is checked.
SpawnedProcess::~SpawnedProcess() {
    stop();
    expectNoSanitizerReport(program_, log());
    if (output_ >= 0) ::close(output_);
    if (log_ >= 0) ::close(log_);
}

bool SpawnedProcess::spawn(const QByteArray& program, const QList<QByteArray>& arguments, QList<QByteArray> environment,
                           int outputFd) {
    // One log per object, made once and reused by later spawns, so a restarted program writes on
    // after the previous one's output.
    if (log_ < 0) log_ = ::memfd_create("spawned-process-log", MFD_CLOEXEC);
    if (log_ < 0) return false;
    const std::optional<pid_t> pid =
        spawnWith(program, arguments, std::move(environment), outputFd >= 0 ? outputFd : log_, log_);
    if (!pid) return false;
    program_ = program;
    pid_ = *pid;
    // Clears the previous child's status so that waitForExit and isRunning follow the new one.
    status_.reset();
    return true;
}

bool SpawnedProcess::start(const QByteArray& program, const QList<QByteArray>& arguments,
                           const QList<QByteArray>& environment) {
    return spawn(program, arguments, environment, -1);
}

std::optional<QByteArray> SpawnedProcess::startAndReadLine(const QByteArray& program,
                                                           const QList<QByteArray>& arguments,
                                                           const QList<QByteArray>& environment, int milliseconds) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    // The parent's write end is closed right after spawning, so the read end sees end of file once
    // the child closes its copy.
    const bool started = spawn(program, arguments, environment, pipeEnds[1]);
    ::close(pipeEnds[1]);
    if (!started) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    // The read end stays open in output_ until the destructor, so later output from the child does
    // not meet a closed pipe.
    output_ = pipeEnds[0];
    QByteArray printed;
    QElapsedTimer waited;
    waited.start();
    readUntil(output_, printed, waited, milliseconds, [](const QByteArray& text) { return text.contains('\n'); });
    if (!printed.contains('\n')) return std::nullopt;
    // The first line without its newline and surrounding blanks, e.g. " 4242 \nmore" gives "4242";
    // nullopt if no full line came in time or the child closed its output first.
    return printed.left(printed.indexOf('\n')).trimmed();
}

// A zero-wait waitForExit reaps a child that has ended and records its status.
bool SpawnedProcess::isRunning() { return pid_ > 0 && !waitForExit(0); }

std::optional<int> SpawnedProcess::waitForExit(int milliseconds) {
    // Once known, the status is returned from then on, with no further waitpid on a reaped pid.
    if (status_ || pid_ <= 0) return status_;
    status_ = reap(pid_, milliseconds);
    return status_;
}

// SIGTERM gets `milliseconds` to work before SIGKILL, which gets as long again; nullopt if the
// child still has not ended.
std::optional<int> SpawnedProcess::stop(int milliseconds) {
    if (pid_ <= 0 || status_) return status_;
    ::kill(pid_, SIGTERM);
    if (waitForExit(milliseconds)) return status_;
    ::kill(pid_, SIGKILL);
    return waitForExit(milliseconds);
}

QByteArray SpawnedProcess::log() const { return contentOf(log_); }

// Each variable of the test's environment is kept unless a change starts with its "NAME=", e.g.
// "PATH=/x" replaces PATH but leaves PATHX; the changes come last. A variable without '=' gives an
// empty name, which every change starts with, so it is dropped whenever there is any change.
QList<QByteArray> testEnvironment(const QList<QByteArray>& changes) {
    QList<QByteArray> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('=') + 1);
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const QByteArray& change) { return change.startsWith(name); });
        if (!changed) environment.append(variable);
    }
    return environment + changes;
}

std::optional<FinishedProgram> runToEnd(const QByteArray& program, const QList<QByteArray>& arguments,
                                        const QList<QByteArray>& changes, int milliseconds) {
    // Output goes to a pipe and errors to a memory file, so the two come back separately.
    const int log = ::memfd_create("program-log", MFD_CLOEXEC);
    int pipeEnds[2];
    if (log < 0 || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        if (log >= 0) ::close(log);
        return std::nullopt;
    }
    const std::optional<pid_t> pid = spawnWith(program, arguments, testEnvironment(changes), pipeEnds[1], log);
    ::close(pipeEnds[1]);
    FinishedProgram finished;
    QElapsedTimer waited;
    waited.start();
    // Reads until the child's output closes or the time is up; the done test never stops it early.
    if (pid) readUntil(pipeEnds[0], finished.output, waited, milliseconds, [](const QByteArray&) { return false; });
    ::close(pipeEnds[0]);
    std::optional<int> status;
    if (pid) {
        // Reaping gets only what is left of the limit, never below 0, e.g. 30000 ms with 29990
        // spent leaves 10 ms.
        status = reap(*pid, int(std::max<qint64>(0, milliseconds - waited.elapsed())));
        // A child still running is killed and reaped, given a second to end.
        if (!status) {
            ::kill(*pid, SIGKILL);
            reap(*pid, 1000);
        }
    }
    finished.log = contentOf(log);
    ::close(log);
    expectNoSanitizerReport(program, finished.log);
    // Only a normal exit counts: a signal or a timeout gives nullopt, even though the log has
    // already been checked.
    if (!status || !WIFEXITED(*status)) return std::nullopt;
    finished.exitCode = WEXITSTATUS(*status);
    return finished;
}

}  // namespace glidra::test
