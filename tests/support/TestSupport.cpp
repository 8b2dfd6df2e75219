/*
 * Helpers that prepare the surroundings of a test and look at processes it started. TempHome swaps
 * environment variables for paths in a temporary folder and puts the old values back at its end,
 * while the process helpers read what Linux shows under /proc.
 */
#include "support/TestSupport.h"

#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace velmora::test {

QString missingProgram(std::initializer_list<const char*> programs) {
    for (const char* program : programs)
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(program));
    return {};
}

bool writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

TempHome::TempHome()
    : oldHome_(qgetenv("HOME")), oldRoot_(qgetenv("VELMORA_SYSTEM_ROOT")),
      oldData_(qgetenv("XDG_DATA_HOME")), oldDataDirs_(qgetenv("XDG_DATA_DIRS")),
      oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
    // The old values are already saved by the initializer list, so the variables may be
    // overwritten from here on.
    QDir().mkpath(systemRoot());
    qputenv("HOME", path().toUtf8());
    qputenv("VELMORA_SYSTEM_ROOT", systemRoot().toUtf8());
    qputenv("XDG_DATA_HOME", file(QStringLiteral(".local/share")).toUtf8());
    qputenv("XDG_DATA_DIRS", file(QStringLiteral("share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", file(QStringLiteral(".config")).toUtf8());
}

namespace {
void restore(const char* name, const QByteArray& value) {
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so each state comes back as it was.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
} // namespace

TempHome::~TempHome() {
    restore("HOME", oldHome_);
    restore("VELMORA_SYSTEM_ROOT", oldRoot_);
    restore("XDG_DATA_HOME", oldData_);
    restore("XDG_DATA_DIRS", oldDataDirs_);
    restore("XDG_CONFIG_HOME", oldConfig_);
}

bool waitUntilRunning(qint64 pid, const QByteArray& program) {
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        // Opened anew in each round, because a child still shows its parent's command line until
        // it has executed the new program.
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (file.open(QIODevice::ReadOnly) && file.readAll().startsWith(program))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

ProcessPlaces placesOf(qint64 pid) {
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    ProcessPlaces places;
    places.folder = QFileInfo(proc + QStringLiteral("cwd")).symLinkTarget();
    // A link that cannot be read adds an empty string, so the list has three entries even when the
    // process is gone.
    for (int fd = 0; fd <= 2; ++fd)
        places.streams.append(QFileInfo(proc + QStringLiteral("fd/%1").arg(fd)).symLinkTarget());
    return places;
}

} // namespace velmora::test
