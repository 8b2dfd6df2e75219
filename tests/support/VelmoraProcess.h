#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

/// The path of the built `velmora` program.
QString velmoraBinary();

/// A user of their own for the real program: a fresh home folder, runtime
/// folder (mode 0700), temporary folder, an empty system root and no
/// application entries of this machine; windows drawn offscreen unless a
/// test display is given.
class VelmoraUser {
public:
    VelmoraUser();

    QString path(const QString& relative = {}) const;
    /// The environment the program runs in.
    QProcessEnvironment environment() const;
    void setRuntimeFolder(const QString& folder) { runtime_ = folder; }
    const QString& runtimeFolder() const { return runtime_; }
    /// The app's support folder.
    QString support() const;
    /// Whether the program logs each link it opens ("velmora: open <link>"),
    /// which it does only when asked; on by default, as the tests watch for it.
    bool logLinks = true;
    /// Whether the program logs the steps of its quit ("velmora: quit: ...").
    bool logQuit = false;
    /// The X display the program draws on (":N", Qt's X11 platform); empty:
    /// offscreen.
    QByteArray display;
    /// The session bus the program is given (a test's private one); empty:
    /// none.
    QString sessionBus;

private:
    QTemporaryDir dir_;
    QString runtime_;
};

/// One run of the real program, its standard output and error merged.
class VelmoraProcess {
public:
    VelmoraProcess(const VelmoraUser& user, const QStringList& arguments);
    ~VelmoraProcess();

    /// All output so far.
    const QByteArray& output();
    /// How often `text` occurs in the output so far.
    int count(const QByteArray& text);
    /// Waits until `text` has occurred `times` times, at most `ms`.
    bool waitFor(const QByteArray& text, int times = 1, int ms = kWaitMs);
    /// Waits for the end, at most `ms`; false when it still runs.
    bool waitForExit(int ms = kWaitMs);
    bool running() const { return process_->state() != QProcess::NotRunning; }
    /// Exit status of a normal end; -1 for a crash or a kill.
    int exitCode() const;
    qint64 pid() const { return process_->processId(); }
    void signal(int number);
    /// Stops the process (SIGSTOP) and waits until the kernel reports it
    /// stopped: the signal only becomes pending, and a busy process may still
    /// run for a while and answer a request meanwhile.
    [[nodiscard]] bool pause(int ms = kWaitMs);
    /// Lets a paused process go on.
    void resume();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
};

} // namespace velmora::test
