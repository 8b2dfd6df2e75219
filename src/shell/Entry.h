#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// How one start of the process runs, chosen from its arguments.
struct EntryMode {
    enum class Kind { help, version, snapshot, selfTest, installDesktopFiles, normal };

    Kind kind = Kind::normal;
    /// The screenshot mode's output folder: the argument after "--snapshot".
    QString snapshotFolder;
    /// The self test also walks the app's windows ("--selftest-ui").
    bool ui = false;
    /// Open the launcher after the normal start ("--show").
    bool show = false;
    /// The arguments that are no options (do not begin with "-"), in order:
    /// links and files to open after the normal start.
    QStringList links;

    bool operator==(const EntryMode&) const = default;
};

/// The argument after the first argument exactly equal to "--snapshot",
/// the program (the first entry) left out; none when there is no such
/// argument or it is the last one. The next argument is the folder whatever
/// it says.
std::optional<QString> snapshotArgument(const QStringList& arguments);

/// The mode for `arguments` as the process got them, the program first.
/// Arguments are compared whole and case-sensitively. "--help", then
/// "--version", anywhere, win over everything; then "--snapshot" with a
/// following argument; then "--selftest" or "--selftest-ui" (both: with
/// windows); then "--install-desktop-files"; otherwise the normal start.
EntryMode chooseMode(const QStringList& arguments);

/// The link text of a command-line argument: a text that begins with a URL
/// scheme stays exactly as it is (the router reads it case-sensitively);
/// anything else is a file path, made absolute against `workingFolder`, as a
/// file URL.
QString linkForArgument(const QString& argument, const QString& workingFolder);

/// True for a file URL whose path extension is exactly "velmora": a setup
/// file to import.
bool isSetupFile(const QString& link);

/// Hands each link to the model in the order given: setup files to the
/// setup import, every other link to the URL router (which acts only on the
/// app's own scheme). Main thread.
void openLinks(const QStringList& links);

/// A second start of the app, or a click on its icon, while it runs: with
/// nothing to open it toggles the launcher; "--show" shows it; links are
/// opened. Main thread.
void reopen(bool show, const QStringList& links);

/// A quit signal's answer: closes every open dialog with its cancel answer
/// and ends every running event loop, so that the quit goes on whatever
/// modal window was open. Main thread.
void endEventLoops();

/// The text "--help" prints.
QString usageText();
/// The line "--version" prints.
QString versionText();

/// The modes on top of the app (`src/modes`: the screenshot mode and the
/// self test), handed to the entry by the program's `main`. Each runs
/// instead of the normal start, with the arguments and the mode chosen
/// from them, installs what it changes (stand-in services, surfaces) and
/// gives the exit status. A mode not handed over ends the start with
/// status 2.
struct EntryModes {
    using Run = int (*)(int argc, char** argv, const EntryMode& mode);
    Run snapshot = nullptr;
    Run selfTest = nullptr;
};

/// The application entry: chooses the mode from the arguments and runs it.
/// A start while the app runs hands its request to the running instance
/// before any GUI is set up, and ends.
int runEntry(int argc, char** argv, const EntryModes& modes = {});

} // namespace velmora
