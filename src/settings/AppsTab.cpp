/*
 * Fills a settings form with lists of hidden, renamed and unused apps, app updates and extra
 * folders. The constructor builds the fixed parts, and one `show...` method per list clears its
 * rows and draws them again from the current state. Button handlers don't edit the rows: they
 * change the grid, the preferences or the update check, and the signals connected in the
 * constructor bring the redraw. The unused apps are the exception, being looked up only on request
 * by `loadUnused` and kept in `unused_`.
 */
#include "settings/AppsTab.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/grid/LastUsed.h"
#include "core/import/Leftovers.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/ProcessRunner.h"
#include "settings/SettingsLists.h"
#include "system/AppUpdateCheck.h"
#include "ui/Appearance.h"
#include "ui/Toast.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

/// The bundle IDs in plain string order.
QStringList sortedIDs(QStringList ids) {
    // A fixed order keeps rows from changing places when a list is rebuilt.
    std::sort(ids.begin(), ids.end());
    return ids;
}

/// The installed name of the app, or its bundle ID when it is not installed.
QString installedName(const AppCatalog& catalog, const QString& id) {
    // The fallback matters for hidden or renamed apps that have since been uninstalled: the board
    // can still name them when the catalogue does not.
    const auto it = catalog.apps().constFind(id);
    return it != catalog.apps().constEnd() ? it->name : id;
}

/// A path on one line, shortened in the middle when it does not fit.
class PathLabel : public QLabel {
public:
    // Keeps the whole path in `path_` and the tooltip, as the visible text may be a shortened form
    // of it.
    explicit PathLabel(QString path) : path_(std::move(path)) {
        setTextFormat(Qt::PlainText);
        setToolTip(path_);
        setMinimumWidth(80);
        // With the horizontal size hint ignored, a long path cannot widen the form; the label
        // takes the width its row leaves, down to the minimum of 80.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(path_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        // Shortened from `path_`, not from the text on show, so that the full path comes back when
        // the label grows.
        setText(fontMetrics().elidedText(path_, Qt::ElideMiddle, width()));
        QLabel::resizeEvent(event);
    }

private:
    QString path_;
};

} // namespace

// All widgets have to exist before the first `show...` calls near the end: `showUpdates` uses
// `check_`, `status_` and `packagesNote_`, and `showFolders` uses `count_`.
AppsTab::AppsTab(Settings& settings, AppCatalog& catalog, Grid& grid, Navigation& navigation,
                 QWidget* parent)
    : SettingsForm(settings, parent), hidden_(new RowList), renamed_(new RowList),
      unusedRows_(new RowList), updateRows_(new RowList), folders_(new RowList), catalog_(catalog),
      grid_(grid), navigation_(navigation), updates_(new AppUpdateCheck(catalog, this)) {
    FormSection* hidden = section(localized("Hidden apps"));
    hidden->addRow(hidden_);
    FormSection* renamed = section(localized("Renamed apps"));
    renamed->addRow(renamed_);

    FormSection* unused = section(localized("Not opened in 90 days"));
    caption(unused, localized("This computer keeps no record of when apps were last opened: only "
                              "the openings velmora saw itself count."));
    unused->addRow(unusedRows_);

    FormSection* updates = section(localized("App updates"));
    QString about = localized("Looks for newer versions of your apps. Apps with their own updater "
                              "are checked against their update feed, apps installed as packages "
                              "through your desktop's package service.");
    // Homebrew is mentioned only where a `brew` program is found. This is looked up once, while
    // the tab is built.
    const auto runner = Platform::find<ProcessRunner>();
    if (runner && runner->find(QStringLiteral("brew")))
        about = localized("Looks for newer versions of your apps. Apps with their own updater "
                          "are checked against their update feed, apps installed as packages "
                          "through your desktop's package service; Homebrew apps with `brew "
                          "outdated`.");
    caption(updates, about);
    check_ = button(localized("Check for app updates"), QStringLiteral("checkUpdates"));
    // Starts empty; `showUpdates` sets its text and decides whether it is seen.
    status_ = RowList::text(QString(), true);
    status_->setObjectName(QStringLiteral("updateStatus"));
    auto* checkRow = new QWidget;
    auto* checkLayout = new QHBoxLayout(checkRow);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    checkLayout->setSpacing(10);
    checkLayout->addWidget(check_);
    checkLayout->addWidget(status_);
    checkLayout->addStretch(1);
    updates->addRow(checkRow);
    updates->addRow(updateRows_);
    updateRows_->hideWhenEmpty();
    packagesNote_ = caption(updates, localized("Your desktop's package service (PackageKit) isn't "
                                               "running, so apps installed as packages were "
                                               "left out."));
    packagesNote_->setObjectName(QStringLiteral("packagesNote"));
    connect(check_, &QPushButton::clicked, this, [this] { updates_->start(); });
    connect(updates_, &AppUpdateCheck::changed, this, &AppsTab::showUpdates);

    FormSection* folders = section(localized("Extra folders to look for apps"));
    // The folders and the button in one row: no line above the button
    // while there are no folders.
    QPushButton* add = button(localized("Add folder…"), QStringLiteral("addFolder"));
    connect(add, &QPushButton::clicked, this, &AppsTab::addFolder);
    auto* folderRows = new QWidget;
    auto* folderLayout = new QVBoxLayout(folderRows);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(8);
    folderLayout->addWidget(folders_);
    folderLayout->addWidget(add, 0, Qt::AlignLeft);
    folders->addRow(folderRows);
    // Left empty here, because `showFolders` writes the number of apps into it.
    count_ = caption(folders, QString());
    finish();

    showHidden();
    showRenamed();
    showUnused();
    showUpdates();
    showFolders();
    // Hiding and renaming are both kept on the board, so one signal serves both lists.
    connect(&grid, &Grid::boardChanged, this, [this] {
        showHidden();
        showRenamed();
    });
    // The first two lists show installed names, and the caption under the folders shows the number
    // of apps, so all three depend on the catalogue.
    connect(&catalog, &AppCatalog::appsChanged, this, [this] {
        showHidden();
        showRenamed();
        showFolders();
    });
    // `shown` remembers the folders last drawn, starting with those `showFolders` has just used. A
    // change to any other preference therefore leaves the rows alone. It is a shared pointer so
    // that the lambda can update the list without being mutable, and copies of the lambda share
    // it.
    bind([this, shown = std::make_shared<QStringList>(settings.prefs().extraFolders)](
             const Prefs& prefs) {
        if (prefs.extraFolders != *shown) {
            *shown = prefs.extraFolders;
            showFolders();
        }
    });
}

// Draws one row per hidden app, or a hint on how to hide one. "Show" only tells the grid; the row
// goes when `boardChanged` leads back here.
void AppsTab::showHidden() {
    hidden_->clear();
    const Board& board = grid_.board();
    if (board.hidden.isEmpty()) {
        hidden_->addNotice(
            localized("No hidden apps. Right-click an app in velmora and choose Hide."));
        return;
    }
    for (const QString& id : sortedIDs(QStringList(board.hidden.cbegin(), board.hidden.cend()))) {
        QHBoxLayout* row = hidden_->addRow(QStringLiteral("hiddenApp"));
        row->addWidget(new AppIconView(id));
        row->addWidget(RowList::text(installedName(catalog_, id)), 1);
        QPushButton* show = RowList::button(localized("Show"), [this, id] { grid_.unhide(id); });
        show->setObjectName(QStringLiteral("showButton"));
        row->addWidget(show);
    }
}

// Each row reads "installed name → chosen name". For an app that is no longer installed, the left
// side is its bundle ID.
void AppsTab::showRenamed() {
    renamed_->clear();
    const Board& board = grid_.board();
    if (board.renames.isEmpty()) {
        renamed_->addNotice(localized("None"));
        return;
    }
    for (const QString& id : sortedIDs(board.renames.keys())) {
        QHBoxLayout* row = renamed_->addRow(QStringLiteral("renamedApp"));
        row->addWidget(
            RowList::text(Localized::format(
                QStringLiteral("%@ → %@"), {installedName(catalog_, id), board.renames.value(id)})),
            1);
        QPushButton* reset =
            RowList::button(localized("Reset"), [this, id] { grid_.rename(id, QString()); });
        reset->setObjectName(QStringLiteral("resetButton"));
        row->addWidget(reset);
    }
}

// Takes a snapshot: `unused_` holds copies of the apps with their dates, and later changes to the
// grid or catalogue don't recompute it.
void AppsTab::loadUnused() {
    const std::vector<InstalledApp> apps(catalog_.apps().cbegin(), catalog_.apps().cend());
    const QHash<QString, QDateTime> seen =
        LastUsed::seenOpenings(catalog_.usage(), catalog_.launchLog());
    // `LastUsed` asks by path while `seen` is keyed by bundle ID, so this map leads from one to
    // the other.
    QHash<QString, QString> idByPath;
    for (const InstalledApp& app : apps)
        idByPath.insert(app.url, app.bundleID);
    // The later of what velmora saw and what the platform records.
    const LastUsed::Lookup lookup = [&](const QString& path) -> std::optional<QDateTime> {
        // If the platform says 1 March and velmora saw an opening on 5 April, the result is 5
        // April. With only one of the two dates that one is used, and with neither the result is
        // empty. The lambda refers to local variables, so it must not outlive this function.
        std::optional<QDateTime> date = LastUsed::date(path);
        const auto it = seen.constFind(idByPath.value(path));
        if (it != seen.constEnd() && (!date || *date < *it))
            date = *it;
        return date;
    };
    unused_ = LastUsed::unused(apps, kUnusedDays, Clock::current().now(), lookup);
    // Has to be set before the redraw, which would otherwise show the find button again.
    loadedUnused_ = true;
    showUnused();
}

// Has three states: the find button before any search, a notice when the search found nothing, and
// otherwise a row per app.
void AppsTab::showUnused() {
    unusedRows_->clear();
    // A flag of its own is needed because an empty `unused_` could mean either "not searched yet"
    // or "nothing found".
    if (!loadedUnused_) {
        QHBoxLayout* row = unusedRows_->addRow();
        QPushButton* find =
            RowList::button(localized("Find apps I don't use"), [this] { loadUnused(); });
        find->setObjectName(QStringLiteral("findUnused"));
        row->addWidget(find);
        row->addStretch(1);
        return;
    }
    if (unused_.empty()) {
        unusedRows_->addNotice(localized("Every app was opened in the last 90 days."));
        return;
    }
    const QTimeZone zone = Clock::current().timeZone();
    // The date is optional. An app without one is listed too, with a text saying there is no
    // record instead of a date.
    for (const auto& [app, date] : unused_) {
        const QString id = app.bundleID;
        QHBoxLayout* row = unusedRows_->addRow(QStringLiteral("unusedApp"));
        row->addWidget(new AppIconView(id));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(RowList::text(app.name));
        QLabel* when = RowList::text(date ? Localized::format(QStringLiteral("Last opened %@"),
                                                              {Dates::abbreviatedDate(*date, zone)})
                                          : localized("No record of it being opened"),
                                     true);
        when->setFont(Appearance::captionFont(when->font()));
        texts->addWidget(when);
        row->addLayout(texts, 1);
        QPushButton* hide = RowList::button(localized("Hide"), [this, id] { grid_.hide({id}); });
        hide->setObjectName(QStringLiteral("hideButton"));
        row->addWidget(hide);
        // Offered as on the grid: for an app still installed that may be
        // removed.
        const auto installed = catalog_.apps().constFind(id);
        if (installed != catalog_.apps().constEnd() && Leftovers::canUninstall(*installed)) {
            QPushButton* uninstall = RowList::button(localized("Uninstall…"),
                                                     [this, id] { navigation_.openUninstall(id); });
            uninstall->setObjectName(QStringLiteral("uninstallButton"));
            row->addWidget(uninstall);
        }
    }
}

// Runs once at construction and then on every `changed` signal of the check, so it has to give a
// correct picture before, during and after a check.
void AppsTab::showUpdates() {
    const AppUpdateCheck& check = *updates_;
    check_->setText(check.checking() ? localized("Checking…") : localized("Check for app updates"));
    check_->setEnabled(!check.checking());
    // Hidden until a check has been made; the text set next would otherwise claim that everything
    // is up to date before anyone looked.
    status_->setVisible(check.checked());
    status_->setText(check.found().empty() ? localized("Everything is up to date.")
                                           : Localized::plural("%n update", "%n updates",
                                                               qint64(check.found().size())));
    // The label's parent is shown or hidden, not just the label, so that the widget around the
    // caption goes with it.
    packagesNote_->parentWidget()->setVisible(
        check.checked() && check.packages() == AppUpdateCheck::Packages::unavailable);
    if (check.checking())
        return; // the last rows stay until the new ones are in
    updateRows_->clear();
    for (const AppUpdateCheck::Row& found : check.found()) {
        QHBoxLayout* row = updateRows_->addRow(QStringLiteral("updateRow"));
        row->addWidget(new AppIconView(found.id));
        row->addWidget(RowList::text(found.name));
        QLabel* versions =
            RowList::text(found.have + QStringLiteral(" → ") + found.newVersion, true);
        // Version numbers use the system's fixed-width font, at the pixel size of a caption.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(Appearance::captionFont(versions->font()).pixelSize());
        versions->setFont(mono);
        row->addWidget(versions, 1);
        // Copied because the handlers run later, when `found`, a reference into the check's list,
        // may no longer be valid.
        const QString id = found.id;
        // The order of the branches decides which single button a row gets. A package with both a
        // software centre and an update ID gets the software centre's button; one with neither
        // gets no button at all.
        if (found.via == AppUpdateCheck::Via::homebrew) {
            QPushButton* copy = RowList::button(localized("Copy brew command"), [id] {
                // Only puts the command on the clipboard; nothing is run from here.
                Platform::get<Clipboard>().setText(AppUpdateCheck::brewCommand(id));
                Toast::show(localized("Copied: paste it in a terminal"), QStringLiteral("terminal"),
                            1.8);
            });
            copy->setObjectName(QStringLiteral("copyBrew"));
            row->addWidget(copy);
        } else if (found.via == AppUpdateCheck::Via::feed) {
            QPushButton* open =
                RowList::button(localized("Open app"), [this, id] { catalog_.launch(id); });
            open->setObjectName(QStringLiteral("openApp"));
            row->addWidget(open);
        } else if (const auto centre = AppUpdateCheck::softwareCentre(found.package)) {
            // The desktop's own way: its software centre, at the package.
            QPushButton* show = RowList::button(centre->title, [centre = *centre] {
                // Looked up at the click. A missing runner and a program that fails to start end
                // in the same message.
                const auto runner = Platform::find<ProcessRunner>();
                if (!runner || !runner->startDetached(centre.program, centre.arguments))
                    Toast::show(localized("The software centre didn't start."),
                                QStringLiteral("exclamationmark.triangle"), 3.0);
            });
            show->setObjectName(QStringLiteral("softwareCentre"));
            row->addWidget(show);
        } else if (!found.updateID.isEmpty()) {
            // Without one, the package service installs it; it asks for the
            // user's authorization itself.
            const bool busy = check.updating(found.id);
            // The button is disabled while this row's update runs, so the same update cannot be
            // started twice from it. The handler keeps its own copy of the whole row, which
            // `update` needs.
            QPushButton* update =
                RowList::button(busy ? localized("Updating…") : localized("Update"),
                                [this, found] { updates_->update(found); });
            update->setObjectName(QStringLiteral("updatePackage"));
            update->setEnabled(!busy);
            row->addWidget(update);
        }
    }
}

// Redraws the folder rows and the caption with the app count. It runs when the folders change and
// also when the catalogue does.
void AppsTab::showFolders() {
    folders_->clear();
    for (const QString& path : settings().prefs().extraFolders) {
        QHBoxLayout* row = folders_->addRow(QStringLiteral("extraFolder"));
        row->addWidget(new PathLabel(path), 1);
        QPushButton* remove = RowList::button(localized("Remove"), [this, path] {
            // Reads the preference again at the click rather than reusing the list that was drawn,
            // so that folders added meanwhile are kept. `removeAll` also drops repeated entries of
            // the same path.
            QStringList folders = settings().prefs().extraFolders;
            folders.removeAll(path);
            write(&Prefs::extraFolders, folders);
        });
        remove->setObjectName(QStringLiteral("removeFolder"));
        row->addWidget(remove);
    }
    // A hidden list takes no space in the layout, so the add button moves up to the top of the
    // row.
    folders_->setVisible(folders_->count() > 0);
    // The number covers the whole catalogue, not just apps from the extra folders.
    count_->setText(Localized::format(
        QStringLiteral("velmora already looks in your desktop's application entries: yours in "
                       "~/.local/share/applications and the system's. %lld apps found."),
        {QString::number(catalog_.apps().size())}));
}

// Adds the chosen folder to the end of the preference, unless it is listed already. The new row
// comes from the callback bound in the constructor.
void AppsTab::addFolder() {
    const auto chosen =
        Platform::get<Dialogs>().chooseFolder(localized("Choose a folder with apps"));
    // No choice leaves the preference untouched.
    if (!chosen)
        return;
    // Brings different spellings to one form before the comparison: "/opt/apps/" and
    // "/opt/x/../apps" both become "/opt/apps". This works on the text alone, so a symbolic link
    // to a listed folder still counts as a new one.
    const QString path = QDir::cleanPath(*chosen);
    QStringList folders = settings().prefs().extraFolders;
    if (folders.contains(path))
        return;
    folders.append(path);
    write(&Prefs::extraFolders, folders);
}

} // namespace velmora
