/*
 * Shows the desk history one day at a time and lets the user step through it, restore a snapshot
 * or save it as a workspace. reload() reads the history into all_ and settles the day,
 * updateShown() narrows it to that day's snapshots, and index_ points at one of them. showDetail()
 * then brings the widgets in line with this state. Input from the sidebar, ruler, slider and keys
 * changes the state first and ends in showDetail(). While widgets are filled by code, filling_ is
 * set so that their signals are not taken for input.
 */
#include "timemachine/TimeMachineView.h"

#include "app/AppCatalog.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Localized.h"
#include "core/history/DeskHistory.h"
#include "launcher/IconCache.h"
#include "smart/DeskRecorder.h"
#include "timemachine/DeskPreview.h"
#include "timemachine/HourRuler.h"
#include "ui/Appearance.h"
#include "ui/BrandButton.h"
#include "ui/CheckBox.h"
#include "ui/FormSection.h"
#include "ui/SecondaryButton.h"
#include "ui/Sidebar.h"
#include "ui/Symbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

enum class Tone { primary, secondary };

// Plain text, because workspace names are shown through such a label and one like "<b>Work</b>"
// has to appear as typed. The label has no parent yet; the layout it is added to gives it one.
QLabel* label(const QString& text, int pixels, Tone tone = Tone::primary,
              QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    l->setFont(font);
    if (tone == Tone::secondary)
        Appearance::setTextColour(*l, Appearance::secondaryText(l->palette()));
    return l;
}

QPixmap symbolPixmap(const QString& symbol, int side, const QColor& color) {
    QPixmap pixmap(side, side);
    // A new pixmap has undefined contents, so it is cleared before the symbol is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(painter, QRectF(0, 0, side, side), symbol, color, side);
    return pixmap;
}

constexpr int kBody = 13;
constexpr int kCaption = 11;
constexpr int kTitle3 = 15;

/// One app of the displayed snapshot: its icon over its name, 64 wide; a
/// hidden app's icon faded.
class AppCell : public QWidget {
public:
    AppCell(QString bundleID, QString name, bool hidden, QWidget* parent)
        : QWidget(parent), id_(std::move(bundleID)), name_(std::move(name)), hidden_(hidden) {
        QFont font = this->font();
        font.setPixelSize(kCaption);
        setFont(font);
        // 34 for the icon, 3 for the gap and one line of text. paintEvent() starts the name at 37,
        // the sum of the first two, so these numbers have to change together.
        setFixedSize(64, 34 + 3 + QFontMetrics(font).height());
        setAccessibleName(name_);
        setToolTip(name_);
        // Marks the cell of an app that was hidden then.
        setProperty("hiddenApp", hidden_);
        // An icon can become ready after the cell was painted, so the cell repaints when its own
        // ID is reported. With the cell as context the connection ends when fillApps() deletes it.
        connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
            if (id == id_)
                update();
        });
    }
    const QString& name() const { return name_; }
    bool faded() const { return hidden_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(hidden_ ? 0.45 : 1.0);
        // Centred: in the 64 wide cell the icon starts at 15. The empty source rectangle stands
        // for the whole pixmap.
        p.drawPixmap(QRectF((width() - 34) / 2.0, 0, 34, 34), IconCache::shared().icon(id_),
                     QRectF());
        // Only the icon is faded; the name of a hidden app stays fully legible.
        p.setOpacity(1.0);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect text(0, 37, width(), height() - 37);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   fontMetrics().elidedText(name_, Qt::ElideRight, width()));
    }

private:
    QString id_;
    QString name_;
    bool hidden_;
};

/// A check box whose label shortens with "…" when its row runs out of room,
/// rather than pushing the row wider than the window.
class ShorteningCheckBox : public CheckBox {
public:
    // The base class is initialised first and gets a copy, so moving the text into full_
    // afterwards is fine. full_ is kept because text() may hold the shortened form.
    explicit ShorteningCheckBox(QString text) : CheckBox(text), full_(std::move(text)) {
        setAccessibleName(full_);
        setToolTip(full_);
        // Measured while the label is still whole. Were the hint taken from the current text, a
        // shortened box would ask for less room and not grow back when the window widens.
        fullHint_ = CheckBox::sizeHint();
        setMinimumWidth(60);
    }
    QSize sizeHint() const override { return fullHint_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        CheckBox::resizeEvent(event);
        // The room the label has: the width less the box and its gaps.
        const int room = width() - (fullHint_.width() - fontMetrics().horizontalAdvance(full_));
        // With a full hint of 250 of which the text takes 220, the box and gaps take 30, so a
        // width of 180 leaves 150 for the label. From 250 up the text fits and comes back whole.
        const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(room, 0));
        // Setting the text makes the layout look at the box again, so it is done only when the
        // label really changes.
        if (shown != text())
            setText(shown);
    }

private:
    QString full_;
    QSize fullHint_;
};

} // namespace

TimeMachineView::TimeMachineView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(760, 520);
    auto* split = new QHBoxLayout(this);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);

    // ----- Sidebar: the days.
    dayList_ = new Sidebar;
    dayList_->setFixedWidth(170);
    dayList_->setAccessibleName(localized("Days"));
    split->addWidget(dayList_);

    stack_ = new QStackedWidget;
    split->addWidget(stack_, 1);

    // ----- The empty state.
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(40, 20, 40, 20);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch(1);
    auto* emptySymbol = new QLabel;
    emptySymbol->setPixmap(symbolPixmap(QStringLiteral("clock.arrow.circlepath"), 44,
                                        Appearance::secondaryText(palette())));
    emptySymbol->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptySymbol);
    QLabel* emptyTitle = label(localized("No desk history yet"), 20, Tone::primary, QFont::Bold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    emptyText_ = label(QString(), kBody, Tone::secondary);
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignCenter);
    // A fixed width, so that the wrapped lines get the height they need.
    emptyText_->setFixedWidth(420);
    emptyColumn->addWidget(emptyText_, 0, Qt::AlignHCenter);
    auto* snapNow = new SecondaryButton(localized("Take a snapshot now"));
    snapNow->setObjectName(QStringLiteral("snapshotNow"));
    emptyColumn->addWidget(snapNow, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    // Added first, which makes it page 0 of the stack; the scroller with the detail column becomes
    // page 1. showDetail() and emptyShown() rely on these numbers.
    stack_->addWidget(empty);

    // ----- The detail column.
    detail_ = new QWidget;
    auto* column = new QVBoxLayout(detail_);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    ruler_ = new HourRuler;
    column->addWidget(ruler_);

    stepper_ = new QWidget;
    auto* steps = new QHBoxLayout(stepper_);
    steps->setContentsMargins(0, 0, 0, 0);
    // The names arrive as plain literals marked with QT_TRANSLATE_NOOP, so that the translation
    // tools find them, and are translated here.
    const auto stepButton = [this](const char* symbol, const char* name) {
        auto* button = new QToolButton;
        button->setAutoRaise(true);
        button->setIcon(QIcon(
            symbolPixmap(QString::fromLatin1(symbol), 16, palette().color(QPalette::WindowText))));
        button->setAccessibleName(localized(name));
        button->setToolTip(localized(name));
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    QToolButton* earlierButton =
        stepButton("chevron.left", QT_TRANSLATE_NOOP("Localizable", "Earlier"));
    earlierButton->setObjectName(QStringLiteral("earlier"));
    QToolButton* laterButton =
        stepButton("chevron.right", QT_TRANSLATE_NOOP("Localizable", "Later"));
    laterButton->setObjectName(QStringLiteral("later"));
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setAccessibleName(localized("Time"));
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    // The slider takes no keyboard focus. The arrow shortcuts below change index_, and
    // showDetail() moves the handle to it.
    slider_->setFocusPolicy(Qt::NoFocus);
    steps->addWidget(earlierButton);
    steps->addWidget(slider_, 1);
    steps->addWidget(laterButton);
    column->addWidget(stepper_);

    current_ = new QWidget;
    auto* currentColumn = new QVBoxLayout(current_);
    currentColumn->setContentsMargins(0, 0, 0, 0);
    currentColumn->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    date_ = label(QString(), kTitle3, Tone::primary, QFont::DemiBold);
    // A long date gives way to the workspace and reason beside it.
    date_->setMinimumWidth(1);
    header->addWidget(date_);
    workspace_ = new QWidget;
    auto* workspaceRow = new QHBoxLayout(workspace_);
    workspaceRow->setContentsMargins(0, 0, 0, 0);
    workspaceRow->setSpacing(3);
    auto* workspaceSymbol = new QLabel;
    workspaceSymbol->setPixmap(symbolPixmap(QStringLiteral("rectangle.3.group"), 12,
                                            Appearance::secondaryText(palette())));
    workspaceName_ = label(QString(), kCaption, Tone::secondary);
    workspaceRow->addWidget(workspaceSymbol);
    workspaceRow->addWidget(workspaceName_);
    header->addWidget(workspace_);
    header->addStretch(1);
    reason_ = label(QString(), kCaption, Tone::secondary);
    header->addWidget(reason_);
    currentColumn->addLayout(header);

    // The snapshot's desk map and apps on a card.
    auto* card = new FormSection;
    currentColumn->addWidget(card);
    preview_ = new DeskPreview;
    card->addRow(preview_);

    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the area resize cells_ to its contents as fillApps() adds and removes cells.
    scroller->setWidgetResizable(true);
    cells_ = new QWidget;
    cellRow_ = new QHBoxLayout(cells_);
    cellRow_->setContentsMargins(0, 0, 0, 0);
    cellRow_->setSpacing(10);
    cellRow_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scroller->setWidget(cells_);
    // Room for a cell: the icon's 34, the gap of 3 and 16 for the line with the name.
    scroller->setFixedHeight(34 + 3 + 16);
    // The card shows through.
    scroller->viewport()->setAutoFillBackground(false);
    cells_->setAutoFillBackground(false);
    card->addRow(scroller);

    noWindows_ = label(localized("No window positions in this snapshot (velmora needs a window "
                                 "manager to note them). Restoring opens the apps."),
                       kCaption, Tone::secondary);
    noWindows_->setWordWrap(true);
    // The row is kept as well as the label, because showDetail() shows or hides the row as a
    // whole.
    noWindowsRow_ = card->addRow(noWindows_);

    // The choice on a line of its own above the buttons, so that its whole
    // text shows beside buttons of any length.
    hideOthers_ = new ShorteningCheckBox(localized("Hide apps that weren't open then"));
    hideOthers_->setFocusPolicy(Qt::NoFocus);
    currentColumn->addWidget(hideOthers_);
    auto* actions = new QHBoxLayout;
    auto* save = new SecondaryButton(localized("Save as workspace…"));
    save->setObjectName(QStringLiteral("saveAsWorkspace"));
    save->setFocusPolicy(Qt::NoFocus);
    auto* restoreButton = new BrandButton(localized("Restore this desk"));
    restoreButton->setObjectName(QStringLiteral("restore"));
    save->matchHeight(*restoreButton);
    actions->addStretch(1);
    actions->addWidget(save);
    actions->addWidget(restoreButton);
    currentColumn->addLayout(actions);
    currentColumn->addWidget(
        label(localized("← → move through the day · Return restores"), kCaption, Tone::secondary));
    column->addWidget(current_);
    column->addStretch(1);
    // The column scrolls when the window is made smaller than it.
    auto* detailScroller = new QScrollArea;
    detailScroller->setFrameShape(QFrame::NoFrame);
    detailScroller->setWidgetResizable(true);
    detailScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailScroller->setWidget(detail_);
    stack_->addWidget(detailScroller);

    // ----- Wiring.
    connect(snapNow, &QPushButton::clicked, this, [this] { takeSnapshotNow(); });
    // The current row also changes when fillDays() or showDetail() selects one, which filling_
    // filters out. A row of -1 means that no day is current, so there is no item to read.
    connect(dayList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0)
            return;
        chooseDay(dayList_->item(row)->data(Qt::UserRole).toDateTime());
    });
    connect(ruler_, &HourRuler::picked, this, [this](const QDateTime& date) { pick(date); });
    connect(earlierButton, &QToolButton::clicked, this, [this] { earlier(); });
    connect(laterButton, &QToolButton::clicked, this, [this] { later(); });
    // setRange() and setValue() in showDetail() can raise this signal too; without the check they
    // would call setIndex() in the middle of an update.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (!filling_)
            setIndex(value);
    });
    connect(save, &QPushButton::clicked, this, [this] { saveAsWorkspace(); });
    connect(restoreButton, &QAbstractButton::clicked, this, [this] { restore(); });
    // The arrows move through the day and Return restores, wherever the
    // focus is in the window.
    const auto key = [this](QKeySequence sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // Does nothing for fewer than two snapshots, the same limit at which showDetail() hides the
    // step buttons and slider.
    key(QKeySequence(Qt::Key_Left), [this] {
        if (shown().size() >= 2)
            earlier();
    });
    // The check also keeps later() from an empty day, where its upper limit would be -1.
    key(QKeySequence(Qt::Key_Right), [this] {
        if (shown().size() >= 2)
            later();
    });
    // Qt tells the main Return key from the Enter key of the number pad, so both are bound.
    key(QKeySequence(Qt::Key_Return), [this] { restore(); });
    key(QKeySequence(Qt::Key_Enter), [this] { restore(); });
    // The empty state's words follow the setting while they are shown.
    connect(&Settings::shared(), &Settings::changed, this, [this] { showDetail(); });

    // Nothing is loaded yet, so this puts up the empty page. The history is read when the view is
    // first shown.
    showDetail();
}

void TimeMachineView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing loads. reload() sets the flag as well, so a view that was reloaded
    // before it appeared does not read the history twice.
    if (!loaded_) {
        loaded_ = true;
        reload();
    }
}

// The day depends on the clock's time zone: 23:30 UTC on the 4th is 1:30 on the 5th in a zone two
// hours ahead.
QDate TimeMachineView::dayOf(const QDateTime& date) {
    return date.toTimeZone(Clock::current().timeZone()).date();
}

// Has to run after each change of day_, all_ or dates_, and before index_ is set, since index_
// counts within shown_. dates_ runs parallel to all_, so entry i of one belongs to entry i of the
// other.
void TimeMachineView::updateShown() {
    shown_.clear();
    if (!day_)
        return;
    const QDate day = dayOf(*day_);
    for (qsizetype i = 0; i < all_.size(); ++i)
        if (dates_[i] == day)
            shown_.append(all_[i]);
}

std::optional<DeskSnapshot> TimeMachineView::current() const {
    // index_ is 0 for a day without snapshots, so the comparison with the size is what yields none
    // there.
    if (index_ < 0 || index_ >= shown_.size())
        return std::nullopt;
    return shown_.at(index_);
}

// Rebuilds everything taken from the history, in order of dependence: dates_ before updateShown(),
// which reads it, and the sidebar before showDetail(), which looks up the day's row in it.
void TimeMachineView::reload() {
    loaded_ = true;
    all_ = DeskRecorder::shared().history().all();
    const QTimeZone zone = Clock::current().timeZone();
    dates_.clear();
    for (const DeskSnapshot& snapshot : std::as_const(all_))
        dates_.append(snapshot.date.toTimeZone(zone).date());
    days_ = DeskHistory::days(all_, zone);
    // The chosen day survives a reload as long as it still has an entry in days_. Otherwise the
    // first entry is taken, or no day when the history is empty.
    const bool kept = day_ && std::any_of(days_.cbegin(), days_.cend(),
                                          [this](const auto& d) { return d.day == *day_; });
    if (!kept)
        day_ = days_.isEmpty() ? std::nullopt : std::optional<QDateTime>(days_.first().day);
    updateShown();
    // Starts at the day's last snapshot: with five of them index_ is 4. An empty day gives 0
    // rather than -1.
    index_ = std::max(int(shown_.size()) - 1, 0);
    fillDays();
    showDetail();
}

// Sets index_ directly instead of through setIndex(), which returns early on an equal position.
// Two days with four snapshots each both start at 3, and the change of day would go unseen.
void TimeMachineView::chooseDay(const QDateTime& day) {
    day_ = day;
    updateShown();
    index_ = std::max(int(shown_.size()) - 1, 0);
    showDetail();
}

// At the first snapshot the position stays 0, and setIndex() then does nothing.
void TimeMachineView::earlier() {
    setIndex(std::max(index_ - 1, 0));
}

void TimeMachineView::later() {
    // Stops at the last snapshot: with five of them, position 4 stays 4.
    setIndex(std::min(index_ + 1, int(shown().size()) - 1));
}

// Does not check the range itself. The step methods limit their position, the slider has its range
// and pick() passes an index it found; current() gives none for a position outside the list.
void TimeMachineView::setIndex(int position) {
    if (position == index_)
        return;
    index_ = position;
    showDetail();
}

// Finds the snapshot by its exact date, as the ruler hands back a date it was given by
// showDetail(). A date not in the chosen day changes nothing, and of two equal dates the first
// wins.
void TimeMachineView::pick(const QDateTime& date) {
    for (qsizetype i = 0; i < shown_.size(); ++i)
        if (shown_[i].date == date) {
            setIndex(int(i));
            return;
        }
}

void TimeMachineView::restore() {
    // Return reaches this even on the empty page, where current() gives none and nothing is
    // restored. The check box is read at this moment.
    if (const auto s = current())
        DeskRecorder::shared().restore(*s, hideOthers_->isChecked());
}

void TimeMachineView::saveAsWorkspace() {
    const auto s = current();
    if (!s)
        return;
    const QString name =
        Localized::format(QStringLiteral("Desk at %@"),
                          {Dates::abbreviatedDateTime(s->date, Clock::current().timeZone())});
    // The toggle is not consulted: the saved workspace leaves other apps open.
    const Workspace workspace = s->workspaceNamed(name, false);
    // The workspaces are opened at the new entry only when the library reports success; otherwise
    // the view stays as it is.
    if (WorkspaceLibrary::shared().updateWorkspace(workspace))
        Navigation::shared().openWorkspaces(workspace.id);
}

void TimeMachineView::takeSnapshotNow() {
    DeskRecorder& recorder = DeskRecorder::shared();
    // Straight into the history: this records even with desk history off.
    (void)recorder.history().append(recorder.capture(DeskSnapshot::Reason::manual));
    // Reading the history again keeps the snapshots, their dates, the days and the sidebar in
    // step, and leaves the empty page once there is something to show.
    reload();
}

// Compares calendar days, not elapsed hours: at 0:10 a snapshot from 23:50 counts as yesterday,
// though it is only 20 minutes old.
QString TimeMachineView::dayTitle(const QDateTime& day) {
    const QDate date = dayOf(day);
    const QDate today = dayOf(Clock::current().now());
    if (date == today)
        return localized("Today");
    if (date == today.addDays(-1))
        return localized("Yesterday");
    return Dates::weekdayAndDay(date);
}

QString TimeMachineView::reasonText(DeskSnapshot::Reason reason) {
    // Without a default label the compiler can warn when a reason is added that has no case here.
    switch (reason) {
    case DeskSnapshot::Reason::periodic:
        return localized("Every 15 minutes");
    case DeskSnapshot::Reason::beforeWorkspace:
        return localized("Before a workspace opened");
    case DeskSnapshot::Reason::manual:
        break;
    }
    return localized("Before a restore");
}

bool TimeMachineView::emptyShown() const {
    return stack_->currentIndex() == 0;
}

QString TimeMachineView::emptyDescription() const {
    return emptyText_->text();
}

// Reads the cells from the layout, so they come in the order in which fillApps() added them.
// Layout items that hold no widget are skipped.
QList<QWidget*> TimeMachineView::appCells() const {
    QList<QWidget*> out;
    for (int i = 0; i < cellRow_->count(); ++i)
        if (QWidget* w = cellRow_->itemAt(i)->widget())
            out.append(w);
    return out;
}

// Clearing the list and selecting an item both change the current row, so filling_ stays set
// throughout. Otherwise chooseDay() would run on a half-filled list.
void TimeMachineView::fillDays() {
    filling_ = true;
    dayList_->clear();
    QHash<QDate, int> counts;
    // Counts all days in one pass: dates of the 4th, 4th and 5th give 2 and 1.
    for (const QDate& date : std::as_const(dates_))
        ++counts[date];
    for (const DeskHistory::Day& d : std::as_const(days_)) {
        const int count = counts.value(dayOf(d.day));
        auto* item = new QListWidgetItem(dayTitle(d.day), dayList_);
        item->setData(Qt::UserRole, d.day);
        item->setData(Sidebar::kSubtitleRole,
                      Localized::plural("%n snapshot", "%n snapshots", count));
        // Names the row by its title alone for assistive tools.
        item->setData(Qt::AccessibleTextRole, item->text());
        // Clearing the list dropped its selection, so the chosen day is selected again here.
        if (day_ && d.day == *day_)
            dayList_->setCurrentItem(item);
    }
    filling_ = false;
}

void TimeMachineView::showDetail() {
    // Without a model (a window left at the end) the recorder counts as on.
    const bool deskHistory = !AppCatalog::find() || Settings::shared().prefs().deskHistory;
    // Set before the page is chosen, so that a change of the setting reaches the text whenever the
    // empty page is up.
    emptyText_->setText(deskHistory ? localized("velmora notes your open apps and window positions "
                                                "every 15 minutes while you work. Come back in a "
                                                "little while.")
                                    : localized("The desk time machine is off. Turn it on in "
                                                "Settings › Smart."));
    // The whole history decides, not the chosen day: the empty page is for a history without a
    // single snapshot.
    if (all_.isEmpty()) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    const QList<DeskSnapshot>& list = shown_;
    const std::optional<DeskSnapshot> s = current();
    ruler_->set(list, s ? std::optional<QDateTime>(s->date) : std::nullopt);

    filling_ = true;
    stepper_->setVisible(list.size() >= 2);
    // The range goes first because setValue() limits its argument to it. Coming from a day with 3
    // snapshots, position 19 of a day with 20 would otherwise end up at 2.
    slider_->setRange(0, std::max(int(list.size()) - 1, 0));
    slider_->setValue(index_);
    // The sidebar follows a day chosen here.
    for (int row = 0; row < dayList_->count(); ++row)
        if (day_ && dayList_->item(row)->data(Qt::UserRole).toDateTime() == *day_ &&
            dayList_->currentRow() != row)
            dayList_->setCurrentRow(row);
    // Cleared before the early return below; left set, it would make the sidebar and slider ignore
    // the user.
    filling_ = false;

    // Without a snapshot the whole block is hidden, as its widgets still hold the contents of the
    // one before.
    current_->setVisible(s.has_value());
    if (!s)
        return;
    const QDateTime local = s->date.toTimeZone(Clock::current().timeZone());
    const QLocale locale;
    date_->setText(locale.toString(local.date(), QLocale::LongFormat) + QStringLiteral(", ") +
                   Dates::shortTime(local.time()));
    workspace_->setVisible(s->workspace.has_value());
    workspaceName_->setText(s->workspace.value_or(QString()));
    reason_->setText(reasonText(s->reason));
    preview_->setSnapshot(*s);
    fillApps(*s);
    noWindowsRow_->setVisible(s->windows.isEmpty());
}

void TimeMachineView::fillApps(const DeskSnapshot& snapshot) {
    // takeAt() hands over the layout item and returns null once the row is empty, which ends the
    // loop. Deleting an item does not delete its widget, so both are deleted.
    while (QLayoutItem* item = cellRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The catalog can be absent; each app then shows its bundle ID as well.
    const AppCatalog* catalog = AppCatalog::find();
    for (const QString& id : snapshot.apps) {
        // An app that is no longer installed shows its bundle ID.
        const QString name = catalog && catalog->apps().contains(id) ? catalog->name(id) : id;
        auto* cell = new AppCell(id, name, snapshot.hidden.contains(id), cells_);
        cellRow_->addWidget(cell);
        // A child created after its parent became visible starts out hidden.
        cell->show();
    }
}

} // namespace velmora
