// Saved layouts and the pictures the user chooses for
// tiles and folders.

#include "app/Grid.h"

#include "app/AppCatalog.h"
#include "app/Navigation.h"
#include "app/Surfaces.h"
#include "core/base/FileIO.h"
#include "core/base/InputLimits.h"
#include "core/base/Localized.h"
#include "core/base/StoreError.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "core/grid/SavedLayouts.h"
#include "core/host/VelmoraPaths.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace velmora {

namespace {

QString quoted(const QString& name) {
    return QChar(0x201C) + name + QChar(0x201D);
}

SavedLayouts savedLayouts() {
    return SavedLayouts(QDir(VelmoraPaths::support()).filePath(QStringLiteral("SavedLayouts")));
}

QString iconsFolder() {
    return QDir(VelmoraPaths::support()).filePath(QStringLiteral("Icons"));
}

/// The first `count` characters of a fresh upper-case UUID text.
QString freshTag(int count) {
    return uuidText(QUuid::createUuid()).left(count);
}

QString withExtension(const QString& base, const QString& extension) {
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}

/// Largest picture copied in as a custom icon or folder cover.
constexpr qint64 kMaxPictureBytes = 16LL * 1024 * 1024;

/// Copies `file` into "Icons" under `fileName`; the copy's path, or none.
/// Only a regular file within the cap is copied: the chosen path may name a
/// FIFO or a device, which a plain copy would wait on or copy without end.
std::optional<QString> copyIntoIcons(const QString& file, const QString& fileName) {
    const QString target = QDir(iconsFolder()).filePath(fileName);
    if (QFileInfo::exists(target))
        return std::nullopt;
    const auto bytes = FileIO::read(file, kMaxPictureBytes);
    if (!bytes || !FileIO::writeAtomically(target, *bytes))
        return std::nullopt;
    return target;
}

/// Keeps the launcher open while a file panel has the focus, and lets it
/// close again on every way out.
class KeepLauncherOpen {
public:
    KeepLauncherOpen() { Surfaces::installed().keepLauncherOpen(true); }
    ~KeepLauncherOpen() { Surfaces::installed().keepLauncherOpen(false); }
};

} // namespace

void Grid::saveLayout(const QString& as) {
    const QString name = Text::trimmedSpaces(as);
    if (name.isEmpty())
        return;
    try {
        savedLayouts().save(board_, name);
    } catch (const StoreError& error) {
        Navigation::of(model_).hideLauncher();
        Platform::get<AppActivation>().activate();
        Platform::get<Dialogs>().alert(Localized::text(QStringLiteral("Couldn't save the layout")),
                                       error.message());
        return;
    }
    emit savedLayoutsChanged();
    Surfaces::installed().showToast(
        Localized::format(QStringLiteral("Saved layout %@"), {quoted(name)}),
        QStringLiteral("square.and.arrow.down"), 1.8);
}

void Grid::loadSavedLayout(const QString& name) {
    const auto saved = savedLayouts().load(name);
    if (!saved) {
        // The name may come from a link: echoed cut short.
        Surfaces::installed().showToast(Localized::format(QStringLiteral("No saved layout %@"),
                                                          {quoted(InputLimits::shortened(name))}),
                                        QStringLiteral("questionmark.circle"), 1.8);
        return;
    }
    commit(*saved, Localized::format(QStringLiteral("Switched to layout %@"), {name}));
    reconcile(std::nullopt);
    Surfaces::installed().showToast(Localized::format(QStringLiteral("Layout %@"), {quoted(name)}),
                                    QStringLiteral("square.grid.3x3"), 1.8);
}

QString Grid::iconFileName(const QString& bundleID, const QString& extension) {
    // The bundle ID comes from any app's Info.plist: keep only characters
    // that cannot lead out of the folder or make a strange name.
    QString safe;
    for (const QChar c : bundleID)
        if (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-'))
            safe += c;
    return withExtension(safe + QLatin1Char('-') + freshTag(6), extension);
}

void Grid::chooseIcon(const QString& forBundleID) {
    KeepLauncherOpen keepOpen;
    const QString message =
        Localized::format(QStringLiteral("Choose a picture for %@. Only velmora shows it; the app "
                                         "itself is not changed."),
                          {AppCatalog::of(model_).name(forBundleID)});
    const auto file = Platform::get<Dialogs>().chooseFile(
        message, {Dialogs::FileKind::image, Dialogs::FileKind::icon});
    if (!file)
        return;
    const auto copy = copyIntoIcons(*file, iconFileName(forBundleID, QFileInfo(*file).suffix()));
    if (!copy)
        return;
    Board edited = board_;
    edited.icons.insert(forBundleID, *copy);
    commit(edited, Localized::format(QStringLiteral("Icon for %@"),
                                     {AppCatalog::of(model_).name(forBundleID)}));
    // The icons are read again from the board's icon table as it is now.
    Surfaces::installed().reloadIcons();
}

void Grid::resetIcon(const QString& forBundleID) {
    Board edited = board_;
    edited.icons.remove(forBundleID);
    commit(edited, Localized::format(QStringLiteral("Reset icon for %@"),
                                     {AppCatalog::of(model_).name(forBundleID)}));
    Surfaces::installed().reloadIcons();
}

void Grid::chooseCover(const QUuid& forFolder) {
    KeepLauncherOpen keepOpen;
    const auto file = Platform::get<Dialogs>().chooseFile(QString(), {Dialogs::FileKind::image});
    if (!file)
        return;
    const QString fileName = withExtension(QStringLiteral("folder-") + uuidText(forFolder).left(8) +
                                               QLatin1Char('-') + freshTag(4),
                                           QFileInfo(*file).suffix());
    const auto copy = copyIntoIcons(*file, fileName);
    if (!copy)
        return;
    Board edited = board_;
    edited.updateFolder(forFolder, [&](Folder& folder) { folder.cover = *copy; });
    commit(edited, Localized::text(QStringLiteral("Folder cover")));
}

} // namespace velmora
