#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QWidget;

/// The self test's walk through the real windows (`velmora --selftest-ui`):
/// it starts the model, opens the launcher, types searches, opens the
/// open-windows list and a folder, hides the launcher, opens the welcome and
/// settings windows and a mini launcher, checking each step and, when
/// `VELMORA_SELFTEST_SHOTS` names a folder, saving a picture of the window
/// concerned. Also what the run with windows needs before the model exists.
/// Main thread only.
namespace velmora {

class SelfTestRun;

namespace SelfTestWalk {

/// The environment variable naming the folder of the pictures.
inline constexpr char kShotsVariable[] = "VELMORA_SELFTEST_SHOTS";

/// One search the walk types, with the picture taken after it.
struct SearchShot {
    const char* query;
    const char* shot;
};
/// The searches after the first one, in order.
inline constexpr std::array<SearchShot, 4> kSearchShots{{
    {"web browser", "02b-purpose"},
    {"12*7+1", "02c-calc"},
    {":heart", "02d-emoji"},
    {"read", "02e-files"},
}};

/// Every picture's name in the order they are taken; "03-folder" only when
/// the board holds a folder.
QStringList shotNames(bool withFolder);

/// The folder the pictures go into: the path in `VELMORA_SELFTEST_SHOTS`
/// made absolute against the current folder; none when it is not set.
std::optional<QString> shotsFolder();

/// Suspends the walk for that many milliseconds while the event loop runs.
using Wait = std::function<void(int ms)>;

/// The walk. Its waits are fixed times (`SelfTestRun::pause`) unless a test
/// gives its own; the start of the model is awaited with a deadline.
void walk(SelfTestRun& run, const Wait& wait);

/// Renders `window` as it is now (off screen, not a screen capture) into
/// "<name>.png" in `folder`, replacing a file of that name. Every failure is
/// silent: no folder, no window, nothing drawn, a file that cannot be
/// written each just leave the file out.
void snap(QWidget* window, const QString& name, const std::optional<QString>& folder);

/// The prefix of the throw-away support folder of a run with windows.
inline const QString kSupportPrefix = QStringLiteral("velmora-selftest-");

/// Prepares a run with windows, whose walk starts the model: a new support
/// folder "velmora-selftest-<UUID>" in the temporary folder and the user
/// defaults in a file inside it, so that nothing the run writes reaches the
/// user's files, and so that the model's start talks to no server (no
/// update check, bridge, sync or install notice). Call after the platform is
/// installed and before the model is made. Gives the folder (empty when it
/// could not be made).
QString prepareUiRun();

/// Removes the folder `prepareUiRun` made (and only that one); call before
/// the process ends.
void endUiRun();

} // namespace SelfTestWalk
} // namespace velmora
