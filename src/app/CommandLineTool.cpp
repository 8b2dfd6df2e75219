#include "app/CommandLineTool.h"

#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/host/SystemLocations.h"
#include "platform/Platform.h"
#include "platform/SystemPrograms.h"

#include <QFile>

namespace velmora::CommandLineTool {

QString cliPath() {
    return Platform::get<SystemLocations>().inHome(QStringLiteral(".local/bin/velmora"));
}

QString scriptText(const QString& opener) {
    // The workspace list lives in the app's support folder, which on this
    // system is "velmora" in the user's data folder (XDG_DATA_HOME).
    QString text = QStringLiteral(
        "#!/bin/sh\n"
        "# velmora command line (installed by velmora \u203A Settings \u203A General). Drives the "
        "app "
        "through velmora:// links.\n"
        "enc() { /usr/bin/python3 -c 'import sys, urllib.parse; "
        "print(urllib.parse.quote(sys.argv[1]))' "
        "\"$1\"; }\n"
        "case \"$1\" in\n"
        "  \"\"|open|show) OPENER \"velmora://open\" ;;\n"
        "  toggle) OPENER \"velmora://toggle\" ;;\n"
        "  close) OPENER \"velmora://close\" ;;\n"
        "  settings) OPENER \"velmora://settings\" ;;\n"
        "  search) shift; OPENER \"velmora://search?q=$(enc \"$*\")\" ;;\n"
        "  workspace|ws) shift; OPENER \"velmora://workspace/$(enc \"$*\")\" ;;\n"
        "  focus) OPENER \"velmora://focus-session/$(enc \"$2\")?minutes=${3:-25}\" ;;\n"
        "  layout) shift; OPENER \"velmora://layout/$(enc \"$*\")\" ;;\n"
        "  ask) shift; OPENER \"velmora://ask?q=$(enc \"$*\")\" ;;\n"
        "  time-machine|tm) OPENER \"velmora://time-machine\" ;;\n"
        "  focus-filter) shift; exec /usr/bin/python3 -c 'import argparse, json, os\n"
        "p = argparse.ArgumentParser(prog=\"velmora focus-filter\", description=\"Shows only the "
        "named folders and workspaces on the grid, or only one workspace\\x27s apps; without "
        "options everything again.\")\n"
        "p.add_argument(\"--folder\", action=\"append\", default=[])\n"
        "p.add_argument(\"--workspace\", action=\"append\", default=[])\n"
        "p.add_argument(\"--only\", default=\"\")\n"
        "a = p.parse_args()\n"
        "t = lambda v: json.dumps(v, ensure_ascii=False)\n"
        "os.execvp(\"gdbus\", [\"gdbus\", \"call\", \"--session\", \"--dest\", "
        "\"com.zorvane.velmora\", \"--object-path\", \"/com/zorvane/velmora\", \"--method\", "
        "\"com.zorvane.velmora.Intents.SetFocusFilter\", t(a.folder), t(a.workspace), "
        "t(a.only)])' \"$@\" ;;\n"
        "  workspaces) /usr/bin/python3 -c 'import json, os; d = os.environ.get(\"XDG_DATA_HOME\") "
        "or "
        "os.path.expanduser(\"~/.local/share\"); [print(w[\"name\"]) for w in "
        "json.load(open(os.path.join(d, "
        "\"velmora\", \"workspaces.json\")))]' 2>/dev/null ;;\n"
        "  *) echo \"usage: velmora [open|toggle|close|settings|search <text>|ask <text>|workspace "
        "<name>|focus <name> [minutes]|layout <name>|time-machine|workspaces|focus-filter "
        "[--folder <name>]... [--workspace <name>]... [--only <name>]]\"; exit 2 ;;\n"
        "esac");
    // Replaces each occurrence, so the script must not use this word in capitals for anything
    // else. The opener goes in as it is and has to read as a command to the shell.
    text.replace(QStringLiteral("OPENER"), opener);
    return text;
}

bool install(QString* error) {
    const QString path = cliPath();
    // A failed write ends here with the reason from FileIO, and the permissions are not touched.
    if (!FileIO::writeAtomically(
            path, scriptText(Platform::get<SystemPrograms>().opener()).toUtf8(), error))
        return false;
    // Adds up to 0755. Without the execute bits the shell would refuse to run the command by name.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;
    if (!QFile::setPermissions(path, mode)) {
        setError(error, QStringLiteral("The permissions of “%1” could not be set.").arg(path));
        return false;
    }
    return true;
}

} // namespace velmora::CommandLineTool
