/*
 * Shows one workspace as a form and passes edits on to the library as they are made, with no step
 * to confirm them. The editor keeps only the workspace's id and looks the workspace up again
 * whenever it needs it. Edits run through apply(), which changes a copy and hands it to the
 * library; refresh() goes the other way and fills the controls from the library, run by the change
 * signals of the library and the settings. The hot key is the exception: it is kept in the
 * preferences. The build functions must have made the controls before refresh() first runs.
 */
#include "workspacesview/WorkspaceEditor.h"

#include "app/AppCatalog.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "controls/ShortcutRecorder.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "core/base/Uuid.h"
#include "core/workspaces/FocusReader.h"
#include "launcher/IconCache.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"
#include "platform/Screens.h"
#include "ui/Appearance.h"
#include "ui/BrandButton.h"
#include "ui/CheckBox.h"
#include "ui/FlowLayout.h"
#include "ui/FormSection.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"
#include "ui/Toast.h"
#include "workspaces/WindowPlacer.h"
#include "workspaces/WorkspaceRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// The icon box is filled in this order, and refresh() finds the entry for a symbol by its index
// here. A symbol that is not in the list gives -1, which leaves the box without a current entry.
const QStringList WorkspaceEditor::symbols{
    QStringLiteral("chevron.left.forwardslash.chevron.right"),
    QStringLiteral("paintbrush"),
    QStringLiteral("pencil.and.scribble"),
    QStringLiteral("video"),
    QStringLiteral("book"),
    QStringLiteral("brain.head.profile"),
    QStringLiteral("gamecontroller"),
    QStringLiteral("music.note"),
    QStringLiteral("briefcase"),
    QStringLiteral("chart.bar"),
    QStringLiteral("envelope"),
    QStringLiteral("moon.stars"),
    QStringLiteral("square.grid.2x2"),
};

namespace {

/// Symbols in the text colour at `opacity`, readable in either appearance.
QIcon symbolIcon(const QString& symbol, double opacity) {
    return Symbols::icon(symbol, Appearance::textColour(opacity), 20, 18);
}

// The button shows only an icon, so the label serves as its accessible name and its tool tip.
QToolButton* symbolButton(const QString& symbol, const QString& label) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbol, 0.62));
    button->setAccessibleName(label);
    button->setToolTip(label);
    return button;
}

QLabel* caption(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(Appearance::captionFont(label->font()));
    Appearance::setTextColour(*label, Appearance::secondaryText(label->palette()));
    return label;
}

QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

/// Puts a fresh, empty box for rows into `holder` in place of `old`, which
/// goes later (the button pressed may be in it). Gives the box's layout.
QVBoxLayout* replaceBox(QVBoxLayout* holder, QWidget*& box) {
    if (box) {
        box->hide();
        // Losing its parent takes the old box out of the layout at once, so the old and the new
        // rows are never laid out together while the deletion is still waiting for the event loop.
        box->setParent(nullptr);
        box->deleteLater();
    }
    // `box` is a reference to the caller's member, so itemBox_ or triggerBox_ names the new box
    // from here on and the next call replaces that one.
    box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(box);
    return layout;
}

// Tabs and Unicode space separators count, line breaks do not; QString::trimmed() would take those
// off too.
bool isSpaceSeparator(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

// Moves both ends inwards over spaces and cuts once. A tab, a space, "Work" and a line break give
// "Work" with the line break still on it, as that is no space separator. Text of spaces only
// brings `start` up to `end` and gives an empty string.
QString WorkspaceEditor::trimSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceSeparator(text.at(start)))
        ++start;
    while (end > start && isSpaceSeparator(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool WorkspaceEditor::isLink(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return !text.isEmpty() && url.isValid() && !url.scheme().isEmpty();
}

QString WorkspaceEditor::link(const QString& verb, const QString& name) {
    return QStringLiteral("velmora://") + verb + QLatin1Char('/') +
           QString::fromUtf8(QUrl::toPercentEncoding(name, "!$&'()*+,;=:@/"));
}

// Days count from Sunday = 1, so the schedule being put together starts with Monday to Friday.
// `days` is set before build() runs, because the day buttons take their checked state from it.
WorkspaceEditor::WorkspaceEditor(const QUuid& workspace, QWidget* parent)
    : QWidget(parent), days{2, 3, 4, 5, 6}, id_(workspace) {
    // refresh() uses the controls without checking them for null, so they must exist before it
    // runs and before a signal can run it.
    build();
    refresh();
    connect(&WorkspaceLibrary::shared(), &WorkspaceLibrary::workspacesChanged, this,
            [this] { refresh(); });
    connect(&Settings::shared(), &Settings::changed, this, [this] { refresh(); });
}

// Gives a copy of the library's present state, or none once the workspace is deleted. Callers ask
// again for each action instead of keeping the result, so they do not work from an outdated one.
std::optional<Workspace> WorkspaceEditor::workspace() const {
    for (const Workspace& w : WorkspaceLibrary::shared().workspaces())
        if (w.id == id_)
            return w;
    return std::nullopt;
}

// A name typed just before the editor goes may still be waiting for its delayed save, so it is
// written here. find() may give no library, in which case there is nothing to write to.
WorkspaceEditor::~WorkspaceEditor() {
    if (WorkspaceLibrary* workspaces = WorkspaceLibrary::find())
        (void)workspaces->saveWorkspacesNow();
}

void WorkspaceEditor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closing the window or picking another workspace: what was typed is
    // written now, not a moment later.
    if (WorkspaceLibrary* workspaces = WorkspaceLibrary::find())
        (void)workspaces->saveWorkspacesNow();
}

// The edit runs at once and on a fresh copy, so callers may pass lambdas that capture their locals
// by reference, and changes made elsewhere since the last refresh are kept. `typing` picks the
// delayed save; other edits are saved immediately.
void WorkspaceEditor::apply(const std::function<void(Workspace&)>& edit, bool typing) {
    const auto current = workspace();
    if (!current)
        return; // deleted elsewhere: an edit does not bring it back
    Workspace changed = *current;
    edit(changed);
    // An edit that changes nothing, such as adding an app already in the list, ends here without a
    // save.
    if (changed == *current)
        return;
    // A keystroke must not wait for the disk: the model shows the name at
    // once and writes the file when the typing pauses.
    if (typing)
        WorkspaceLibrary::shared().updateWorkspaceSoon(changed);
    else if (!WorkspaceLibrary::shared().updateWorkspace(changed))
        refresh(); // not saved: the form shows what is saved
}

void WorkspaceEditor::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget;
    scroll->setWidget(body);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(20, 16, 20, 20);
    form->setSpacing(14);

    form->addWidget(buildIdentity());
    form->addWidget(buildOpens());
    form->addWidget(buildWindowLayout());
    form->addWidget(buildOtherApps());
    form->addWidget(buildTriggers());
    form->addStretch(1);
    // Both name fields start empty and their textChanged has not fired yet, so the buttons have to
    // be disabled by hand. Later the fields' own handlers decide.
    addDisplay_->setEnabled(false);
    addFocus_->setEnabled(false);
}

FormSection* WorkspaceEditor::buildIdentity() {
    auto* first = new FormSection;
    auto* firstForm = new QFormLayout;
    firstForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    firstForm->setHorizontalSpacing(12);
    firstForm->setVerticalSpacing(8);
    firstForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("name"));
    // textEdited fires for the user's typing but not for setText(), so refresh() can fill the
    // field without starting another edit.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { apply([&](Workspace& w) { w.name = text; }, true); });
    firstForm->addRow(Localized::text(QStringLiteral("Name")), name_);
    icon_ = new QComboBox;
    for (const QString& symbol : symbols)
        icon_->addItem(symbolIcon(symbol, 0.81), QString(), symbol);
    // activated comes only from the user's choice; setting the index in refresh() does not send
    // it, so filling the form never writes the symbol back.
    connect(icon_, &QComboBox::activated, this, [this](int index) {
        const QString symbol = icon_->itemData(index).toString();
        apply([&](Workspace& w) { w.symbol = symbol; });
    });
    firstForm->addRow(Localized::text(QStringLiteral("Icon")), icon_);
    // The hot key lives in the preferences under the workspace's id; the
    // recorder reads and writes it there.
    shortcut_ = new ShortcutRecorder(
        [this]() -> std::optional<Shortcut> {
            // Looked up on each call rather than kept, so shortcut_->refresh() shows the
            // preferences as they are now. No entry under the id means no shortcut.
            const auto& shortcuts = Settings::shared().prefs().workspaceShortcuts;
            const auto found = shortcuts.constFind(uuidText(id_));
            if (found == shortcuts.constEnd())
                return std::nullopt;
            return *found;
        },
        [this](const std::optional<Shortcut>& s) {
            Settings& settings = Settings::shared();
            // Works on a copy of all the preferences and changes the one entry, so the others go
            // back unaltered. Clearing the shortcut removes the entry, which the reader above then
            // reports as none.
            Prefs prefs = settings.prefs();
            const QString key = uuidText(id_);
            if (s)
                prefs.workspaceShortcuts.insert(key, *s);
            else
                prefs.workspaceShortcuts.remove(key);
            settings.set(prefs);
        },
        Localized::text(QStringLiteral("None")));
    shortcut_->setObjectName(QStringLiteral("shortcut"));
    // As wide as its text (at least its minimum), not the whole row.
    shortcut_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    firstForm->addRow(Localized::text(QStringLiteral("Shortcut")), shortcut_);
    first->addRow(firstForm);
    auto* openRow = row();
    openRow->setSpacing(8);
    auto* openNowButton = new BrandButton(Localized::text(QStringLiteral("Open now")));
    openNowButton->setObjectName(QStringLiteral("openNow"));
    connect(openNowButton, &QAbstractButton::clicked, this, [this] { openNow(std::nullopt); });
    openRow->addWidget(openNowButton);
    auto* session = new SecondaryButton(Localized::text(QStringLiteral("Focus session")));
    session->setObjectName(QStringLiteral("focusSession"));
    session->setIcon(symbolIcon(QStringLiteral("timer"), 0.81));
    session->matchHeight(*openNowButton);
    session->setToolTip(Localized::text(QStringLiteral(
        "Open this workspace for a set time; when it ends, velmora puts everything back")));
    auto* sessionMenu = new QMenu(session);
    // Each length is captured by value, since the loop variable is gone when the action runs. "50
    // minutes" calls openNow(50), while the button beside it passes no length at all.
    for (const int minutes : {25, 50, 90})
        sessionMenu->addAction(
            Localized::format(QStringLiteral("%lld minutes"), {QString::number(minutes)}), this,
            [this, minutes] { openNow(minutes); });
    session->setMenu(sessionMenu);
    openRow->addWidget(session);
    openRow->addStretch(1);
    first->addRow(openRow);
    // Starts empty because the text contains the workspace's name; refresh() fills it in and keeps
    // the link in step with a rename.
    caption_ = caption(QString());
    first->addRow(caption_);
    return first;
}

FormSection* WorkspaceEditor::buildOpens() {
    auto* opens = new FormSection(Localized::text(QStringLiteral("Opens")));
    // This layout holds a single widget, the box that rebuildItems() swaps for a new one. The
    // holder around it is kept so that the whole row can be hidden when there are no items.
    itemRows_ = new QVBoxLayout;
    itemRows_->setSpacing(0);
    itemHolder_ = opens->addRow(itemRows_);
    // The buttons go on in a second line where a translation is too long.
    auto* adders = new FlowLayout;
    addApp_ = new SecondaryButton(Localized::text(QStringLiteral("Add app")));
    addApp_->setObjectName(QStringLiteral("addApp"));
    auto* appMenu = new QMenu(addApp_);
    // Filled when it opens: the list of apps can be long.
    connect(appMenu, &QMenu::aboutToShow, this, [this, appMenu] {
        // The menu lives on between openings, so without this every opening would add the whole
        // list again.
        appMenu->clear();
        QList<InstalledApp> apps = AppCatalog::shared().apps().values();
        // velmora's own entry opens nothing a workspace would want.
        apps.removeIf(
            [](const InstalledApp& app) { return app.bundleID == Workspace::kOwnBundleID; });
        // Sorted by the user's language rules; the stable sort leaves apps of equal name in the
        // order the catalog gave them.
        std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
            return Text::localizedStandardLess(a.name, b.name);
        });
        // The id is copied into the action because `apps` is gone by the time an entry is picked.
        for (const InstalledApp& app : apps)
            appMenu->addAction(app.name, this, [this, id = app.bundleID] { addApp(id); });
    });
    addApp_->setMenu(appMenu);
    adders->addWidget(addApp_);
    auto* addFiles = new SecondaryButton(Localized::text(QStringLiteral("Add file or folder…")));
    connect(addFiles, &QPushButton::clicked, this, [this] { addFilesAndFolders(); });
    adders->addWidget(addFiles);
    auto* addRunning = new SecondaryButton(Localized::text(QStringLiteral("Add running apps")));
    connect(addRunning, &QPushButton::clicked, this, [this] { addRunningApps(); });
    adders->addWidget(addRunning);
    opens->addRow(adders);
    auto* linkRow = row();
    linkRow->setSpacing(8);
    urlText_ = new QLineEdit;
    urlText_->setObjectName(QStringLiteral("url"));
    urlText_->setPlaceholderText(Localized::text(QStringLiteral("https://…")));
    addLink_ = new SecondaryButton(Localized::text(QStringLiteral("Add link")));
    addLink_->setEnabled(false);
    // textChanged rather than textEdited, so the button also goes off again when addURL() empties
    // the field from code.
    connect(urlText_, &QLineEdit::textChanged, this,
            [this](const QString& text) { addLink_->setEnabled(isLink(text)); });
    // Return reaches addURL() whether or not the button is enabled, which is why addURL() checks
    // the text itself.
    connect(urlText_, &QLineEdit::returnPressed, this, [this] { addURL(); });
    connect(addLink_, &QPushButton::clicked, this, [this] { addURL(); });
    linkRow->addWidget(urlText_, 1);
    linkRow->addWidget(addLink_);
    opens->addRow(linkRow);
    return opens;
}

FormSection* WorkspaceEditor::buildWindowLayout() {
    auto* windows = new FormSection(Localized::text(QStringLiteral("Window layout")));
    layoutText_ = caption(QString());
    windows->addRow(layoutText_);
    auto* layoutRow = new FlowLayout;
    saveLayout_ =
        new SecondaryButton(Localized::text(QStringLiteral("Save current window positions")));
    connect(saveLayout_, &QPushButton::clicked, this, [this] { captureLayout(); });
    clearLayout_ = new SecondaryButton(Localized::text(QStringLiteral("Clear")));
    // Empties the saved frames only; the items and the open windows are untouched. The refresh
    // that follows hides this button, as it shows only while frames are saved.
    connect(clearLayout_, &QPushButton::clicked, this,
            [this] { apply([](Workspace& w) { w.windows.clear(); }); });
    layoutRow->addWidget(saveLayout_);
    layoutRow->addWidget(clearLayout_);
    windows->addRow(layoutRow);
    return windows;
}

FormSection* WorkspaceEditor::buildOtherApps() {
    auto* others = new FormSection(Localized::text(QStringLiteral("Other apps")));
    auto* whenRow = row();
    whenRow->setSpacing(12);
    auto* whenLabel = new QLabel(Localized::text(QStringLiteral("When this opens")));
    whenLabel->setTextFormat(Qt::PlainText);
    others_ = new QComboBox;
    whenLabel->setBuddy(others_);
    // Each entry carries its rule as a number, which the handler below turns back into the enum.
    // The order must stay that of allOthers(), because refresh() selects the entry by the rule's
    // index there.
    for (const Workspace::Others rule : Workspace::allOthers())
        others_->addItem(Workspace::localizedTitle(rule), int(rule));
    connect(others_, &QComboBox::activated, this, [this](int index) {
        const auto rule = Workspace::Others(others_->itemData(index).toInt());
        apply([&](Workspace& w) { w.others = rule; });
    });
    whenRow->addWidget(whenLabel, 1);
    whenRow->addWidget(others_);
    others->addRow(whenRow);
    focusGrid_ = new CheckBox(
        Localized::text(QStringLiteral("Show only this workspace's apps in the grid")));
    // clicked, not toggled: setChecked() in refresh() would send toggled and start an edit, while
    // clicked comes from the user.
    connect(focusGrid_, &QCheckBox::clicked, this,
            [this](bool on) { apply([&](Workspace& w) { w.focusGrid = on; }); });
    others->addRow(focusGrid_);
    return others;
}

FormSection* WorkspaceEditor::buildTriggers() {
    auto* automatic = new FormSection(Localized::text(QStringLiteral("Open automatically")));
    // Works like the item rows: one replaceable box inside, and a holder that is hidden while
    // there are no triggers.
    triggerRows_ = new QVBoxLayout;
    triggerRows_->setSpacing(0);
    triggerHolder_ = automatic->addRow(triggerRows_);
    auto* scheduleRow = new FlowLayout(nullptr, 6);
    const QLocale locale;
    // `day` counts from Sunday = 1, Qt from Monday = 1. Day 1 therefore asks for Qt's 7 (Sunday),
    // day 2 for 1 (Monday) and day 7 for 6 (Saturday).
    for (int day = 1; day <= 7; ++day) {
        // Sunday first whatever the locale's first day (Qt counts Monday = 1).
        auto* toggle = new SecondaryButton(
            locale.standaloneDayName(day == 1 ? 7 : day - 1, QLocale::ShortFormat));
        toggle->setCheckable(true);
        toggle->setCompact(true);
        // Must come before the connect: the handler uses addSchedule_, which is created only after
        // this loop, and a button checked here would already send toggled.
        toggle->setChecked(days.count(day) > 0);
        connect(toggle, &QPushButton::toggled, this, [this, day](bool on) {
            if (on)
                days.insert(day);
            else
                days.erase(day);
            // A schedule needs at least one day, so taking off the last one disables the button;
            // refresh() applies the same rule.
            addSchedule_->setEnabled(!days.empty());
        });
        dayToggles_.append(toggle);
        scheduleRow->addWidget(toggle);
    }
    timeEdit_ = new QTimeEdit(time);
    timeEdit_->setDisplayFormat(QStringLiteral("HH:mm"));
    // Keeps the member in step with the field, since addSchedule() reads `time` and not the
    // control.
    connect(timeEdit_, &QTimeEdit::timeChanged, this, [this](QTime t) { time = t; });
    scheduleRow->addWidget(timeEdit_);
    addSchedule_ = new SecondaryButton(Localized::text(QStringLiteral("Add schedule")));
    connect(addSchedule_, &QPushButton::clicked, this, [this] { addSchedule(); });
    scheduleRow->addWidget(addSchedule_);
    automatic->addRow(scheduleRow);
    auto* displayRow = row();
    displayRow->setSpacing(8);
    displayName_ = new QLineEdit;
    displayName_->setObjectName(QStringLiteral("displayName"));
    displayName_->setPlaceholderText(Localized::text(QStringLiteral("Display name contains…")));
    displays_ = new SecondaryButton(Localized::text(QStringLiteral("Current displays")));
    auto* displayMenu = new QMenu(displays_);
    connect(displayMenu, &QMenu::aboutToShow, this, [this, displayMenu] {
        // Filled anew at each opening, so a screen connected or removed meanwhile is taken into
        // account. Without a Screens service the menu stays empty.
        displayMenu->clear();
        if (const auto screens = Platform::find<Screens>())
            for (const Screens::Screen& screen : screens->screens())
                displayMenu->addAction(screen.name, this,
                                       [this, name = screen.name] { displayName_->setText(name); });
    });
    displays_->setMenu(displayMenu);
    addDisplay_ = new SecondaryButton(Localized::text(QStringLiteral("Add display")));
    // Names picked from the menu arrive through setText(), so textChanged is needed to enable the
    // button for them too. Text of spaces alone keeps it disabled.
    connect(displayName_, &QLineEdit::textChanged, this,
            [this](const QString& text) { addDisplay_->setEnabled(!trimSpaces(text).isEmpty()); });
    connect(addDisplay_, &QPushButton::clicked, this, [this] { addDisplay(); });
    displayRow->addWidget(displayName_, 1);
    displayRow->addWidget(displays_);
    displayRow->addWidget(addDisplay_);
    automatic->addRow(displayRow);
    auto* focusRow = row();
    focusRow->setSpacing(8);
    focusName_ = new QLineEdit;
    focusName_->setObjectName(QStringLiteral("focusName"));
    focusName_->setPlaceholderText(Localized::text(QStringLiteral("Focus name (e.g. Work)")));
    focusModes_ = new SecondaryButton(Localized::text(QStringLiteral("Your Focus modes")));
    auto* modesMenu = new QMenu(focusModes_);
    connect(modesMenu, &QMenu::aboutToShow, this, [this, modesMenu] {
        // The modes are read from the directory again each time the menu opens. Picking one only
        // fills in the field; the trigger is added by the button or not at all.
        modesMenu->clear();
        for (const FocusReader::Mode& mode : FocusReader::modes(FocusReader::defaultDirectory()))
            modesMenu->addAction(mode.name, this,
                                 [this, name = mode.name] { focusName_->setText(name); });
    });
    focusModes_->setMenu(modesMenu);
    addFocus_ = new SecondaryButton(Localized::text(QStringLiteral("Add Focus")));
    connect(focusName_, &QLineEdit::textChanged, this,
            [this](const QString& text) { addFocus_->setEnabled(!trimSpaces(text).isEmpty()); });
    connect(addFocus_, &QPushButton::clicked, this, [this] { addFocus(); });
    focusRow->addWidget(focusName_, 1);
    focusRow->addWidget(focusModes_);
    focusRow->addWidget(addFocus_);
    automatic->addRow(focusRow);
    automatic->addRow(caption(Localized::text(QStringLiteral(
        "For Focus: open the link shown next to the trigger when that Focus turns on (for "
        "example from a desktop automation)."))));
    return automatic;
}

// Brings the controls in line with the library. It may run at any time, even while the user is
// typing, so it leaves alone what already matches. For a deleted workspace it does nothing, and
// the form keeps its last contents.
void WorkspaceEditor::refresh() {
    const auto current = workspace();
    if (!current)
        return;
    const Workspace& w = *current;
    // When a keystroke comes back as a change of the model the texts agree, and the field is not
    // touched. Otherwise setText() would move the cursor to the end, so its place is put back,
    // limited to the new length: cursor 9 with the new name "Work" becomes 4.
    if (name_->text() != w.name) {
        const int cursor = name_->cursorPosition();
        name_->setText(w.name);
        name_->setCursorPosition(std::min<int>(cursor, int(w.name.size())));
    }
    // A symbol not offered stays until the user picks one of the list.
    icon_->setCurrentIndex(int(symbols.indexOf(w.symbol)));
    shortcut_->refresh();
    caption_->setText(Localized::text(QStringLiteral(
                          "Also from the grid, the tray icon, Ctrl+1–9 in velmora, or ")) +
                      link(QStringLiteral("workspace"), w.name));
    // Rows are rebuilt only when the list differs from the one last shown, so a change of the name
    // or the icon does not replace every row. On the first run nothing has been shown and they are
    // built in any case.
    if (!shown_ || shown_->items != w.items)
        rebuildItems(w);
    // Window frames are read for the workspace's apps, so with only files and links in it there is
    // nothing to capture.
    const bool hasApps = !w.appIDs().isEmpty();
    saveLayout_->setEnabled(hasApps);
    clearLayout_->setVisible(!w.windows.isEmpty());
    layoutText_->setText(
        w.windows.isEmpty()
            ? Localized::text(QStringLiteral(
                  "No saved layout. Arrange this workspace's windows the way you like, then save."))
            : Localized::plural(
                  "%n window saved. velmora puts it back when the workspace opens.",
                  "%n windows saved. velmora puts them back when the workspace opens.",
                  w.windows.size()));
    // Relies on the box being filled in the order of allOthers(). Setting the index from code does
    // not send activated, so no edit follows.
    others_->setCurrentIndex(int(Workspace::allOthers().indexOf(w.others)));
    focusGrid_->setChecked(w.focusGrid);
    if (!shown_ || shown_->triggers != w.triggers)
        rebuildTriggers(w);
    focusModes_->setVisible(FocusReader::canRead(FocusReader::defaultDirectory()));
    addSchedule_->setEnabled(!days.empty());
    // Has to come last: the comparisons above need the state of the previous refresh to see what
    // changed.
    shown_ = w;
}

// Throws the old rows away and makes one for each item, in the order in which the workspace opens
// them. Only refresh() calls it, when the items differ from those shown.
void WorkspaceEditor::rebuildItems(const Workspace& w) {
    QVBoxLayout* rows = replaceBox(itemRows_, itemBox_);
    rows->setSpacing(4);
    const AppCatalog& catalog = AppCatalog::shared();
    for (qsizetype i = 0; i < w.items.size(); ++i) {
        const Workspace::Item& item = w.items.at(i);
        auto* line = row();
        auto* iconLabel = new QLabel;
        auto* title = new QLabel;
        // File names and links may contain anything, so they are shown literally rather than tried
        // as rich text.
        title->setTextFormat(Qt::PlainText);
        switch (item.kind()) {
        case Workspace::Item::Kind::app:
            iconLabel->setPixmap(
                IconCache::shared()
                    .icon(item.payload())
                    .scaled(18, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            title->setText(catalog.displayName(item.payload()));
            break;
        case Workspace::Item::Kind::file:
            iconLabel->setPixmap(symbolIcon(QStringLiteral("doc"), 0.62).pixmap(18));
            // Only the last part of the path is shown: "/home/me/Plans" appears as "Plans".
            title->setText(QFileInfo(item.payload()).fileName());
            break;
        case Workspace::Item::Kind::url:
            iconLabel->setPixmap(symbolIcon(QStringLiteral("link"), 0.62).pixmap(18));
            title->setText(item.payload());
            break;
        }
        line->addWidget(iconLabel);
        line->addWidget(title, 1);
        auto* remove =
            symbolButton(QStringLiteral("minus.circle"), Localized::text(QStringLiteral("Remove")));
        // Removes the row pressed from the workspace as it is now.
        connect(remove, &QToolButton::clicked, this, [this, i, item] {
            // The row's index and a copy of its item are both kept, as the list may have changed
            // since the row was made. The index comes first because files and links can be in the
            // list twice: with A, B, A, pressing the third row removes the third entry and not the
            // first. If the index no longer fits, the first equal item goes; if there is none,
            // nothing changes and apply() saves nothing.
            apply([&](Workspace& current) {
                if (i < current.items.size() && current.items.at(i) == item)
                    current.items.removeAt(i);
                else if (const qsizetype at = current.items.indexOf(item); at >= 0)
                    current.items.removeAt(at);
            });
        });
        line->addWidget(remove);
        rows->addLayout(line);
    }
    // Shown once its rows are in: showing lays the row out at its size then.
    itemHolder_->setVisible(!w.items.isEmpty());
}

void WorkspaceEditor::rebuildTriggers(const Workspace& w) {
    // triggerBox_ is replaced as a whole, so the remove buttons of the old rows go with it and
    // each new one holds an index into the present list.
    QVBoxLayout* rows = replaceBox(triggerRows_, triggerBox_);
    rows->setSpacing(4);
    for (qsizetype i = 0; i < w.triggers.size(); ++i) {
        const Workspace::Trigger& trigger = w.triggers.at(i);
        auto* line = row();
        auto* title = new QLabel(trigger.localizedTitle());
        title->setTextFormat(Qt::PlainText);
        line->addWidget(title);
        if (const QString* focus = trigger.asFocus()) {
            QLabel* linkLabel = caption(link(QStringLiteral("focus"), *focus));
            linkLabel->setWordWrap(false);
            QFont mono = linkLabel->font();
            mono.setFamily(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            linkLabel->setFont(mono);
            line->addWidget(linkLabel);
        }
        line->addStretch(1);
        auto* remove = symbolButton(QStringLiteral("minus.circle"),
                                    Localized::text(QStringLiteral("Remove trigger")));
        connect(remove, &QToolButton::clicked, this, [this, i, trigger] {
            // Follows the same rule as the item rows: the entry at the remembered index if it is
            // still the same trigger, else the first equal one. Equal triggers can occur, as
            // adding does not check for them.
            apply([&](Workspace& current) {
                if (i < current.triggers.size() && current.triggers.at(i) == trigger)
                    current.triggers.removeAt(i);
                else if (const qsizetype at = current.triggers.indexOf(trigger); at >= 0)
                    current.triggers.removeAt(at);
            });
        });
        line->addWidget(remove);
        rows->addLayout(line);
    }
    triggerHolder_->setVisible(!w.triggers.isEmpty());
}

// Opens the workspace as the library has it now, not as last shown. No minutes means a plain
// opening, a number a focus session of that length; nothing happens if the workspace is deleted.
void WorkspaceEditor::openNow(std::optional<int> minutes) {
    const auto current = workspace();
    if (!current)
        return;
    WorkspaceLibrary::shared().open(*current, minutes);
}

// An app is listed once at most, so picking it again changes nothing and keeps its place in the
// opening order.
void WorkspaceEditor::addApp(const QString& bundleID) {
    apply([&](Workspace& w) {
        if (!w.items.contains(Workspace::Item::app(bundleID)))
            w.items.append(Workspace::Item::app(bundleID));
    });
}

// Giving no paths ends it without an edit. Otherwise all paths are appended in one edit, so there
// is one save however many were chosen. Unlike apps, paths are not checked for duplicates.
void WorkspaceEditor::addFilesAndFolders() {
    const auto paths = Platform::get<Dialogs>().chooseFilesAndFolders(QString());
    if (!paths)
        return;
    apply([&](Workspace& w) {
        for (const QString& path : *paths)
            w.items.append(Workspace::Item::file(path));
    });
}

void WorkspaceEditor::addRunningApps() {
    const QList<RunningApps::App> running = Platform::get<RunningApps>().running();
    apply([&](Workspace& w) {
        for (const RunningApps::App& app : running) {
            // Skips background processes, apps without an id to open them by, velmora itself and
            // Finder.
            if (!app.regular || app.bundleID.isEmpty() || app.bundleID == Workspace::kOwnBundleID ||
                app.bundleID == Workspace::kFinderBundleID)
                continue;
            const auto item = Workspace::Item::app(app.bundleID);
            // The check above sees the items appended in earlier rounds too, so an app reported
            // twice is added once. With A in the list and A, B, B running, the result is A, B.
            if (!w.items.contains(item))
                w.items.append(item);
        }
    });
}

void WorkspaceEditor::addURL() {
    // Spaces and tabs around a pasted link are dropped, and the trimmed text is what gets checked
    // and stored.
    const QString text = trimSpaces(urlText_->text());
    if (!isLink(text))
        return;
    apply([&](Workspace& w) { w.items.append(Workspace::Item::url(text)); });
    // Emptying the field also disables the "Add link" button through its textChanged handler.
    urlText_->clear();
}

// Saves where the windows of the workspace's running apps are now. Without access to the windows
// no layout is changed: access is asked for once more, with true this time, and an alert says what
// is needed.
void WorkspaceEditor::captureLayout() {
    const auto current = workspace();
    if (!current)
        return;
    if (WindowPlacer::isTrusted(false)) {
        const auto captured = WorkspaceRunner::captureWindows(*current);
        // The capture replaces the saved frames as a whole and is not merged with them, so frames
        // of an app that is not running now are dropped, and an empty capture leaves no saved
        // layout.
        apply([&](Workspace& w) { w.windows = captured; });
        Toast::show(
            captured.isEmpty()
                ? Localized::text(QStringLiteral("None of this workspace's apps have windows open"))
                : Localized::plural("Saved %n window", "Saved %n windows", captured.size()),
            QStringLiteral("macwindow"), 1.8);
        return;
    }
    (void)WindowPlacer::isTrusted(true);
    Navigation::shared().hideLauncher();
    Platform::get<AppActivation>().activate();
    Platform::get<Dialogs>().alert(
        Localized::text(QStringLiteral("velmora can't read or move windows here")),
        Localized::text(QStringLiteral(
            "To save and restore window positions, velmora needs a window manager that lets it "
            "read and move windows (one following the EWMH conventions). Run one, then try "
            "again.")));
}

// Uses `days` and `time` as the controls left them and does not reset them, so the next schedule
// starts from the same choice.
void WorkspaceEditor::addSchedule() {
    if (days.empty())
        return;
    // An invalid time falls back to 9:00. With the starting days and 08:30 in the field, the
    // trigger gets days 2 to 6, hour 8 and minute 30.
    const auto trigger = Workspace::Trigger::schedule(days, time.isValid() ? time.hour() : 9,
                                                      time.isValid() ? time.minute() : 0);
    apply([&](Workspace& w) { w.triggers.append(trigger); });
}

// Trimming only decides whether there is anything to add. The trigger gets the text as typed, with
// spaces at its ends included.
void WorkspaceEditor::addDisplay() {
    const QString text = displayName_->text();
    if (trimSpaces(text).isEmpty())
        return;
    apply([&](Workspace& w) { w.triggers.append(Workspace::Trigger::display(text)); });
    // Emptying the field disables "Add display" again through its textChanged handler.
    displayName_->clear();
}

// Blank text adds nothing, as for displays. The name is stored as typed, and the link shown beside
// the trigger is made from that same text, so the two always agree.
void WorkspaceEditor::addFocus() {
    const QString text = focusName_->text();
    if (trimSpaces(text).isEmpty())
        return;
    apply([&](Workspace& w) { w.triggers.append(Workspace::Trigger::focus(text)); });
    focusName_->clear();
}

} // namespace velmora
