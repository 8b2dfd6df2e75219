/*
 * Runs the real program as a separate process for a user whose folders are all temporary.
 * VelmoraUser turns its folders and public settings into an environment, and VelmoraProcess takes
 * that environment once, at its start, so settings must be made before. Output is gathered from
 * the pipe into one growing buffer, which the counting and waiting methods search from its
 * beginning.
 */
#include "support/VelmoraProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

#include <sys/stat.h>

namespace velmora::test {

QString velmoraBinary() {
    return QStringLiteral(VELMORA_BINARY);
}

VelmoraUser::VelmoraUser() : dir_(QDir::tempPath() + QStringLiteral("/vm-XXXXXX")) {
    for (const char* folder :
         {"home/.local/share", "home/.config", "home/.cache", "run", "tmp", "system", "data"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    // Kept apart from the other folders because setRuntimeFolder can replace it; environment()
    // passes on whatever it holds at that time.
    runtime_ = path(QStringLiteral("run"));
    ::chmod(QFile::encodeName(runtime_).constData(), 0700);
}

QString VelmoraUser::path(const QString& relative) const {
    return relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
}

QProcessEnvironment VelmoraUser::environment() const {
    // Starts from the environment of the tests and takes out what would lead to the desktop of
    // this machine. A display or session bus comes back below only when the test has set one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_DIRS"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("home/.local/share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/.cache")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    env.insert(QStringLiteral("VELMORA_SYSTEM_ROOT"), path(QStringLiteral("system")));
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    }
    if (!sessionBus.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus);
    // With both switches on, the value is "velmora.links.info=true;velmora.quit.info=true". With
    // both off, the variable is removed, so that rules inherited from the tester's shell have no
    // effect.
    QStringList rules;
    if (logLinks)
        rules << QStringLiteral("velmora.links.info=true");
    if (logQuit)
        rules << QStringLiteral("velmora.quit.info=true");
    if (!rules.isEmpty())
        env.insert(QStringLiteral("QT_LOGGING_RULES"), rules.join(QLatin1Char(';')));
    else
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
    return env;
}

QString VelmoraUser::support() const {
    return path(QStringLiteral("home/.local/share/velmora"));
}

VelmoraProcess::VelmoraProcess(const VelmoraUser& user, const QStringList& arguments)
    : process_(std::make_unique<QProcess>()) {
    process_->setProcessEnvironment(user.environment());
    process_->setWorkingDirectory(user.path());
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(velmoraBinary(), arguments);
    process_->waitForStarted(kWaitMs);
}

VelmoraProcess::~VelmoraProcess() {
    // Nothing may outlive its test: a paused one is woken, a live one ended.
    if (running()) {
        signal(SIGCONT);
        process_->kill();
        process_->waitForFinished(kWaitMs);
    }
}

const QByteArray& VelmoraProcess::output() {
    // readAll takes the bytes out of QProcess, so they are appended here to keep the earlier
    // output searchable.
    output_ += process_->readAll();
    return output_;
}

int VelmoraProcess::count(const QByteArray& text) {
    return static_cast<int>(output().count(text));
}

// Counts from the start of the run, not from the call: with one occurrence already there, `times`
// = 2 waits for one more.
bool VelmoraProcess::waitFor(const QByteArray& text, int times, int ms) {
    QDeadlineTimer deadline(ms);
    while (count(text) < times) {
        if (deadline.hasExpired())
            return false;
        if (!running()) {
            // The program may have written its last lines between the count above and its end, so
            // they are read before the answer is given.
            output_ += process_->readAll();
            return count(text) >= times;
        }
        // Waits in slices of at most 100 ms, so that the deadline and the end of the process are
        // checked again even when no output comes.
        process_->waitForReadyRead(
            static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    return true;
}

bool VelmoraProcess::waitForExit(int ms) {
    // waitForFinished gives false for a process that has already ended, hence the test of
    // running() first.
    const bool ended = !running() || process_->waitForFinished(ms);
    output();
    return ended;
}

int VelmoraProcess::exitCode() const {
    // Has a meaning only after the process has ended, as waitForExit reports.
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void VelmoraProcess::signal(int number) {
    // QProcess gives pid 0 once the process has ended, and kill with pid 0 would signal the test's
    // own process group.
    if (running())
        ::kill(static_cast<pid_t>(process_->processId()), number);
}

bool VelmoraProcess::pause(int ms) {
    if (!running())
        return false;
    signal(SIGSTOP);
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        // Closed so that the next round can open it again and read a fresh state.
        stat.close();
        // The state is the field after the program's name in parentheses.
        const qsizetype close = text.lastIndexOf(')');
        // For "1234 (velmora) T 1" the last parenthesis is at 13 and the state at 15. The last one
        // is searched because a program's name may itself contain parentheses.
        if (close >= 0 && text.mid(close + 2, 1) == "T")
            return true;
        QThread::usleep(1000);
    }
    return false;
}

void VelmoraProcess::resume() {
    signal(SIGCONT);
}

} // namespace velmora::test
