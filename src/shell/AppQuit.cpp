#include "shell/AppQuit.h"

#include "app/AppModel.h"
#include "app/QuitOnSignals.h"
#include "app/Settings.h"
#include "core/base/Log.h"
#include "core/base/WorkerPool.h"
#include "shell/Entry.h"
#include "shell/WindowManager.h"
#include "smart/DeskRecorder.h"
#include "smart/HabitCenter.h"

#include <QElapsedTimer>

#include <algorithm>

namespace velmora {

namespace {

/// How long ago the quit signal came, for the quit's log: its steps can be
/// followed against the deadline. -1 for a quit from the menu.
long long sinceSignal() {
    return static_cast<long long>(QuitOnSignals::sinceFirstSignalMs());
}

/// Runs one of the quit's saves and logs how long it took, so that a slow
/// quit says where its time went.
template <typename Save> void timed(const char* what, Save save) {
    QElapsedTimer took;
    took.start();
    save();
    qCInfo(logQuit, "velmora: quit: %s took %lld ms", what, static_cast<long long>(took.elapsed()));
}

} // namespace

void AppQuit::signalled(int number) {
    // The quit's time runs from the signal's arrival: a main thread that
    // was busy when it came has used some of it already.
    const qint64 since = QuitOnSignals::sinceFirstSignalMs();
    deadline_.start(int(std::max<qint64>(0, kQuitMs - std::max<qint64>(0, since))));
    qCInfo(logQuit, "velmora: quit: signal %d, taken up %lld ms after it came", number,
           static_cast<long long>(std::max<qint64>(0, since)));
    endEventLoops();
}

void AppQuit::save() {
    // A quit from the menu has as long as one from a signal.
    deadline_.start(kQuitMs);
    // Everything else was written as it changed, or is on the writer. The
    // open windows' frames are stored here rather than when the application
    // object announces its end: once the saves are done, a deadline already
    // passed ends the process at once.
    timed("the windows' frames", [] { WindowManager::saveFrames(); });
    timed("the usage counts and the launch log", [] { AppModel::shared().saveUsage(); });
    timed("the workspaces", [] { (void)AppModel::shared().saveWorkspacesNow(); });
    timed("the settings", [] { Settings::shared().saveNow(); });
    timed("the grid's writer", [] { AppModel::shared().flushSaves(); });
    // Launches of the last seconds wait for the habit log's delayed save;
    // desk snapshots may still be on their writer.
    timed("the habit log", [] { HabitCenter::shared().flush(); });
    timed("the desk snapshots", [] { DeskRecorder::shared().flush(); });
    qCInfo(logQuit, "velmora: quit: saved, %lld ms before the deadline (%lld ms after the signal)",
           static_cast<long long>(deadline_.deadline().remainingTime()), sinceSignal());
    // From here the deadline may end the process, with the quit's status,
    // whatever still runs.
    deadline_.saved(status_);
}

void AppQuit::endWork(int status) {
    deadline_.saved(status);
    // Work not started is dropped; what runs ends before the model, the
    // surfaces and the services it reads go. Work that does not end in time
    // (a large pull, a request that trickles) ends with the process:
    // everything the quit saves is saved by now.
    qCInfo(logQuit, "velmora: quit: workers told to stop (%lld ms after the signal)",
           sinceSignal());
    if (!WorkerPool::endAll(deadline_.deadline())) {
        qCInfo(logQuit,
               "velmora: quit: work still running at the deadline ends with the process (%lld ms "
               "after the signal)",
               sinceSignal());
        deadline_.endNow();
    }
    qCInfo(logQuit, "velmora: quit: work ended before the deadline (%lld ms after the signal)",
           sinceSignal());
}

void AppQuit::displayLost() {
    qCInfo(logQuit, "velmora: quit: the display's connection broke");
    status_ = 1;
    save();
    endWork(1);
    end();
}

void AppQuit::end() {
    // Everything the quit promises is saved and the work has ended or is
    // cut off with the process: nothing is left that it must do. The model,
    // the services, the windows and the application object are not taken
    // down one by one: their destructors would wait again for what the quit
    // has ended (the microphone, the recogniser's and the icons' workers, the
    // display's connection) and only add time, and a worker cut off at the
    // deadline could meet what they free.
    qCInfo(logQuit, "velmora: quit: the process ends (%lld ms after the signal)", sinceSignal());
    deadline_.endNow();
}

} // namespace velmora
