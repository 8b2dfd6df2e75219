// The app model's layout imports (the system's former Launchpad, other
// launchers, their backup files) and the setup file that carries the grid
// and every workspace between computers.

#include "app/AppModel.h"
#include "app/QuitDeadline.h"
#include "app/Surfaces.h"

#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/DeliverLater.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/Localized.h"
#include "core/base/WorkerPool.h"
#include "core/base/WriteFailures.h"
#include "core/grid/AppDiscovery.h"
#include "core/grid/SetupEnvelope.h"
#include "core/host/BundleReader.h"
#include "core/host/DesktopApps.h"
#include "core/host/SystemLocations.h"
#include "core/host/VelmoraPaths.h"
#include "core/import/LaunchpadImporter.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace velmora {

namespace {

const QString kImportSymbol = QStringLiteral("square.and.arrow.down");

QString importedToast(const Layout& layout, const QString& from) {
    return Localized::format(QStringLiteral("Imported %@ and %@ from %@"),
                             {Localized::plural("%n app", "%n apps", layout.appCount()),
                              Localized::plural("%n folder", "%n folders", layout.folderCount()),
                              from});
}

QString launcherFailureTitle(const QString& name) {
    return Localized::format(QStringLiteral("Couldn't import from %@"), {name});
}

QString launcherFailureText(const QString& name) {
    return Localized::format(
        QStringLiteral("velmora found %@'s folder but no layout it could read. If %@ can "
                       "export or back up its layout, choose that file with “Import a backup "
                       "file…”."),
        {name, name});
}

/// Adoptions asked for while one ran, by model, in order (main thread).
QHash<const AppModel*, QList<std::function<void()>>>& adoptionsWaiting() {
    static QHash<const AppModel*, QList<std::function<void()>>> waiting;
    return waiting;
}

/// The folders of `edited` take the ids of equal folders (title and apps) of
/// `current`, so importing the same layout again gives an equal board.
void keepFolderIDs(Board& edited, const Board& current) {
    QSet<QUuid> used;
    for (Tile& tile : edited.tiles) {
        Folder* folder = tile.asFolder();
        if (!folder)
            continue;
        for (const Tile& old : current.tiles) {
            const Folder* match = old.asFolder();
            if (match && !used.contains(match->id) && match->title == folder->title &&
                match->apps == folder->apps) {
                folder->id = match->id;
                used.insert(match->id);
                break;
            }
        }
    }
}

} // namespace

void AppModel::failAlert(const QString& message, const QString& informative) {
    hideLauncher();
    Platform::get<AppActivation>().activate();
    Platform::get<Dialogs>().alert(message, informative);
}

// ----- The board step --------------------------------------------------------------

std::optional<Board> AppModel::boardFromLayout(const Layout& layout) const {
    const Board fresh(layout);
    const QStringList installed = AppDiscovery::snapshot(scanRoots(), Platform::get<BundleReader>(),
                                                         Platform::find<DesktopApps>().get())
                                      .bundleIDs();
    const QSet<QString> present(installed.cbegin(), installed.cend());
    const QStringList imported = fresh.allApps();
    if (std::none_of(imported.cbegin(), imported.cend(),
                     [&](const QString& id) { return present.contains(id); }))
        return std::nullopt;
    Board edited;
    edited.tiles = fresh.tiles;
    edited.hidden = grid_->board().hidden;
    edited.renames = grid_->board().renames;
    // Custom pictures go: the imported arrangement is taken as it stands.
    edited.reconcile(installed);
    keepFolderIDs(edited, grid_->board());
    return edited;
}

AppModel::ImportOutcome AppModel::takeLayout(const Layout& layout, const QString& reason,
                                             const QString& title, const QString& text) {
    const std::optional<Board> edited = boardFromLayout(layout);
    // A layout of nothing installed here would replace the grid by every app
    // in name order: the grid stays and the import counts as failed.
    if (!edited) {
        failAlert(title, text);
        return {};
    }
    if (*edited == grid_->board())
        return {true, false};
    setBoard(*edited);
    // A failed save has shown its own toast, which the success must not hide.
    return {grid_->writeBoard(reason), true};
}

// ----- Import actions ----------------------------------------------------------------

bool AppModel::importLaunchpad() {
    const QString noLayoutTitle =
        Localized::text(QStringLiteral("No Launchpad layout on this computer"));
    const QString noLayoutText = Localized::text(QStringLiteral(
        "This desktop has no Launchpad, and this computer has no saved Launchpad layout to "
        "import. To bring in another launcher's layout, choose its backup or export with "
        "“Import a backup file…”."));
    const QString unreadableTitle =
        Localized::text(QStringLiteral("Couldn't read the Launchpad layout"));
    const std::optional<QString> database = LaunchpadImporter::defaultDatabaseURL();
    if (!database) {
        failAlert(noLayoutTitle, noLayoutText);
        return false;
    }
    LaunchpadImporter::ImportError error;
    const std::optional<Layout> layout = LaunchpadImporter::importLayout(*database, &error);
    if (!layout) {
        if (std::holds_alternative<LaunchpadImporter::ImportError::NotFound>(error.value)) {
            failAlert(noLayoutTitle, noLayoutText);
        } else if (const auto* unreadable =
                       std::get_if<LaunchpadImporter::ImportError::Unreadable>(&error.value)) {
            failAlert(unreadableTitle, QStringLiteral("unreadable(\"%1\")").arg(unreadable->text));
        } else {
            failAlert(unreadableTitle, QStringLiteral("noRoot"));
        }
        return false;
    }
    const ImportOutcome outcome = takeLayout(
        *layout, Localized::text(QStringLiteral("Imported Launchpad")), unreadableTitle,
        Localized::text(QStringLiteral("None of its apps is installed on this computer.")));
    if (outcome.applied)
        Surfaces::installed().showToast(importedToast(*layout, QStringLiteral("Launchpad")),
                                        kImportSymbol, 1.8);
    return outcome.changed;
}

bool AppModel::importFrom(RivalImport::Source source) {
    const QString name = RivalImport::rawValue(source);
    const std::optional<Layout> layout =
        RivalImport::importLayout(source, Platform::get<SystemLocations>().home());
    if (!layout) {
        failAlert(launcherFailureTitle(name), launcherFailureText(name));
        return false;
    }
    return applyImported(*layout, name);
}

bool AppModel::importRivalFile() {
    Platform::get<AppActivation>().activate();
    const std::optional<QString> path = Platform::get<Dialogs>().chooseFile(
        Localized::text(QStringLiteral("Choose a layout backup or export from another launcher")),
        {Dialogs::FileKind::json, Dialogs::FileKind::propertyList, Dialogs::FileKind::any});
    if (!path || path->isEmpty())
        return false;
    const QString title = Localized::text(QStringLiteral("No layout found in that file"));
    const QString text = Localized::text(
        QStringLiteral("velmora reads JSON and property list backups that list apps by path or "
                       "bundle ID, and LaunchNext's Data.store."));
    const QFileInfo file(*path);
    const std::optional<Layout> layout = file.suffix() == QLatin1String("store")
                                             ? RivalImport::launchNext(*path)
                                             : RivalImport::importFile(*path);
    if (!layout) {
        failAlert(title, text);
        return false;
    }
    const QString name = file.fileName();
    const ImportOutcome outcome = takeLayout(
        *layout, Localized::format(QStringLiteral("Imported from %@"), {name}), title, text);
    if (outcome.applied)
        Surfaces::installed().showToast(importedToast(*layout, name), kImportSymbol, 1.8);
    return outcome.changed;
}

bool AppModel::applyImported(const Layout& layout, const QString& from) {
    const ImportOutcome outcome =
        takeLayout(layout, Localized::format(QStringLiteral("Imported from %@"), {from}),
                   launcherFailureTitle(from), launcherFailureText(from));
    if (outcome.applied)
        Surfaces::installed().showToast(importedToast(layout, from), kImportSymbol, 1.8);
    return outcome.changed;
}

// ----- Setup files -------------------------------------------------------------------

QString AppModel::setupFileName(const QDateTime& now) {
    return QStringLiteral("velmora setup ") + now.toUTC().date().toString(Qt::ISODate) +
           QStringLiteral(".velmora");
}

void AppModel::exportSetup() {
    Platform::get<AppActivation>().activate();
    const std::optional<QString> path = Platform::get<Dialogs>().chooseSaveFile(
        setupFileName(Clock::current().now()), {Dialogs::FileKind::setup});
    if (!path || path->isEmpty())
        return;
    QString error;
    const std::optional<QByteArray> data =
        BoardStore::encoder(BoardStore::Backup(grid_->board(), workspaces()).toJson());
    if (!data)
        error = Localized::text(QStringLiteral("The setup could not be encoded."));
    // Written beside the target and moved into place: a failure leaves the
    // file that was there as it was.
    if (!data || !FileIO::writeAtomically(*path, *data, &error)) {
        failAlert(Localized::text(QStringLiteral("Couldn't export")), error);
        return;
    }
    Surfaces::installed().showToast(Localized::text(QStringLiteral("Setup exported")),
                                    QStringLiteral("square.and.arrow.up"), 1.8);
}

bool AppModel::importSetupPanel() {
    Platform::get<AppActivation>().activate();
    const std::optional<QString> path = Platform::get<Dialogs>().chooseFile(
        QString(), {Dialogs::FileKind::setup, Dialogs::FileKind::json});
    if (!path || path->isEmpty())
        return false;
    return importSetup(*path, SetupOpened::here);
}

bool AppModel::importSetup(const QString& fromPath, SetupOpened opened) {
    const qint64 cap = Workspace::maxFileBytes();
    // A file larger than what velmora keeps is refused as such: its
    // workspaces could not be read back at the next start.
    if (const QFileInfo info(fromPath); FileIO::isRegularFile(fromPath) && info.size() > cap) {
        failAlert(Localized::text(QStringLiteral("Couldn't import the setup")),
                  Localized::format(QStringLiteral("It is larger than %@, more than velmora can "
                                                   "keep. Nothing was changed."),
                                    {FileIO::sizeText(cap)}));
        return false;
    }
    QString error;
    std::optional<BoardStore::Backup> backup;
    // The path may come from outside (a file opened in the file manager):
    // only a regular file within the cap is read, so a FIFO or a device
    // cannot stall the app.
    if (const auto data = FileIO::read(fromPath, cap, &error)) {
        if (const auto json = Json::parse(*data, &error)) {
            backup = BoardStore::Backup::fromJson(*json, &error);
            // The sync folder's setup file carries the same backup with the
            // computer that wrote it and when: it opens as a setup too.
            if (!backup)
                if (auto envelope = SetupEnvelope::fromJson(*json))
                    backup = std::move(envelope->backup);
        }
    }
    if (!backup) {
        failAlert(Localized::text(QStringLiteral("That isn't a velmora setup file")), error);
        return false;
    }
    if (opened == SetupOpened::fromOutside) {
        // Nobody pressed an import button: the replacement is confirmed first.
        hideLauncher();
        Platform::get<AppActivation>().activate();
        const std::optional<int> answer = Platform::get<Dialogs>().choose(
            Localized::format(QStringLiteral("Replace your grid and workspaces with “%@”?"),
                              {QFileInfo(fromPath).fileName()}),
            Localized::text(QStringLiteral("The grid and the workspaces you have now are kept "
                                           "in their histories.")),
            {Localized::text(QStringLiteral("Replace")),
             Localized::text(QStringLiteral("Cancel"))});
        if (answer != 0)
            return false;
    }
    // Encoded, backed up and written on the model's writer, as a pull is: a
    // setup of megabytes would hold the main thread for long. What became of
    // it is said once it is in place.
    adoptSetupLater(*backup, Localized::text(QStringLiteral("Imported setup")),
                    [this](const Adoption& adoption) {
                        switch (adoption.outcome) {
                        case Adoption::Outcome::tooLarge:
                        case Adoption::Outcome::notKept:
                            failAlert(Localized::text(QStringLiteral("Couldn't import the setup")),
                                      adoption.why);
                            break;
                        case Adoption::Outcome::unsaved:
                            // The workspaces are in use, but would be gone
                            // after a restart: said instead of the success.
                            Surfaces::installed().showToast(
                                Localized::format(QStringLiteral("Couldn't save workspaces: %@"),
                                                  {adoption.why}),
                                QStringLiteral("exclamationmark.triangle"), 3.0);
                            break;
                        case Adoption::Outcome::adopted:
                            Surfaces::installed().showToast(
                                Localized::text(QStringLiteral("Setup imported")), kImportSymbol,
                                1.8);
                            break;
                        }
                    });
    return true;
}

struct AppModel::AdoptionJob {
    BoardStore::Backup setup;
    QString reason;
    QDateTime at;
    bool persist = true;
    /// The grid as it is when the adoption starts, and its store.
    Board board;
    BoardStore store;
    /// The workspaces as they are when the adoption starts, and their files.
    WorkspaceLibrary::Replacement workspaces;
};

AppModel::AdoptionJob AppModel::adoptionJob(const BoardStore::Backup& backup,
                                            const QString& reason) const {
    // Board saves still on their writer land before the adoption's.
    grid_->flushSaves();
    return {backup,         reason,         Clock::current().now(),          persist_,
            grid_->board(), grid_->store(), workspaceLibrary_->replacement()};
}

AppModel::Adoption AppModel::writeAdoption(const AdoptionJob& job) {
    using Outcome = Adoption::Outcome;
    // What could not be read back at the next start is not taken in.
    const auto encoded = Workspace::encodeFile(job.setup.workspaces);
    if (encoded && encoded->size() > Workspace::maxFileBytes())
        return {Outcome::tooLarge,
                Localized::format(QStringLiteral("Its workspaces take more than %@, more than "
                                                 "velmora can keep. Nothing was changed."),
                                  {FileIO::sizeText(Workspace::maxFileBytes())})};
    if (!job.persist)
        return {};
    // Everything is replaced: what is there now is kept in the histories
    // first, and nothing is replaced when it cannot be.
    QString error;
    if (!job.workspaces.backUp(job.reason, job.at, &error))
        return {Outcome::notKept,
                Localized::format(QStringLiteral("The workspaces you have now could not be kept in "
                                                 "their history (%@), so nothing was replaced."),
                                  {WriteFailures::clause(error)})};
    // The new workspaces are written whole beside their file, the long part;
    // the grid's save (small) and one rename then put both in place while no
    // quit may end the process.
    QString unsaved;
    const bool staged =
        encoded
            ? job.workspaces.stage(*encoded, &unsaved)
            : (unsaved = QStringLiteral("The workspaces hold a number that is not finite."), false);
    const auto held = QuitDeadline::holdOff();
    if (job.setup.board != job.board &&
        !Grid::writeBoardTo(job.store, job.setup.board, job.reason, job.at, &error)) {
        if (staged)
            job.workspaces.drop();
        return {Outcome::notKept,
                Localized::format(QStringLiteral("The grid could not be saved with the one you "
                                                 "have now in its history (%@), so nothing was "
                                                 "replaced."),
                                  {WriteFailures::clause(error)})};
    }
    if (!staged || !job.workspaces.putInPlace(&unsaved))
        return {Outcome::unsaved, unsaved};
    return {};
}

AppModel::Adoption AppModel::finishAdoption(const AdoptionJob& job, const Adoption& written) {
    using Outcome = Adoption::Outcome;
    WorkspaceLibrary& library = *workspaceLibrary_;
    if (written.outcome == Outcome::tooLarge || written.outcome == Outcome::notKept) {
        // Edits held back while the adoption ran are saved as usual.
        library.saveHeldEditsSoon();
        return written;
    }
    // Edits made meanwhile wrote their own files: the adopted ones are
    // written again over them.
    const bool boardEdited = grid_->board() != job.board;
    const bool workspacesEdited = library.workspaces() != job.workspaces.current;
    if (job.setup.board != grid_->board()) {
        grid_->setBoard(job.setup.board);
        if (job.persist && job.setup.board != job.board)
            grid_->announceSaved(job.reason);
    }
    if (boardEdited)
        grid_->saveBoard(std::nullopt);
    grid_->reconcile(std::nullopt);
    // The file holds the adopted workspaces unless an edit wrote its own over
    // them, or they could not be put in place (told by `written`).
    const bool inPlace = !workspacesEdited || written.outcome != Outcome::adopted;
    if (QString error; !library.replaceAll(job.setup.workspaces, &error, inPlace))
        return {Outcome::unsaved, error};
    return written;
}

AppModel::Adoption AppModel::adoptSetup(const BoardStore::Backup& backup, const QString& reason) {
    const AdoptionJob job = adoptionJob(backup, reason);
    return finishAdoption(job, writeAdoption(job));
}

void AppModel::adoptSetupLater(const BoardStore::Backup& backup, const QString& reason,
                               std::function<void(const Adoption&)> done) {
    if (adopting_) {
        // One at a time: the next one backs up what the one before put in
        // place, not what it replaced.
        QList<std::function<void()>>& waiting = adoptionsWaiting()[this];
        if (waiting.isEmpty())
            connect(this, &QObject::destroyed, [this] { adoptionsWaiting().remove(this); });
        waiting.append([this, backup, reason, done = std::move(done)] {
            adoptSetupLater(backup, reason, done);
        });
        return;
    }
    adopting_ = true;
    auto job = std::make_shared<const AdoptionJob>(adoptionJob(backup, reason));
    Later::deliver(QtConcurrent::run(static_cast<QThreadPool*>(adoptionWriter_.get()),
                                     [job] { return writeAdoption(*job); }),
                   this, [this, job, done = std::move(done)](const Adoption& written) {
                       adopting_ = false;
                       const Adoption adoption = finishAdoption(*job, written);
                       if (done)
                           done(adoption);
                       if (adopting_)
                           return;
                       const auto waiting = adoptionsWaiting().find(this);
                       if (waiting != adoptionsWaiting().end() && !waiting->isEmpty())
                           waiting->takeFirst()();
                   });
}

} // namespace velmora
