/*
 * Builds the texts that make velmora known to a Linux desktop and installs them: a desktop entry,
 * a MIME type, a KRunner plugin and a GNOME Shell search provider. The text functions only build
 * strings; install() hands each to put(), which leaves an equal file alone. The first three go to
 * the user's data folder and decide the result of install(), while the provider needs a system
 * folder and is only reported. The file names derive from SessionBus::kService, as do the
 * references between the texts.
 */
#include "system/DesktopFiles.h"

#include "core/base/FileIO.h"
#include "platform/local/LocalLoginItem.h"
#include "system/SessionBus.h"
#include "system/VelmoraShortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora::DesktopFiles {
namespace {

QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// An unset or empty variable gives the two default folders. Empty and relative entries are
// dropped, so "/usr/share::share" yields only "/usr/share", and a value with no absolute path
// yields an empty list.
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
    // A file that cannot be read counts as different and is written. An equal one is not touched,
    // so it needs no right to write and keeps its modification time and permissions.
    if (const auto now = FileIO::read(path, 1 << 20); now && *now == bytes)
        return QStringLiteral("unchanged");
    // The empty text is the failure signal install() tests for; `error` then holds the reason.
    if (!FileIO::writeAtomically(path, bytes, error))
        return {};
    // Gives the file mode 0644, so that the desktop's programs can read it whichever user wrote
    // it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return QStringLiteral("written");
}

/// True for the entry earlier versions wrote: velmora's name and its link
/// handler, nothing of another program.
bool isOlderEntry(const QString& path) {
    const auto bytes = FileIO::read(path, 1 << 16);
    if (!bytes)
        return false;
    // Whole lines are compared, case included. The text entryText() builds matches neither: it
    // says "Name=velmora", and its MimeType line lists a second type.
    const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    return lines.contains(QStringLiteral("Name=Velmora")) &&
           lines.contains(QStringLiteral("MimeType=x-scheme-handler/velmora;"));
}

} // namespace

// Also the KRunner plugin's file name and the provider's DesktopId, so a change here must reach
// all three together.
QString entryName() {
    return SessionBus::kService + QStringLiteral(".desktop");
}

// The first type makes velmora a handler for "velmora:" links, the second for setup files;
// entryText() writes both into the MimeType line.
QStringList mimeTypes() {
    return {QStringLiteral("x-scheme-handler/velmora"), setupMimeType()};
}

QString setupMimeType() {
    return QStringLiteral("application/x-velmora-setup");
}

// The glob gives the type to any file name ending in ".velmora". As a subclass of JSON, such a
// file can still be opened by programs that only know JSON.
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
    // Each action's ID goes into the Actions list and its group into actionGroups in the same
    // pass, because the desktop entry format wants a group for every ID listed. Shortcuts without
    // a desktop action are left out.
    for (const AppShortcut& shortcut : VelmoraShortcuts::appShortcuts()) {
        if (!shortcut.desktopAction)
            continue;
        actions.append(shortcut.desktopAction->id);
        actionGroups += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3 %4\n")
                            .arg(shortcut.desktopAction->id, shortcut.shortTitle, exec,
                                 shortcut.desktopAction->link);
    }
    // arg() replaces only numbered markers, so "%u" stays for the desktop to fill with the link or
    // file opened. All three values go in with one call, so a "%1" inside the program's path is
    // not replaced in turn. The action groups are appended afterwards, which keeps them unscanned
    // and below the main group's keys. IDs "a" and "b" give "Actions=a;b;".
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=velmora\n"
                          "Comment=App launcher and workspaces\n"
                          "Exec=%1 %u\n"
                          "Terminal=false\n"
                          "Categories=Utility;\n"
                          "MimeType=%2;\n"
                          "Actions=%3;\n")
               .arg(exec, mimeTypes().join(QLatin1Char(';')), actions.join(QLatin1Char(';'))) +
           actionGroups;
}

// "%1" stands twice, so the plugin's name and the bus service KRunner calls are the same text.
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

// DesktopId must be the file name of the installed desktop entry, since GNOME Shell takes the
// provider's name and icon from there.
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

// `report` may be null. A file that cannot be written makes the result false, but the remaining
// ones are still tried.
bool install(const QString& program, QStringList* report) {
    const auto say = [report](const QString& line) {
        if (report)
            report->append(line);
    };
    bool ok = true;
    const QDir home(dataHome());

    const QString entry = home.filePath(QStringLiteral("applications/") + entryName());
    QString error;
    if (const QString done = put(entry, entryText(program), &error); !done.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(entry, done));
    } else {
        say(QStringLiteral("%1: not written: %2").arg(entry, error));
        ok = false;
    }
    const QString older = home.filePath(QStringLiteral("applications/velmora.desktop"));
    if (isOlderEntry(older)) {
        // The outcome of the removal is only reported; it does not change the result.
        if (QFile::remove(older))
            say(QStringLiteral("%1: removed (replaced by %2)").arg(older, entryName()));
        else
            say(QStringLiteral("%1: could not be removed").arg(older));
    }

    // The setup file's type; the desktop reads it once `update-mime-database`
    // has run over "$XDG_DATA_HOME/mime" (scripts/run does).
    const QString mime = home.filePath(mimePackageRelativePath());
    if (const QString done = put(mime, mimePackageText(), &error); !done.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(mime, done));
    } else {
        say(QStringLiteral("%1: not written: %2").arg(mime, error));
        ok = false;
    }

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
    // The first folder that takes the file ends the search. With the default folders, a failure in
    // /usr/local/share leads on to /usr/share. "unchanged" counts as success, so a normal user's
    // run finds the file root installed earlier.
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(gnomeProviderRelativePath());
        if (const QString done = put(path, gnomeProviderText(), &error); !done.isEmpty()) {
            say(QStringLiteral("%1: %2").arg(path, done));
            return ok;
        }
    }
    // Not counted as a failure, as a normal user usually may not write there. The path named is in
    // the first system folder, or in /usr/local/share when the list is empty.
    say(QStringLiteral("GNOME Shell's search provider was not installed: it must be %1 (run "
                       "`velmora --install-desktop-files` once as root to put it there)")
            .arg(QDir(folders.value(0, QStringLiteral("/usr/local/share")))
                     .filePath(gnomeProviderRelativePath())));
    return ok;
}

} // namespace velmora::DesktopFiles
