/*
 * Builds the whole tab in one constructor, section by section in the order shown. Plain switches
 * are tied to a Prefs member; other controls use getter and setter lambdas or hand a click to
 * Navigation, ModelCommands, Grid or the shared Updater. What this computer offers (other
 * launchers, a Launchpad database, a sync folder, an update site) is asked once and decides which
 * controls work and which text explains them. After that, the update switch follows the
 * preferences and the Check now button follows the updater's signal.
 */
#include "settings/GeneralTab.h"

#include "app/CommandLineTool.h"
#include "app/Grid.h"
#include "app/ModelCommands.h"
#include "app/Navigation.h"
#include "core/import/LaunchpadImporter.h"
#include "core/import/RivalImport.h"
#include "system/CloudSync.h"
#include "system/Updater.h"
#include "ui/Appearance.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>

namespace velmora {

GeneralTab::GeneralTab(Settings& settings, Grid& grid, Navigation& navigation,
                       ModelCommands& commands, QWidget* parent)
    : SettingsForm(settings, parent) {
    // The handlers below copy these pointers, so the objects behind them must outlive the tab.
    Navigation* n = &navigation;
    ModelCommands* c = &commands;
    Grid* g = &grid;
    Settings* s = &settings;

    FormSection* presence = section();
    // The login state isn't a Prefs member: it is read from and set through the navigation object,
    // so this switch uses the getter and setter form.
    toggle(
        presence, localized("Open velmora at login"), [n] { return n->launchAtLogin(); },
        [n](bool on) { n->setLaunchAtLogin(on); });
    // This desktop has no dock whose icon the app could add or remove.
    toggle(presence, localized("Show in the taskbar"), &Prefs::showInDock)->setEnabled(false);
    caption(presence, localized("This desktop has no dock: velmora shows in the taskbar only "
                                "while one of its windows is open."));
    toggle(presence, localized("Show in the tray"), &Prefs::showMenuIcon);

    FormSection* rivals = section(localized("Coming from another launcher?"));
    const std::vector<RivalImport::Source> found = RivalImport::detected(QDir::homePath());
    // With no launcher found the notice stands in for the row of buttons, and no rivalRow exists;
    // the backup file button below is there either way.
    if (found.empty()) {
        notice(rivals, localized("No other launcher's layout found on this computer."));
    } else {
        QList<QAbstractButton*> buttons;
        for (const RivalImport::Source source : found) {
            const QString name = RivalImport::rawValue(source);
            QPushButton* b = button(localized("Import from ") + name, QStringLiteral("importFrom"));
            // Each button holds its own copy of the source, as the loop variable is gone by the
            // time of a click.
            connect(b, &QPushButton::clicked, this, [c, source] { c->importFrom(source); });
            buttons.append(b);
        }
        buttonRow(rivals, buttons)->setObjectName(QStringLiteral("rivalRow"));
    }
    QPushButton* backupFile =
        button(localized("Import a backup file…"), QStringLiteral("importRivalFile"));
    connect(backupFile, &QPushButton::clicked, this, [c] { c->importRivalFile(); });
    buttonRow(rivals, {backupFile});
    caption(rivals, localized("Reads LaunchNext's layout directly, and JSON or property-list "
                              "backups from LaunchOS, Launchie, AppGrid, BuhoLaunchpad and "
                              "LaunchMe that list apps by path or bundle ID. Your current grid is "
                              "kept in Backup & History."));

    FormSection* over = section(localized("Start over"));
    QPushButton* launchpad =
        button(localized("Import Launchpad layout"), QStringLiteral("importLaunchpad"));
    connect(launchpad, &QPushButton::clicked, this, [c] { c->importLaunchpad(); });
    QPushButton* folders =
        button(localized("Sort into folders by category"), QStringLiteral("autoFolders"));
    connect(folders, &QPushButton::clicked, this, [g] { g->autoFolders(); });
    QPushButton* sorted = button(localized("Sort A–Z"), QStringLiteral("sortAlphabetically"));
    connect(sorted, &QPushButton::clicked, this, [g] { g->sortAlphabetically(); });
    buttonRow(over, {launchpad, folders, sorted});
    // This desktop never had Launchpad: the button stays where it is, off,
    // and says why (a fixture root can bring the old database).
    const bool hasLaunchpad = LaunchpadImporter::hasDefaultDatabase();
    launchpad->setEnabled(hasLaunchpad);
    caption(over, hasLaunchpad
                      ? localized("Every change is saved in Backup & History, so you can go back.")
                      : localized("This desktop has no Launchpad layout to import; bring in "
                                  "another launcher's with “Import a backup file…”. "
                                  "Every change is saved in Backup & History, so you can go "
                                  "back."));

    FormSection* sync = section(localized("Sync and updates"));
    // One answer drives both the switch and its caption, so a disabled switch comes with the text
    // that says how to make it usable.
    const bool syncable = CloudSync::available();
    toggle(sync, localized("Keep the grid and workspaces the same on my computers (sync folder)"),
           &Prefs::iCloudSync)
        ->setEnabled(syncable);
    caption(sync, syncable
                      ? localized("velmora keeps a setup file in your sync folder › velmora. The "
                                  "newest change wins; earlier ones stay in Layout history.")
                      : localized("Set up a sync folder (Nextcloud's, or Syncthing's ~/Sync) to "
                                  "use this."));
    // The lambdas below capture this by reference; that refers to the object shared() returned and
    // not to a local of the constructor, so it is still valid after the constructor returns.
    Updater& updater = Updater::shared();
    // A build that names no product site has nowhere to check: the row is
    // off and disabled, and says why.
    const bool checkable = updater.available();
    // With checkable false the getter gives off whatever is stored: a saved checkUpdates of true
    // shows as false && true, which is off, and the saved value is left alone.
    ToggleSwitch* daily = toggle(
        sync, localized("Check for velmora updates once a day"),
        [s, checkable] { return checkable && s->prefs().checkUpdates; },
        [this](bool on) { write(&Prefs::checkUpdates, on); });
    daily->setObjectName(QStringLiteral("checkUpdates"));
    daily->setEnabled(checkable);
    // Keeps the switch in step with changes made elsewhere. The blocker silences it until the end
    // of the call; without it setChecked() would signal a change as if the user had flipped the
    // switch.
    bind([daily, checkable](const Prefs& prefs) {
        const QSignalBlocker block(daily);
        daily->setChecked(checkable && prefs.checkUpdates);
    });
    checkNow_ = button(localized("Check now"), QStringLiteral("checkNow"));
    // One check at a time: the button waits for the one under way.
    checkNow_->setEnabled(checkable && !updater.checking());
    // The button is the connection's context, so the connection ends with the button even if the
    // updater lives on.
    connect(&updater, &Updater::checkingChanged, checkNow_, [this, &updater, checkable] {
        checkNow_->setEnabled(checkable && !updater.checking());
    });
    // Asks again at the click instead of relying on the button's state, so a second check isn't
    // started over a running one.
    connect(checkNow_, &QPushButton::clicked, this, [&updater] {
        if (!updater.checking())
            updater.check(true);
    });
    buttonRow(sync, {checkNow_});
    if (!checkable)
        caption(sync, localized("This build of velmora names no website, so it never checks for "
                                "updates."))
            ->setObjectName(QStringLiteral("noUpdateSite"));

    FormSection* ways = section(localized("More ways in"));
    toggle(ways,
           localized("Game controllers: d-pad moves, A opens, B goes back, Menu opens velmora"),
           &Prefs::gameController);
    QPushButton* cli = button(QFileInfo::exists(CommandLineTool::cliPath())
                                  ? localized("Reinstall command-line tool")
                                  : localized("Install command-line tool"),
                              QStringLiteral("installCLI"));
    // The file is looked for again after the call, so an install that left no file keeps the first
    // wording.
    connect(cli, &QPushButton::clicked, this, [c, cli] {
        c->installCLI();
        if (QFileInfo::exists(CommandLineTool::cliPath()))
            cli->setText(localized("Reinstall command-line tool"));
    });
    // Commands are typed the same in every language, so the text isn't passed through localized().
    auto* example = new QLabel(QStringLiteral(
        "velmora workspace Coding · velmora focus Coding 50 · velmora search notes"));
    example->setTextFormat(Qt::PlainText);
    example->setObjectName(QStringLiteral("cliExample"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Only the size is taken from the caption font. It must be one set in pixels: pixelSize() is
    // -1 for a font sized in points.
    mono.setPixelSize(Appearance::captionFont(font()).pixelSize());
    example->setFont(mono);
    Appearance::setTextColour(*example, Appearance::secondaryText(palette()));
    example->setWordWrap(true);
    auto* cliRow = new QWidget;
    auto* cliLayout = new QHBoxLayout(cliRow);
    cliLayout->setContentsMargins(0, 0, 0, 0);
    cliLayout->addWidget(cli);
    // The stretch gives the wrapping example the width the button leaves.
    cliLayout->addWidget(example, 1);
    fullRow(ways, cliRow);
    caption(
        ways,
        localized("Installs ~/.local/bin/velmora. velmora's entry in your app menu "
                  "also has actions: Show velmora, Close Workspace, Ask velmora, Time Machine."));

    FormSection* tour = section();
    QPushButton* welcome =
        button(localized("Show the welcome tour again"), QStringLiteral("welcome"));
    connect(welcome, &QPushButton::clicked, this, [n] { n->openWelcome(); });
    buttonRow(tour, {welcome});
    // Comes last, once the sections and their rows are in the form, as in the other tabs.
    finish();
}

} // namespace velmora
