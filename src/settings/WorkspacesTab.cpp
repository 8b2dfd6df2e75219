/*
 * Builds the settings page for workspaces and keeps its two row lists and its status label in step
 * with what they show. The constructor lays out the sections, fills each list once and connects
 * the signals that refill it. A refill clears the list and makes every row anew from the library,
 * or from the stored protected apps and the catalog. The add menu and the "Remove" buttons don't
 * touch rows: they store a changed list of protected apps, and the binding made in the constructor
 * redraws when it sees a different one.
 */
#include "settings/WorkspacesTab.h"

#include "app/AppCatalog.h"
#include "app/LumenperchBridge.h"
#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Text.h"
#include "platform/ApplicationLookup.h"
#include "platform/Platform.h"
#include "settings/SettingsLists.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace velmora {

// The row lists and the status label are made here without a parent and are handed to their
// sections in the body, before the first fill. The catalog and the library are held by reference,
// so both must outlive the tab.
WorkspacesTab::WorkspacesTab(Settings& settings, AppCatalog& catalog, WorkspaceLibrary& library,
                             Navigation& navigation, QWidget* parent)
    : SettingsForm(settings, parent), workspaces_(new RowList),
      bridgeStatus_(RowList::text(QString())), protected_(new RowList), addMenu_(new QMenu(this)),
      catalog_(catalog), library_(library) {
    // ----- The workspaces ----------------------------------------------------------
    FormSection* list = section();
    notice(list, localized("A workspace opens a set of apps, files and links together, can put "
                           "their windows back where you like them, and can hide or quit "
                           "everything else."));
    QPushButton* edit = button(localized("Edit workspaces…"), QStringLiteral("editWorkspaces"));
    edit->setIcon(Symbols::icon(QStringLiteral("rectangle.3.group"),
                                palette().color(QPalette::ButtonText), 16, 16));
    // The click comes long after the constructor has returned, so the lambda keeps its own copy of
    // this pointer.
    Navigation* n = &navigation;
    connect(edit, &QPushButton::clicked, this, [n] { n->openWorkspaces(std::nullopt); });
    buttonRow(list, {edit});
    list->addRow(workspaces_);
    workspaces_->hideWhenEmpty();
    // The signal tells only of later changes, so the first fill is made by hand.
    showWorkspaces();
    connect(&library, &WorkspaceLibrary::workspacesChanged, this, &WorkspacesTab::showWorkspaces);

    // ----- Closing -------------------------------------------------------------------
    FormSection* closing = section(localized("Closing a workspace"));
    picker(closing, localized("Apps the workspace opened"), &Prefs::closeApps);
    caption(closing, localized("Closing also shows the apps the workspace hid and reopens the ones "
                               "it quit. Apps ask to save as usual when they quit."));

    // ----- The notch app's card ------------------------------------------------------
    FormSection* bridge = section(QStringLiteral("lumenperch"));
    toggle(bridge, localized("Show velmora in the lumenperch island"), &Prefs::lumenperch);
    bridgeStatus_->setObjectName(QStringLiteral("bridgeStatus"));
    bridgeStatus_->setWordWrap(true);
    QWidget* status = labelled(bridge, localized("Status"), bridgeStatus_);
    QLabel* about =
        caption(bridge, localized("A velmora card in the notch opens the grid, shows the "
                                  "active workspace with a Close button, and counts "
                                  "down focus sessions. The first time, lumenperch asks "
                                  "you to allow velmora."));
    // One test serves both rows, so the status and its explanation come and go together.
    const auto bridgeOn = [](const Prefs& prefs) { return prefs.lumenperch; };
    showWhen(status, bridgeOn);
    showWhen(about, bridgeOn);
    showBridgeStatus();
    // The bridge is shared and not owned by the tab. With the tab as the receiver, Qt drops the
    // connection when the tab is destroyed.
    connect(&LumenperchBridge::shared(), &LumenperchBridge::statusChanged, this,
            &WorkspacesTab::showBridgeStatus);

    // ----- Focus ---------------------------------------------------------------------
    // This desktop keeps no Focus modes for a program to read: the switch is
    // shown, disabled, and the links are the way in.
    FormSection* focus = section(localized("Focus"));
    ToggleSwitch* direct =
        toggle(focus, localized("Read the active Focus directly"), &Prefs::readFocusDirectly);
    direct->setObjectName(QStringLiteral("readFocusDirectly"));
    direct->setEnabled(false);
    caption(focus, localized("This desktop has no Focus modes, so there is no active Focus to "
                             "read."));
    caption(focus, localized("Instead, have your own automation open velmora://focus/<Focus "
                             "name> when a Focus turns on. Each workspace's editor shows the exact "
                             "link."));

    // ----- Protected apps --------------------------------------------------------------
    FormSection* never = section(localized("Never hide or quit"));
    never->addRow(protected_);
    protected_->hideWhenEmpty();
    auto* add = new SecondaryButton(localized("Add app"));
    add->setObjectName(QStringLiteral("addProtected"));
    add->setMenu(addMenu_);
    // Filled when opened: the list of apps may change while the tab shows.
    connect(addMenu_, &QMenu::aboutToShow, this, [this] {
        // Without this, each opening would add the whole list of apps again below the last one.
        addMenu_->clear();
        for (const auto& [name, id] : addChoices()) {
            QAction* action = addMenu_->addAction(name);
            // The ID is copied into the lambda: the list it comes from is gone once the loop ends,
            // before an action can be triggered.
            connect(action, &QAction::triggered, this, [this, id = id] { protect(id); });
        }
    });
    buttonRow(never, {add});
    // The last list drawn is kept in an optional that starts empty, so the first call draws even
    // when no app is protected: no value differs from an empty list. The shared pointer lets the
    // lambda change it without being mutable, and copies of the lambda would share it.
    bind([this, shown = std::make_shared<std::optional<QStringList>>()](const Prefs& prefs) {
        // A change to another preference leaves the rows alone.
        if (*shown != prefs.protectedApps) {
            *shown = prefs.protectedApps;
            showProtected();
        }
    });
    // The catalog can change a row's name, or whether the fixed entry is listed, while the stored
    // list stays the same. The binding would miss that, so this redraws directly.
    connect(&catalog, &AppCatalog::appsChanged, this, &WorkspacesTab::showProtected);
    finish();
}

void WorkspacesTab::showWorkspaces() {
    workspaces_->clear();
    for (const Workspace& w : library_.workspaces()) {
        QHBoxLayout* row = workspaces_->addRow(QStringLiteral("workspace"));
        auto* mark = new QLabel;
        mark->setPixmap(
            Symbols::icon(w.symbol, palette().color(QPalette::WindowText), 16, 16).pixmap(16, 16));
        row->addWidget(mark);
        // The stretch of 1 gives the name the spare width and pushes the counts to the row's end.
        row->addWidget(RowList::text(w.name), 1);
        // In English, three items and one window read "3 items · 1 window".
        row->addWidget(RowList::text(
            Localized::plural("%n item", "%n items", w.items.size()) + QStringLiteral(" · ") +
                Localized::plural("%n window", "%n windows", w.windows.size()),
            true));
    }
}

// Asks the bridge for its present status, so the first fill and the signal can share it.
void WorkspacesTab::showBridgeStatus() {
    bridgeStatus_->setText(LumenperchBridge::shared().status());
}

void WorkspacesTab::showProtected() {
    protected_->clear();
    for (const QString& id : settings().prefs().protectedApps) {
        // The fixed entry is the Mac file manager, which cannot be quit. It
        // stays in the stored list, but the file manager here is an ordinary
        // app with its own ID: the entry is listed only where an app answers
        // to it, rather than as a bare identifier that protects nothing.
        if (id == kFixedProtectedApp && !catalog_.apps().contains(id) &&
            !Platform::get<ApplicationLookup>().applicationPath(id))
            continue;
        QHBoxLayout* row = protected_->addRow(QStringLiteral("protectedApp"));
        row->addWidget(RowList::text(catalog_.displayName(id)), 1);
        // This is the only guard of the fixed entry: `unprotect` removes whatever ID it is given.
        if (id != kFixedProtectedApp) {
            QPushButton* remove =
                RowList::button(localized("Remove"), [this, id] { unprotect(id); });
            remove->setObjectName(QStringLiteral("removeProtected"));
            row->addWidget(remove);
        }
    }
    // Counts the rows, not the stored IDs: a list holding only the fixed entry, skipped above,
    // still gets the notice.
    if (protected_->count() == 0)
        protected_->addNotice(localized("No apps yet: the apps you add stay open when a "
                                        "workspace hides or quits the others."));
}

QList<std::pair<QString, QString>> WorkspacesTab::addChoices() const {
    QList<std::pair<QString, QString>> choices;
    for (const InstalledApp& app : catalog_.apps())
        choices.append({app.name, app.bundleID});
    // Two apps may share a name, and `std::sort` doesn't keep equal elements in order. The bundle
    // ID breaks the tie, so the menu's order is the same at each opening.
    std::sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
        const int order = Text::compareCodePoints(a.first, b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    return choices;
}

void WorkspacesTab::protect(const QString& bundleID) {
    QStringList apps = settings().prefs().protectedApps;
    // The menu also offers apps already protected; choosing one ends here, without a second entry.
    if (apps.contains(bundleID))
        return;
    apps.append(bundleID);
    write(&Prefs::protectedApps, apps);
}

// Works on a copy and stores the whole list, as `protect` does, but writes even when the ID was
// not in it. Removing a from a, b, a leaves b.
void WorkspacesTab::unprotect(const QString& bundleID) {
    QStringList apps = settings().prefs().protectedApps;
    apps.removeAll(bundleID);
    write(&Prefs::protectedApps, apps);
}

} // namespace velmora
