#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

/// Runs other programs and reads what they print. Every run has a time
/// limit and a limit on what is read, and nothing waits on the main thread.
class ProcessRunner {
public:
    struct Request {
        /// The program's full path.
        QString program;
        QStringList arguments;
        /// The longest the program may run; it is killed after that.
        int timeoutMs = 60000;
        /// The most of its standard output that is kept; a program that
        /// prints more is killed and the run counts as failed.
        qint64 maxOutputBytes = 8LL * 1024 * 1024;
    };

    /// How a run ended.
    struct Result {
        enum class Ending {
            /// The program exited by itself (whatever its status).
            exited,
            /// It could not be started.
            notStarted,
            /// It ran past its time and was killed.
            timedOut,
            /// It printed more than was asked for and was killed.
            tooMuchOutput,
            /// It crashed.
            crashed,
        };
        Ending ending = Ending::notStarted;
        int exitCode = -1;
        /// Everything it printed on its standard output (its standard error
        /// is not read).
        QByteArray output;
        bool operator==(const Result&) const = default;
    };
    using Done = std::function<void(const Result& result)>;

    virtual ~ProcessRunner() = default;

    /// The full path of the program `name` in the directories of PATH; none
    /// when there is none that can be run.
    virtual std::optional<QString> find(const QString& name) const = 0;

    /// Starts the program and returns at once; `done` runs exactly once,
    /// later, on the main thread.
    virtual void run(const Request& request, Done done) = 0;

    /// Starts the program (a full path) as a process of its own that outlives
    /// this one, with no shell between, nothing read from it and no time
    /// limit: for programs the user works with, such as a settings window.
    /// False when it could not be started.
    [[nodiscard]] virtual bool startDetached(const QString& program,
                                             const QStringList& arguments) = 0;
};

} // namespace velmora
