#pragma once

#include "shell/Entry.h"

/// The modes on top of the app: the screenshot mode (`--snapshot`) and the
/// self test (`--selftest`, `--selftest-ui`). Each runs instead of the normal
/// start, without the single instance (it neither listens nor hands over)
/// and the session bus, and installs what it changes through the app's own
/// seams: stand-in services (`StandIns.h`), the surfaces, a throw-away
/// support folder. The product knows none of it; the program's `main` hands
/// them to the entry (`entryModes`).
namespace velmora::Modes {

/// Both modes, for `runEntry`.
EntryModes entryModes();

/// The screenshot mode: every view, with demo data, drawn offscreen into
/// PNG files in `mode.snapshotFolder`. Gives the exit status.
int runSnapshots(int argc, char** argv, const EntryMode& mode);

/// The self test, headless or (`mode.ui`) with its walk through the
/// windows. Ends the process itself with the number of failed checks.
[[noreturn]] int runSelfTest(int argc, char** argv, const EntryMode& mode);

} // namespace velmora::Modes
