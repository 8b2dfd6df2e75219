/*
 * Builds the texts that tell the desktop about velmora and puts them in place. The text builders
 * draw on one bus name, one icon name and one list of MIME types, and the files find each other
 * only while they agree on these. install() drives everything in a fixed order: it writes its own
 * files through put(), runs the desktop's cache tools on the folders just filled, and edits the
 * user's mimeapps.list by way of withDefaultHandler(), which works on text alone and touches no
 * file. A step that fails is reported and later ones still run, except those that need the
 * application entry.
 */
#include "intents/DesktopFiles.h"

#include "core/base/FileIO.h"
#include "intents/SessionBus.h"
#include "intents/VelmoraShortcuts.h"
#include "platform/local/LocalLoginItem.h"
#include "ui/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace velmora::DesktopFiles {
namespace {

// The folder all programs share ($XDG_DATA_HOME, by default ~/.local/share), not one of velmora's
// own: desktops look for entries, icons and MIME packages directly below it.
QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString configHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

/// The most of the user's mimeapps.list that is read; a larger one is not
/// that file.
constexpr qint64 kMaxMimeAppsBytes = 1 << 20;
/// The longest a desktop tool may take.
constexpr int kToolTimeoutMs = 60 * 1000;

/// Runs the desktop's tool `name` with `arguments` and says how it went:
/// "done", "not installed", or "failed: <why>".
QString runTool(const QString& name, const QStringList& arguments) {
    // Looked up first, so that a missing tool is told from one that fails: install() compares the
    // result with the exact text "not installed" to choose its report line.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return QStringLiteral("not installed");
    QProcess tool;
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    // A tool that asks something gets the end of its input at once, instead of holding up the
    // installation until the timeout.
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(program, arguments);
    // Blocks the calling thread. It returns false both when the tool never started and when the
    // minute ran out, and the state tells which: a tool that failed to start is not running, a
    // slow one still is. The state has to be read before kill(), which would erase that
    // difference.
    if (!tool.waitForFinished(kToolTimeoutMs)) {
        const bool started = tool.state() != QProcess::NotRunning;
        tool.kill();
        // Lets the killed process end, so that `tool` is not destroyed while it still runs.
        tool.waitForFinished(kToolTimeoutMs);
        return started ? QStringLiteral("failed: it did not finish within a minute")
                       : QStringLiteral("failed: it could not be started");
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        // A report line has room for one line of the tool's error output, so the first non-empty
        // one is taken. value(0) gives an empty text when there is none, and the exit status then
        // stands in for it.
        const QString said = QString::fromLocal8Bit(tool.readAllStandardError())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .value(0)
                                 .trimmed();
        return QStringLiteral("failed: ") +
               (said.isEmpty() ? QStringLiteral("exit status %1").arg(tool.exitCode()) : said);
    }
    return QStringLiteral("done");
}

// The folders of $XDG_DATA_DIRS in their order, or the two standard ones when it is unset or
// empty. Relative parts are dropped: "/a::b:/c" gives "/a" and "/c". The result is empty when no
// part is absolute.
QStringList systemDataFolders() {
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders;
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders.append(dir);
    return folders;
}

/// Writes `text` to `path` unless it already holds exactly that. "written",
/// "unchanged", or an empty text with `error` set.
QString put(const QString& path, const QString& text, QString* error) {
    const QByteArray bytes = text.toUtf8();
    // When read() gives nothing, the text is written as if it differed. A file that already
    // matches keeps its time stamp and its permissions.
    if (const auto now = FileIO::read(path, 1 << 20); now && *now == bytes)
        return QStringLiteral("unchanged");
    if (!FileIO::writeAtomically(path, bytes, error))
        return {};
    // Readable by every account (0644), which matters for the provider file that root puts into a
    // system folder. A failure here does not change the result.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return QStringLiteral("written");
}

/// True for the entry earlier versions wrote: velmora's name and its link
/// handler, nothing of another program.
bool isOlderEntry(const QString& path) {
    // Both lines must be present, each exactly as a whole line. The entry that entryText() writes
    // does not pass: its name is in lower case and its MimeType line lists two types. A file that
    // cannot be read does not pass either, so install() keeps it.
    const auto bytes = FileIO::read(path, 1 << 16);
    if (!bytes)
        return false;
    const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    return lines.contains(QStringLiteral("Name=Velmora")) &&
           lines.contains(QStringLiteral("MimeType=x-scheme-handler/velmora;"));
}

} // namespace

// This one text is the entry's file name, the handler named in mimeapps.list, the DesktopId of
// GNOME's provider file and the name of KRunner's plugin file. Changing it changes all four, while
// files installed under the former name stay behind.
QString entryName() {
    return SessionBus::kService + QStringLiteral(".desktop");
}

QString iconRelativePath() {
    return QStringLiteral("icons/hicolor/scalable/apps/") + AppIcon::themeName() +
           QStringLiteral(".svg");
}

// Splits the text into lines, finds or adds the group, then replaces or inserts one line per type.
// An empty list with type T and entry E becomes the group's header followed by "T=E;". Applied to
// its own result it changes nothing, which lets setDefaultHandler() see that there is nothing to
// write.
std::optional<QByteArray> withDefaultHandler(const QByteArray& list, const QStringList& types,
                                             const QString& entry) {
    const QString text = QString::fromUtf8(list);
    // fromUtf8() replaces invalid bytes, so a text that does not turn back into the same bytes
    // would lose data if it were written.
    if (text.toUtf8() != list)
        return std::nullopt; // not UTF-8 text: not a file to rewrite
    QStringList lines = text.split(QLatin1Char('\n'));
    const bool endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    // split() leaves an empty last element after a final newline, and gives a single one for an
    // empty text. It goes because the join at the end adds that newline again; a list without a
    // final newline gains one.
    if (endsWithNewline)
        lines.removeLast();
    const QString group = QStringLiteral("[Default Applications]");
    // Where the group starts and ends (the line after its last line).
    qsizetype start = -1;
    qsizetype end = lines.size();
    // The first group of this name counts, and the next line starting with "[" ends it. When no
    // such line follows, `end` stays at the number of lines.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (start < 0 && line == group) {
            start = i;
        } else if (start >= 0 && line.startsWith(QLatin1Char('['))) {
            end = i;
            break;
        }
    }
    if (start < 0) {
        // A blank line parts the new group from the text before it, unless one is there already or
        // the file is empty.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(group);
        start = lines.size() - 1;
        end = lines.size();
    }
    for (const QString& type : types) {
        qsizetype at = -1;
        QStringList handlers;
        // Finds the type's first line within the group, passing over comments and lines without
        // "=". A second line for the same type stays as it is.
        for (qsizetype i = start + 1; i < end; ++i) {
            const QString& line = lines[i];
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0 || line.trimmed().startsWith(QLatin1Char('#')) ||
                line.left(equals).trimmed() != type)
                continue;
            at = i;
            handlers = line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            break;
        }
        for (QString& handler : handlers)
            handler = handler.trimmed();
        // Removing before prepending moves an entry that is already listed to the front instead of
        // naming it twice: with entry E, "a; E;b" ends as "E;a;b;".
        handlers.removeAll(entry);
        handlers.removeAll(QString());
        handlers.prepend(entry);
        const QString line =
            type + QLatin1Char('=') + handlers.join(QLatin1Char(';')) + QLatin1Char(';');
        if (at >= 0) {
            lines[at] = line;
        } else {
            // After the group's last key, before the blank lines that part
            // it from the next group.
            qsizetype insert = end;
            while (insert > start + 1 && lines[insert - 1].trimmed().isEmpty())
                --insert;
            lines.insert(insert, line);
            // The new line has pushed the next group down by one. Without this step the search for
            // the next type would stop one line short of the group's end.
            ++end;
        }
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Feeds both the entry's MimeType line and the user's defaults, so a type added here is claimed in
// both places. A new file type also needs a declaration such as the one in mimePackageText().
QStringList mimeTypes() {
    return {QStringLiteral("x-scheme-handler/velmora"), setupMimeType()};
}

QString setupMimeType() {
    return QStringLiteral("application/x-velmora-setup");
}

// The glob is what gives a "*.velmora" file this type. The parent type lets programs that open
// JSON handle it as well.
QString mimePackageText() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info "
                          "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>velmora setup</comment>\n"
                          "    <sub-class-of type=\"application/json\"/>\n"
                          "    <glob pattern=\"*.velmora\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(setupMimeType());
}

QString mimePackageRelativePath() {
    return QStringLiteral("mime/packages/") + SessionBus::kService + QStringLiteral(".xml");
}

QString entryText(const QString& program) {
    const QString exec = LocalLoginItem::quotedExec(program);
    QStringList actions;
    QString actionGroups;
    // An action is named twice, by its id in the "Actions" key and by a group of its own. The
    // groups are collected apart and appended last, because keys that follow a group header belong
    // to that group.
    for (const AppShortcut& shortcut : VelmoraShortcuts::appShortcuts()) {
        if (!shortcut.desktopAction)
            continue;
        actions.append(shortcut.desktopAction->id);
        actionGroups += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3 %4\n")
                            .arg(shortcut.desktopAction->id, shortcut.shortTitle, exec,
                                 shortcut.desktopAction->link);
    }
    // arg() with several arguments fills all markers in one pass, so a "%2" inside the program's
    // path is not taken for a marker. "%u" has no digit and stays, for the desktop to replace with
    // the link or file being opened.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=velmora\n"
                          "Comment=App launcher and workspaces\n"
                          "Exec=%1 %u\n"
                          "Icon=%4\n"
                          "Terminal=false\n"
                          "Categories=Utility;\n"
                          "MimeType=%2;\n"
                          "Actions=%3;\n")
               .arg(exec, mimeTypes().join(QLatin1Char(';')), actions.join(QLatin1Char(';')),
                    AppIcon::themeName()) +
           actionGroups;
}

// KRunner calls the app over D-Bus at this service and path, so both come from the SessionBus
// constants and not from texts of their own.
QString krunnerPluginText() {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "Name=velmora\n"
                          "Comment=Workspaces and launcher folders of velmora\n"
                          "X-KDE-ServiceTypes=Plasma/Runner\n"
                          "X-KDE-PluginInfo-Name=%1\n"
                          "X-KDE-PluginInfo-Version=1.0\n"
                          "X-KDE-PluginInfo-EnabledByDefault=true\n"
                          "X-Plasma-API=DBus\n"
                          "X-Plasma-DBusRunner-Service=%1\n"
                          "X-Plasma-DBusRunner-Path=%2\n")
        .arg(SessionBus::kService, SessionBus::kPath);
}

// "Version=2" selects the org.gnome.Shell.SearchProvider2 interface, and DesktopId ties the
// results to the installed application entry.
QString gnomeProviderText() {
    return QStringLiteral("[Shell Search Provider]\n"
                          "DesktopId=%1\n"
                          "BusName=%2\n"
                          "ObjectPath=%3\n"
                          "Version=2\n")
        .arg(entryName(), SessionBus::kService, SessionBus::kPath);
}

QString gnomeProviderRelativePath() {
    return QStringLiteral("gnome-shell/search-providers/") + SessionBus::kService +
           QStringLiteral(".search-provider.ini");
}

namespace {

/// Makes velmora's entry the default handler of its types in the user's
/// mimeapps.list, saying what it did. False when the file could not be read
/// or written.
bool setDefaultHandler(const std::function<void(const QString&)>& say) {
    const QString path = QDir(configHome()).filePath(QStringLiteral("mimeapps.list"));
    const QString types = mimeTypes().join(QStringLiteral(" and "));
    const QFileInfo info(path);
    // Often a link into the user's own collection of settings files, which
    // a replaced file would cut.
    if (info.isSymLink()) {
        say(QStringLiteral("%1: not changed, it is a link: velmora opens %2 once `xdg-mime "
                           "default %3 <type>` has run for each")
                .arg(path, types, entryName()));
        // Not a failure of the installation: the report line names the command that does the rest.
        return true;
    }
    // Stays empty when the file does not exist, and the list is then made from nothing.
    QByteArray before;
    QString error;
    if (info.exists()) {
        const auto data = FileIO::read(path, kMaxMimeAppsBytes, &error);
        if (!data) {
            say(QStringLiteral("%1: not changed, it could not be read: %2").arg(path, error));
            return false;
        }
        before = *data;
    }
    const std::optional<QByteArray> after = withDefaultHandler(before, mimeTypes(), entryName());
    if (!after) {
        say(QStringLiteral("%1: not changed, it is not a text file").arg(path));
        return false;
    }
    if (*after == before) {
        say(QStringLiteral("%1: unchanged").arg(path));
        return true;
    }
    if (!FileIO::writeAtomically(path, *after, &error)) {
        say(QStringLiteral("%1: not written: %2").arg(path, error));
        return false;
    }
    say(QStringLiteral("%1: velmora opens %2").arg(path, types));
    return true;
}

} // namespace

// `report` may be null. The result turns false for a user's file that could not be put in place; a
// tool that is missing or fails, an older entry that cannot be removed, or a provider file that no
// folder takes adds only a report line.
bool install(const QString& program, QStringList* report) {
    const auto say = [report](const QString& line) {
        if (report)
            report->append(line);
    };
    bool ok = true;
    const QDir home(dataHome());
    QString error;

    const QString icon = home.filePath(iconRelativePath());
    if (const QByteArray picture = AppIcon::svg(); picture.isEmpty()) {
        say(QStringLiteral("%1: not written: the program holds no icon").arg(icon));
        ok = false;
    } else if (const QString done = put(icon, QString::fromUtf8(picture), &error);
               !done.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(icon, done));
    } else {
        say(QStringLiteral("%1: not written: %2").arg(icon, error));
        ok = false;
    }

    const QString applications = home.filePath(QStringLiteral("applications"));
    const QString entry = home.filePath(QStringLiteral("applications/") + entryName());
    // Also becomes true when the entry was already up to date, so a repeated run refreshes the
    // cache and checks the defaults again. While false, it keeps the defaults from being pointed
    // at an entry that could not be written.
    bool entryWritten = false;
    if (const QString done = put(entry, entryText(program), &error); !done.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(entry, done));
        entryWritten = true;
    } else {
        say(QStringLiteral("%1: not written: %2").arg(entry, error));
        ok = false;
    }
    const QString older = home.filePath(QStringLiteral("applications/velmora.desktop"));
    if (isOlderEntry(older)) {
        if (QFile::remove(older))
            say(QStringLiteral("%1: removed (replaced by %2)").arg(older, entryName()));
        else
            say(QStringLiteral("%1: could not be removed").arg(older));
    }
    if (entryWritten) {
        // The cache of which entry opens which type; GIO reads the entries
        // without it, other desktops' tools may not.
        const QString result = runTool(QStringLiteral("update-desktop-database"),
                                       {QStringLiteral("-q"), applications});
        say(result == QLatin1String("not installed")
                ? QStringLiteral("update-desktop-database is not installed: %1 has no cache "
                                 "of the types its entries open (the desktop-file-utils package "
                                 "makes it)")
                      .arg(applications)
                : QStringLiteral("update-desktop-database %1: %2").arg(applications, result));
    }

    // The setup file's type, declared in the user's data folder and taken
    // into the desktop's MIME database, so that a "*.velmora" file is one.
    const QString mimeFolder = home.filePath(QStringLiteral("mime"));
    const QString mime = home.filePath(mimePackageRelativePath());
    if (const QString done = put(mime, mimePackageText(), &error); !done.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(mime, done));
        // The tool takes the folder above "packages" and reads the package from there, so it has
        // to run after the write.
        const QString result = runTool(QStringLiteral("update-mime-database"), {mimeFolder});
        if (result == QLatin1String("not installed")) {
            say(QStringLiteral("update-mime-database is not installed: the desktop does not "
                               "know *.velmora files as velmora setups (the shared-mime-info "
                               "package makes it; then run update-mime-database %1)")
                    .arg(mimeFolder));
        } else {
            say(QStringLiteral("update-mime-database %1: %2").arg(mimeFolder, result));
        }
    } else {
        say(QStringLiteral("%1: not written: %2").arg(mime, error));
        ok = false;
    }

    // velmora opens its links and setup files: the user's own defaults.
    if (entryWritten && !setDefaultHandler(say))
        ok = false;

    const QString plugin = home.filePath(QStringLiteral("krunner/dbusplugins/") + entryName());
    if (const QString done = put(plugin, krunnerPluginText(), &error); !done.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(plugin, done));
    } else {
        say(QStringLiteral("%1: not written: %2").arg(plugin, error));
        ok = false;
    }

    // GNOME Shell reads providers only from the system data folders, which
    // take a file only with the rights of their owner.
    const QStringList folders = systemDataFolders();
    // Stops at the first folder that takes the file or already holds it. Refusals before that are
    // neither reported nor counted in `ok`, since an ordinary user usually may not write to these
    // folders.
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(gnomeProviderRelativePath());
        if (const QString done = put(path, gnomeProviderText(), &error); !done.isEmpty()) {
            say(QStringLiteral("%1: %2").arg(path, done));
            return ok;
        }
    }
    // Reached when no folder took the file. value() supplies a folder for the message when
    // $XDG_DATA_DIRS names no absolute one.
    say(QStringLiteral("GNOME Shell's search provider was not installed: it must be %1 (run "
                       "`velmora --install-desktop-files` once as root to put it there)")
            .arg(QDir(folders.value(0, QStringLiteral("/usr/local/share")))
                     .filePath(gnomeProviderRelativePath())));
    return ok;
}

} // namespace velmora::DesktopFiles
