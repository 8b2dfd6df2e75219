#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The files that make the desktop know velmora: its application entry
/// (links of the "velmora:" scheme, the ready-made shortcuts as the entry's
/// actions), KRunner's plugin file and GNOME Shell's search-provider file.
/// `scripts/run` installs them through `velmora --install-desktop-files`.
namespace velmora::DesktopFiles {

/// "com.zorvane.velmora.desktop", named after the app's bus name.
QString entryName();

/// Where the app's icon goes inside a data folder: the scalable size of the
/// "hicolor" theme, under the name the entry gives ("icons/hicolor/…").
QString iconRelativePath();

/// `list` (the text of a mimeapps.list) with `entry` first among the
/// "Default Applications" of each of `types` (the group made when missing),
/// the other handlers kept after it and every other line as it was; none
/// when `list` is not UTF-8 text.
std::optional<QByteArray> withDefaultHandler(const QByteArray& list, const QStringList& types,
                                             const QString& entry);

/// The MIME types the entry handles (it opens them through `program`): its
/// link scheme and the setup file.
QStringList mimeTypes();

/// "application/x-velmora-setup": setup files ("*.velmora").
QString setupMimeType();
/// The shared-mime-info package declaring the setup file's type.
QString mimePackageText();
/// Where that package goes inside a data folder ("mime/packages/…").
QString mimePackageRelativePath();

/// The application entry for `program`: visible, opening its links and
/// files, with one action per ready-made shortcut that needs no workspace;
/// each action runs its link through `program`.
QString entryText(const QString& program);

/// KRunner's plugin file: runs the app's "org.kde.krunner1" object.
QString krunnerPluginText();

/// GNOME Shell's search-provider file for the app's entry and object.
QString gnomeProviderText();

/// Where GNOME Shell's provider file goes inside a system data folder.
QString gnomeProviderRelativePath();

/// Writes the app's icon into "$XDG_DATA_HOME/icons/hicolor", the entry
/// into "$XDG_DATA_HOME/applications" (removing the older "velmora.desktop"
/// this app wrote there) and runs `update-desktop-database` on that folder,
/// writes the setup file's type into "$XDG_DATA_HOME/mime/packages" and runs
/// `update-mime-database` on "$XDG_DATA_HOME/mime", makes the entry the
/// default handler of its types in "$XDG_CONFIG_HOME/mimeapps.list" (a
/// linked file is left alone), writes KRunner's plugin into
/// "$XDG_DATA_HOME/krunner/dbusplugins", and GNOME Shell's provider file into
/// the first folder of $XDG_DATA_DIRS that can take it (GNOME Shell reads
/// only those). Files already as they should be are left alone; a tool that
/// is not installed is skipped. Each line of `report` says what was done or
/// what could not be done and why, and, for the provider file, where it must
/// go when no folder could take it. False when one of the user's files could
/// not be written (or the mimeapps.list read).
[[nodiscard]] bool install(const QString& program, QStringList* report);

} // namespace velmora::DesktopFiles
