/*
 * Runs programs without blocking the caller and reports each run once, with its output or the
 * reason it failed. A run's state is shared by the handlers of its process and timer, and all of
 * them end in one report function where the first ending wins. Detached starts are separate: they
 * are neither watched nor timed.
 */
#include "platform/local/LocalProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace velmora {

// Searches the folders of PATH; the empty string Qt gives for a miss becomes no value.
std::optional<QString> LocalProcessRunner::find(const QString& name) const {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void LocalProcessRunner::run(const Request& request, Done done) {
    // Owned by the application, so that a run outlives whoever started it;
    // it deletes itself once it has reported.
    auto* process = new QProcess(QCoreApplication::instance());
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    struct Run {
        Done done;
        Result result;
        bool reported = false;
    };
    // Shared ownership, because the handlers and the deferred callback each need the state, and
    // the callback runs after the process may be gone.
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    const qint64 maxOutput = request.maxOutputBytes;

    const auto report = [run, process](Result::Ending ending) {
        // The timer's connection survives the disconnect below, so a late timeout can still arrive
        // here and must change nothing.
        if (run->reported)
            return;
        run->reported = true;
        run->result.ending = ending;
        // Partial output of a failed run is dropped, so a caller can't mistake it for a full
        // answer.
        if (ending != Result::Ending::exited)
            run->result.output.clear();
        // Must come before the deletion is connected below, or it would remove that connection
        // too.
        process->disconnect();
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            // The finished signal of the kill deletes the process, so that
            // no zombie is left.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        } else {
            process->deleteLater();
        }
        // Deferred to the event loop, so the callback never runs inside run(), even when the
        // program fails to start at once.
        QTimer::singleShot(0, QCoreApplication::instance(), [run] {
            if (run->done)
                run->done(run->result);
        });
    };

    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [run, process, maxOutput, report] {
                         run->result.output.append(process->readAllStandardOutput());
                         // Output of exactly the limit passes: with a limit of 1000, byte 1001
                         // ends the run.
                         if (run->result.output.size() > maxOutput)
                             report(Result::Ending::tooMuchOutput);
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [run, process, maxOutput, report](int code, QProcess::ExitStatus status) {
                         // Takes what is still buffered when the program ends, then applies the
                         // limit again, since those last bytes could exceed it.
                         run->result.output.append(process->readAllStandardOutput());
                         if (run->result.output.size() > maxOutput) {
                             report(Result::Ending::tooMuchOutput);
                             return;
                         }
                         run->result.exitCode = code;
                         report(status == QProcess::NormalExit ? Result::Ending::exited
                                                               : Result::Ending::crashed);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [report](QProcess::ProcessError error) {
                         // A crash also ends in `finished`, which reports it.
                         if (error == QProcess::FailedToStart)
                             report(Result::Ending::notStarted);
                     });
    QObject::connect(timer, &QTimer::timeout, process,
                     [report] { report(Result::Ending::timedOut); });

    // Error output is discarded, and a program that reads its input meets the end of it at once
    // instead of waiting.
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProgram(request.program);
    process->setArguments(request.arguments);
    // Started before the process, so the time taken to start counts towards the limit.
    timer->start(request.timeoutMs);
    process->start(QIODevice::ReadOnly);
}

bool LocalProcessRunner::startDetached(const QString& program, const QStringList& arguments) {
    // As an app is started: in the home folder, with its standard streams on
    // the null device.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The child is independent of the local object, which can go out of scope here. The result
    // tells only whether the program started, not how it ended.
    return process.startDetached();
}

} // namespace velmora
