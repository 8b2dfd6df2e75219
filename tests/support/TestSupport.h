#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>

namespace velmora::test {

/// True in CI (the CI variable set), where scripts/bootstrap has installed
/// every program the tests use.
inline bool inCI() {
    return !qEnvironmentVariableIsEmpty("CI");
}

/// "<program> is not installed" for the first of `programs` not found on the
/// PATH; empty when all are there.
QString missingProgram(std::initializer_list<const char*> programs);

/// The folder of files written by real macOS software, beside the repo.
inline QString realDataDir() {
    return QDir::cleanPath(QStringLiteral(VELMORA_SOURCE_DIR "/../shared/realdata"));
}

/// A file under the real-data folder; empty when the folder is absent.
inline QString realDataFile(const QString& relative) {
    const QString path = realDataDir() + QLatin1Char('/') + relative;
    return QFileInfo::exists(path) ? path : QString();
}

/// Ends the current test because something it needs is missing (`why`, a
/// QString): a failure in CI, where nothing may hide a whole area of tests,
/// and a skip elsewhere.
#define VELMORA_MISSING(why)                                                                       \
    do {                                                                                           \
        if (::velmora::test::inCI())                                                               \
            FAIL() << "missing in CI: " << QString(why).toStdString();                             \
        GTEST_SKIP() << QString(why).toStdString();                                                \
    } while (0)

/// Ends the current test (`VELMORA_MISSING`) unless every program is on the
/// PATH.
#define VELMORA_REQUIRE_PROGRAMS(...)                                                              \
    do {                                                                                           \
        const QString missing = ::velmora::test::missingProgram({__VA_ARGS__});                    \
        if (!missing.isEmpty())                                                                    \
            VELMORA_MISSING(missing);                                                              \
    } while (0)

/// Skips the current test (GoogleTest)  when the real-data folder is absent.
#define VELMORA_REQUIRE_REALDATA()                                                                 \
    do {                                                                                           \
        if (!QFileInfo::exists(::velmora::test::realDataDir()))                                    \
            GTEST_SKIP() << "real data folder not found at "                                       \
                         << ::velmora::test::realDataDir().toStdString();                          \
    } while (0)

/// Writes a fixture file, making its folder: a plain write, without the
/// flush to disk of the app's own atomic saves, which costs seconds for large
/// files on a busy machine and proves nothing about the code under test.
bool writeFile(const QString& path, const QByteArray& data);

/// Sets an environment variable for the lifetime of the object.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    /// Unsets the variable for the lifetime of the object.
    EnvScope(const char* name, std::nullopt_t) : name_(name), old_(qgetenv(name)) {
        qunsetenv(name);
    }
    ~EnvScope() {
        if (old_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, old_);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    QByteArray old_;
};

/// Points HOME, the system root, the support folders and the system data
/// folders ("<tmp>/share", where desktop entries are looked for) at a fresh
/// temporary folder for the lifetime of the object, and restores them
/// afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    /// A path below the temporary folder.
    QString file(const QString& relative) const { return dir_.filePath(relative); }
    /// The fixture system root ("<tmp>/root").
    QString systemRoot() const { return file(QStringLiteral("root")); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
    QByteArray oldRoot_;
    QByteArray oldData_;
    QByteArray oldDataDirs_;
    QByteArray oldConfig_;
};

/// Waits a few seconds at most until process `pid` runs `program` (its
/// command line starts with it): true when it does.
bool waitUntilRunning(qint64 pid, const QByteArray& program);

/// Where a running process works and where its standard input, output and
/// error lead, in that order.
struct ProcessPlaces {
    QString folder;
    QStringList streams;
};
ProcessPlaces placesOf(qint64 pid);

} // namespace velmora::test
