/*
 * Lays out the settings for asking, learned habits, desk history, focus filters and desktop
 * search, and keeps their status lines current. The constructor builds the sections from top to
 * bottom; controls save through write, and bound functions bring stored values back into the
 * fields. What comes from other services is filled in by the show methods, which run once during
 * construction and again on the services' signals. They read the service afresh each time, so no
 * signal has to carry data. The desk snapshot count is the exception: the tab holds it in
 * deskCount_.
 */
#include "settings/SmartTab.h"

#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/WorkspaceLibrary.h"
#include "settings/SettingsLists.h"
#include "smart/AskEngine.h"
#include "smart/DeskRecorder.h"
#include "smart/HabitCenter.h"
#include "system/SpotlightIndex.h"
#include "ui/Appearance.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

QFont smaller(const QFont& font) {
    return Appearance::captionFont(font);
}

/// A row of `label` (left, growing) and the widgets that follow it.
QWidget* line(QLabel* label, const QList<QWidget*>& trailing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Without a label a stretch takes the growing place, so the trailing widgets stay at the right
    // edge either way.
    if (label)
        layout->addWidget(label, 1);
    else
        layout->addStretch(1);
    for (QWidget* w : trailing)
        layout->addWidget(w);
    return row;
}

/// A button whose title warns: it deletes at once.
QPushButton* destructive(const QString& title, const QString& objectName) {
    auto* b = new SecondaryButton(title);
    b->setObjectName(objectName);
    // The role marks the button but adds no question before the action; the caller connects the
    // click, and the handler runs straight away.
    b->setRole(SecondaryButton::Role::destructive);
    return b;
}

} // namespace

// Gives the one-workspace form only when the filter's ID is found in the list. An ID that matches
// no workspace falls through to the counts, so the line still has a text. With two folders and one
// workspace in the filter, the English result is “Focus filter: 2 folders, 1 workspace”.
QString SmartTab::focusSummary(const GridFilter& filter, const QList<Workspace>& workspaces) {
    if (filter.onlyWorkspace)
        for (const Workspace& w : workspaces)
            if (w.id == *filter.onlyWorkspace)
                return Localized::format(QStringLiteral("Focus filter: only %@"), {w.name});
    return Localized::format(
        QStringLiteral("Focus filter: %@, %@"),
        {Localized::plural("%n folder", "%n folders", filter.folders.size()),
         Localized::plural("%n workspace", "%n workspaces", filter.workspaces.size())});
}

// Turns a stored shortcut into what a recorder shows: a disabled one appears as no shortcut at
// all. It is the counterpart of stored, and the two are used as a pair for both recorders.
std::optional<Shortcut> SmartTab::shown(const Shortcut& stored) {
    if (stored.disabled)
        return std::nullopt;
    return stored;
}

// The settings hold a shortcut value and have no empty state, so a cleared recorder is saved as a
// placeholder with zeros, no text and the last field true. The keys set before are not kept, so
// clearing a recorder can't be undone from the stored value.
Shortcut SmartTab::stored(const std::optional<Shortcut>& shortcut) {
    return shortcut.value_or(Shortcut{0, 0, QString(), true});
}

std::optional<QString> SmartTab::modelAddressProblem(const QString& text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!trimmed.isEmpty() && url.isValid() && web && !url.host().isEmpty())
        return std::nullopt;
    return Localized::format(
        QStringLiteral("“%@” is not a model server's address: use http:// or https:// and the "
                       "server's host, such as http://127.0.0.1:11434/v1. The saved address is "
                       "kept."),
        {trimmed});
}

void SmartTab::addModelFields(FormSection* ask) {
    // Both are written when editing ends (Return or leaving the field). A
    // refused address stays in its field, under a line saying why, and the
    // stored one is kept.
    auto* address = new QLineEdit;
    address->setObjectName(QStringLiteral("askModelURL"));
    // A default-constructed Prefs supplies the built-in address, so the hint follows the default
    // and not what the user has stored.
    address->setPlaceholderText(Prefs().askModelURL);
    address->setMinimumWidth(260);
    // The refusal is part of the address's row, so that no empty row is
    // left while there is none.
    auto* addressRow = new QWidget;
    auto* addressColumn = new QVBoxLayout(addressRow);
    addressColumn->setContentsMargins(0, 0, 0, 0);
    addressColumn->setSpacing(4);
    auto* addressLine = new QHBoxLayout;
    addressLine->setSpacing(12);
    auto* addressLabel = new QLabel(localized("Model server"));
    addressLabel->setTextFormat(Qt::PlainText);
    addressLabel->setBuddy(address);
    addressLine->addWidget(addressLabel, 1);
    addressLine->addWidget(address, 0, Qt::AlignRight | Qt::AlignVCenter);
    addressColumn->addLayout(addressLine);
    auto* problem = new QLabel;
    problem->setObjectName(QStringLiteral("askModelURLProblem"));
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    problem->setFont(smaller(problem->font()));
    Appearance::setTextColour(*problem, Appearance::warningText(palette()));
    // A hidden widget takes no room in the column, so the row grows only while there is a refusal
    // to show.
    problem->hide();
    addressColumn->addWidget(problem);
    ask->addRow(addressRow);
    connect(address, &QLineEdit::editingFinished, this, [this, address, problem] {
        const std::optional<QString> why = modelAddressProblem(address->text());
        // The line is updated before the early return, so an accepted address also clears the
        // refusal left by an earlier attempt.
        problem->setText(why.value_or(QString()));
        problem->setVisible(why.has_value());
        if (why)
            return;
        // Stored without surrounding spaces, in the same form that was checked above.
        write(&Prefs::askModelURL, address->text().trimmed());
        showAskStatus();
    });

    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("askModelName"));
    name->setPlaceholderText(localized("The first the server lists"));
    name->setMinimumWidth(260);
    labelled(ask, localized("Model"), name);
    // Any name is accepted, an empty one included; the placeholder tells what happens then.
    connect(name, &QLineEdit::editingFinished, this, [this, name] {
        write(&Prefs::askModelName, name->text().trimmed());
        showAskStatus();
    });

    // A field is set again only when its stored value changes, so that text
    // being typed, or a refused address, is not overwritten by other writes.
    bind([address, problem, shown = std::make_shared<std::optional<QString>>()](const Prefs& p) {
        // The remembered value starts as an empty optional, which differs even from an empty
        // string, so the first run always fills the field. Later runs pass this check only when
        // the address itself has changed. If “a” is stored and the user is typing “ab” while
        // another setting is written, “a” still equals “a” and the typed text stays.
        if (*shown == p.askModelURL)
            return;
        *shown = p.askModelURL;
        // Setting the text from code does not emit editingFinished, so filling the field doesn't
        // write the setting back. The refusal belonged to the text now replaced and is hidden with
        // it.
        address->setText(p.askModelURL);
        problem->hide();
    });
    bind([name, shown = std::make_shared<std::optional<QString>>()](const Prefs& p) {
        // Same guard as for the address, with a remembered value of its own, so that a change to
        // one field does not reset the other.
        if (*shown == p.askModelName)
            return;
        *shown = p.askModelName;
        name->setText(p.askModelName);
    });
}

// The labels and lists that the show methods fill are created in the initialiser list, so they
// exist before the first show call below. They have no parent at that point; each one gets its
// owner when it is placed in a row.
SmartTab::SmartTab(Settings& settings, Grid& grid, WorkspaceLibrary& library,
                   Navigation& navigation, QWidget* parent)
    : SettingsForm(settings, parent), askStatus_(RowList::text(QString())), askMark_(new QLabel),
      habits_(new RowList), openings_(RowList::text(QString(), true)),
      snapshots_(RowList::text(QString(), true)), focus_(new RowList),
      indexed_(RowList::text(QString(), true)), grid_(grid), library_(library) {
    // ----- Ask -----------------------------------------------------------------
    FormSection* ask = section(localized("Ask velmora"));
    caption(ask, localized("Type ? in the grid (or click ✦ next to the search) and say what you're "
                           "about to do: “set me up for a client call”, “writing mode”. velmora "
                           "proposes a workspace: apps, links and a window layout. Run it once or "
                           "save it."));
    toggle(ask, localized("Use the local language model when it's available"), &Prefs::askUseModel);
    addModelFields(ask);
    {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("askStatus"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(askMark_, 0, Qt::AlignTop);
        askStatus_->setWordWrap(true);
        askStatus_->setFont(smaller(askStatus_->font()));
        askStatus_->setObjectName(QStringLiteral("askStatusText"));
        layout->addWidget(askStatus_, 1);
        ask->addRow(row);
    }
    // The recorders read through the settings, never through the tab: a
    // recorder is also asked while the tab is being destroyed (its hide event).
    recorderRow(
        ask, localized("Shortcut"), [m = &settings] { return shown(m->prefs().askShortcut); },
        [this](const std::optional<Shortcut>& s) { write(&Prefs::askShortcut, stored(s)); },
        localized("None"));
    caption(ask, localized("The model runs on this computer; nothing you type is sent anywhere. "
                           "Without it, velmora matches your words to what your apps do. Also on "
                           "the session bus (Ask) and velmora://ask?q=…"));
    // Fills the status line for the first time; the connection below covers later changes. With
    // the tab as the receiver, the connection ends when the tab is destroyed, although the engine
    // is shared.
    showAskStatus();
    connect(&AskEngine::shared(), &AskEngine::modelStatusChanged, this, &SmartTab::showAskStatus);

    // ----- Auto-workspaces -------------------------------------------------------
    FormSection* auto_ = section(localized("Auto-workspaces"));
    toggle(auto_, localized("Learn which apps I open together"), &Prefs::learnHabits);
    caption(auto_, localized("When the same three or more apps open within about 10 minutes on "
                             "three different days at a similar time, velmora suggests saving them "
                             "as a workspace (in the grid, the tray icon's menu and its mini "
                             "launcher; Ctrl+Shift+S in the grid). It can also open the workspace "
                             "for you at that time, only if you choose that."));
    auto_->addRow(habits_);
    // Has to follow addRow: the list hides its parent widget, and while it had no parent it would
    // hide itself instead and stay hidden inside a visible row.
    habits_->hideWhenEmpty();
    openings_->setFont(smaller(openings_->font()));
    openings_->setWordWrap(true);
    openings_->setObjectName(QStringLiteral("habitOpenings"));
    QPushButton* forget =
        destructive(localized("Forget learned habits"), QStringLiteral("forgetHabits"));
    // The count has a row of its own, so it and the button stay visible while the list of
    // suggestions is hidden for being empty.
    auto_->addRow(line(openings_, {forget}));
    connect(forget, &QPushButton::clicked, this, [this] {
        // A failure says so and keeps what was learned, count included.
        (void)HabitCenter::shared().forget();
        showHabits();
    });
    showHabits();
    connect(&HabitCenter::shared(), &HabitCenter::suggestionsChanged, this, &SmartTab::showHabits);

    // ----- Desk time machine -----------------------------------------------------
    FormSection* desk = section(localized("Desk time machine"));
    toggle(desk, localized("Note my open apps and window positions every 15 minutes"),
           &Prefs::deskHistory);
    caption(desk,
            localized("Also just before a workspace opens. A week is kept, then it's deleted. "
                      "App IDs and window frames only: no window titles or contents. Window "
                      "positions need a window manager that tells them (as workspace "
                      "layouts do)."));
    {
        auto* open = new SecondaryButton(localized("Open Time Machine…"));
        open->setObjectName(QStringLiteral("openTimeMachine"));
        open->setIcon(Symbols::icon(QStringLiteral("clock.arrow.circlepath"),
                                    palette().color(QPalette::ButtonText), 16, 16));
        connect(open, &QPushButton::clicked, this, [n = &navigation] { n->openTimeMachine(); });
        QPushButton* remove =
            destructive(localized("Delete desk history"), QStringLiteral("deleteDeskHistory"));
        connect(remove, &QPushButton::clicked, this, [this] {
            // The count stays when the history could not be deleted.
            if (DeskRecorder::shared().forget())
                deskCount_ = 0;
            // Written in both cases: after a successful deletion the count is 0, otherwise the
            // line repeats the number it had.
            snapshots_->setText(Localized::plural("%n snapshot", "%n snapshots", deskCount_));
        });
        snapshots_->setObjectName(QStringLiteral("deskCount"));
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(open);
        layout->addWidget(snapshots_);
        layout->addStretch(1);
        layout->addWidget(remove);
        desk->addRow(row);
    }
    // Counted once while the tab is built. After that only the delete button changes the number,
    // so snapshots taken while the tab is open are not added to it.
    deskCount_ = DeskRecorder::shared().history().all().size();
    snapshots_->setText(Localized::plural("%n snapshot", "%n snapshots", deskCount_));
    // The recorder reads through shown and writes through stored, so clearing it saves a disabled
    // shortcut, which reads back as none.
    recorderRow(
        desk, localized("Shortcut"),
        [m = &settings] { return shown(m->prefs().timeMachineShortcut); },
        [this](const std::optional<Shortcut>& s) { write(&Prefs::timeMachineShortcut, stored(s)); },
        localized("None"));
    caption(desk, localized("Also Ctrl+Y in the grid, the tray icon's menu, the session bus and "
                            "velmora://time-machine."));

    // ----- Focus filters ---------------------------------------------------------
    FormSection* focus = section(localized("Focus filters"));
    caption(focus,
            localized("A Focus filter chooses what velmora shows: some folders and "
                      "workspaces, or only one workspace's apps. This desktop has no Focus "
                      "modes or Focus settings: your own automation sets the filter with `velmora "
                      "focus-filter` or over the session bus."));
    // This list does not use hideWhenEmpty, because showFocus gives it exactly one row, with or
    // without a filter.
    focus->addRow(focus_);
    caption(focus, localized("Ctrl+0 in the grid shows every app while a filter is on."));
    showFocus();
    connect(&grid, &Grid::focusFilterChanged, this, &SmartTab::showFocus);
    // The summary can name a workspace, so it has to be made again when the workspaces change even
    // though the filter stays the same.
    connect(&library, &WorkspaceLibrary::workspacesChanged, this, &SmartTab::showFocus);

    // ----- Desktop search --------------------------------------------------------
    FormSection* search = section(localized("Voice & desktop search"));
    toggle(search, localized("Show my workspaces and folders in the desktop's search"),
           &Prefs::spotlight);
    caption(search, localized("Search your desktop (GNOME's search or KRunner) for a workspace "
                              "(“Writing”) and press Return to run it, or a folder to open it in "
                              "the grid. velmora's voice commands understand “open Writing "
                              "workspace”."));
    indexed_->setObjectName(QStringLiteral("indexed"));
    QPushButton* again = button(localized("Index again"), QStringLiteral("indexAgain"));
    connect(again, &QPushButton::clicked, this, [] { SpotlightIndex::shared().reindex(); });
    search->addRow(line(indexed_, {again}));
    showIndexed();
    // Indexing again only starts the work from the button; the line is updated when the index
    // reports a change.
    connect(&SpotlightIndex::shared(), &SpotlightIndex::indexedChanged, this,
            &SmartTab::showIndexed);
    finish();
}

// Reads the status anew and gives the mark and the text one shared colour. A status that is not ok
// gets the neutral information symbol in the secondary colour and not a warning, since asking also
// works without the model.
void SmartTab::showAskStatus() {
    const AskEngine::ModelStatus status = AskEngine::modelStatus();
    askStatus_->setText(status.text);
    const QColor colour =
        status.ok ? Appearance::successText(palette()) : Appearance::secondaryText(palette());
    askMark_->setPixmap(Symbols::icon(status.ok ? QStringLiteral("checkmark.circle.fill")
                                                : QStringLiteral("info.circle"),
                                      colour, 16, 16)
                            .pixmap(16, 16));
    Appearance::setTextColour(*askStatus_, colour);
}

void SmartTab::showHabits() {
    // Rows are made again from nothing, so no row has to be matched to a changed suggestion. This
    // can run while a Save button in one of them is handling its click, which the list's deferred
    // deletion allows for.
    habits_->clear();
    HabitCenter& center = HabitCenter::shared();
    for (const HabitDetector::Habit& habit : center.suggestions()) {
        QHBoxLayout* row = habits_->addRow(QStringLiteral("habit"));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(RowList::text(center.appsLine(habit)));
        const QString time = center.timeText(habit);
        // Both placeholders take text, so the number of days is converted first. With a time text
        // of “9:00” and 3 days, the English line reads “Around 9:00 on 3 days”.
        QLabel* around = RowList::text(Localized::format(QStringLiteral("Around %@ on %lld days"),
                                                         {time, QString::number(habit.days)}),
                                       true);
        around->setFont(smaller(around->font()));
        texts->addWidget(around);
        row->addLayout(texts, 1);
        // The habit is captured by value because the button outlives the loop, and the list of
        // suggestions may have changed by the time it is clicked. The two buttons differ only in
        // the flag passed to save: true also asks for the workspace to be opened at that time.
        QPushButton* save = RowList::button(
            localized("Save"), [habit] { (void)HabitCenter::shared().save(habit, false); });
        save->setObjectName(QStringLiteral("saveHabit"));
        row->addWidget(save);
        QPushButton* saveOpen =
            RowList::button(Localized::format(QStringLiteral("Save + open at %@"), {time}),
                            [habit] { (void)HabitCenter::shared().save(habit, true); });
        saveOpen->setObjectName(QStringLiteral("saveHabitOpen"));
        row->addWidget(saveOpen);
    }
    // Outside the loop, so the line is set even when there are no suggestions. It counts the
    // logged events, which can be many before any habit is found.
    openings_->setText(Localized::plural(
        "Learned from %n app opening (app IDs and 5-minute time slots only, last 6 weeks)",
        "Learned from %n app openings (app IDs and 5-minute time slots only, last 6 weeks)",
        center.log().events.size()));
}

// Replaces the single row with one that fits the current filter. An active filter gets the filled
// moon, normal text colour and a button to end it; without one, the mark and the text use the
// secondary colour.
void SmartTab::showFocus() {
    focus_->clear();
    QHBoxLayout* row = focus_->addRow(QStringLiteral("focusRow"));
    const auto& filter = grid_.focusFilter();
    const QColor secondary = Appearance::secondaryText(palette());
    auto* mark = new QLabel;
    mark->setPixmap(Symbols::icon(filter ? QStringLiteral("moon.fill") : QStringLiteral("moon"),
                                  filter ? palette().color(QPalette::WindowText) : secondary, 16,
                                  16)
                        .pixmap(16, 16));
    row->addWidget(mark);
    QLabel* text = RowList::text(filter ? focusSummary(*filter, library_.workspaces())
                                        : localized("No Focus filter is on now"),
                                 !filter);
    text->setObjectName(QStringLiteral("focusSummary"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    if (filter) {
        // The click changes only the grid's filter. The row is made again when the grid reports
        // the change, so the text here can't get ahead of the filter in force.
        QPushButton* clear = RowList::button(localized("Show everything until the Focus changes"),
                                             [this] { grid_.setFocusFilter(std::nullopt); });
        clear->setObjectName(QStringLiteral("clearFocusFilter"));
        row->addWidget(clear);
    }
    // This desktop has no Focus settings to open.
    QPushButton* settings = RowList::button(localized("Open Focus settings"), [] {});
    // A disabled button emits no click, so the empty action above is there just to satisfy the
    // helper's signature.
    settings->setEnabled(false);
    settings->setToolTip(localized("This desktop has no Focus settings."));
    row->addWidget(settings);
}

// Each count gets its own plural form before the two are joined: 2 workspaces and 1 folder give “2
// workspaces and 1 folder indexed” in English.
void SmartTab::showIndexed() {
    const SpotlightIndex::Counts counts = SpotlightIndex::shared().indexed();
    indexed_->setText(
        Localized::format(QStringLiteral("%@ and %@ indexed"),
                          {Localized::plural("%n workspace", "%n workspaces", counts.workspaces),
                           Localized::plural("%n folder", "%n folders", counts.folders)}));
}

} // namespace velmora
