/*
 * Builds the compact launcher: a search field, a middle section that is replaced as a whole, and a
 * row that opens the grid. Typing rebuilds the middle at once, while changes in the catalog,
 * board, workspaces or settings are gathered into one queued rebuild. rebuild() chooses between
 * the Ask row, search results and the home section, and fills `hits_` and `resultRows_`, which the
 * arrow keys and Return then use by index. Launching an app, asking, opening the grid and
 * switching workspaces go through leave(), which closes the panel before it acts.
 */
#include "launcher/MiniLauncherView.h"

#include "app/AppCatalog.h"
#include "app/Grid.h"
#include "app/Navigation.h"
#include "app/Settings.h"
#include "app/WorkspaceLibrary.h"
#include "core/ask/AskQuery.h"
#include "core/base/Enumeration.h"
#include "core/base/Localized.h"
#include "core/base/Text.h"
#include "launcher/IconCache.h"
#include "smart/HabitCenter.h"
#include "ui/Appearance.h"
#include "ui/Brand.h"
#include "ui/PressStyle.h"
#include "ui/RowPainter.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Caps both the search results and the home apps; eight home apps fill two rows of four.
constexpr int kMaxRows = 8;

// The launcher draws in the appearance it is shown in (its window is the
// dark popover; the screenshot mode draws both appearances): text in the
// palette's text colour, everything fainter in that colour with less opacity.
QColor faint(const QPalette& palette, int alpha) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlpha(alpha);
    return colour;
}

QColor secondary(const QPalette& palette) {
    return faint(palette, 150);
}

// Style sheets need the alpha spelled out, which QColor::name() drops by default. It is written as
// a fraction: an alpha of 26 out of 255 becomes 0.102.
QString css(const QColor& colour) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

// Here alpha runs from 0 to 1, unlike in faint(), which takes 0 to 255.
QColor accentFill(double alpha) {
    QColor colour = Brand::accent();
    colour.setAlphaF(float(alpha));
    return colour;
}

void drawIcon(QPainter& painter, const QRectF& rect, const QString& id) {
    // Icons are scaled to `rect`, hence the smooth transform; the empty source rectangle stands
    // for the whole pixmap.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect, IconCache::shared().icon(id), QRectF());
}

/// A search result: icon, name, and "↩" on the highlighted row.
class ResultRow : public QAbstractButton {
public:
    ResultRow(QString id, const QString& name, bool highlighted, QWidget* parent)
        : QAbstractButton(parent), id_(std::move(id)), highlighted_(highlighted) {
        setText(name);
        setFixedHeight(30);
        setCursor(Qt::PointingHandCursor);
        // An icon can arrive after the row was first painted, so the row repaints when its own ID
        // is reported. The lambda's `id` is the reported one; the constructor's was moved into
        // `id_`. With `this` as context the connection ends with the row, which matters because
        // rebuild() deletes rows often.
        connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
            if (id == id_)
                update();
        });
    }
    const QString& id() const { return id_; }
    void setHighlighted(bool on) {
        if (highlighted_ == on)
            return;
        highlighted_ = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        RowPainter row(painter, QRectF(rect()));
        // Painted first, so that the fill lies under the icon and the text.
        row.fill(highlighted_ ? accentFill(0.18) : QColor(), 6);
        row.inset(6, 4);
        row.leadingPicture(IconCache::shared().icon(id_), 22, 8);
        if (highlighted_)
            row.trailingText(QString::fromUtf8("\u21A9"), font(), secondary(palette()), 2, 18,
                             Qt::AlignHCenter);
        row.text(text(), font(), palette().color(QPalette::WindowText));
    }

private:
    QString id_;
    bool highlighted_;
};

/// An app of the home grid: 40-point icon over its name, 64 wide.
class HomeItem : public QAbstractButton {
public:
    HomeItem(QString id, const QString& name, QWidget* parent)
        : QAbstractButton(parent), id_(std::move(id)), press_(new PressStyle(this)) {
        setText(name);
        setAccessibleName(Localized::format(QStringLiteral("Open %@"), {name}));
        // Icon, gap and caption add up to 59 points; paintEvent() relies on the same numbers.
        setFixedSize(64, 40 + 3 + 16);
        setCursor(Qt::PointingHandCursor);
        connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
            if (id == id_)
                update();
        });
    }
    const QString& id() const { return id_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the icon and the name move together under the
        // transform.
        press_->transform(painter, QRectF(rect()));
        // The left offset of 12 centres the icon: (64 - 40) / 2. The caption below starts at 43,
        // the icon's 40 plus the gap of 3.
        drawIcon(painter, QRectF(12, 0, 40, 40), id_);
        QFont caption = font();
        caption.setPixelSize(11);
        painter.setFont(caption);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(caption);
        // A long name keeps its start, which says what it is.
        painter.drawText(QRect(0, 43, 64, 16), Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(text(), Qt::ElideRight, 64));
    }

private:
    QString id_;
    PressStyle* press_;
};

/// A filled row with a symbol and a title (the Ask row) or a workspace chip.
class FilledButton : public QAbstractButton {
public:
    FilledButton(const QString& symbol, const QString& title, QColor fill, bool capsule,
                 QWidget* parent)
        : QAbstractButton(parent), symbol_(symbol), fill_(fill), capsule_(capsule) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        // Capsules are the workspace chips: smaller, heavier text and a height of 26 instead of
        // 30.
        if (capsule_) {
            f.setPixelSize(12);
            f.setWeight(QFont::DemiBold);
        }
        setFont(f);
        setFixedHeight(capsule_ ? 26 : 30);
    }
    // QAbstractButton suggests no size of its own, so a layout would not know how much room the
    // title needs. The extra 40 points leave room for the symbol and the insets; height() is
    // already the fixed height set in the constructor.
    QSize sizeHint() const override {
        return QSize(fontMetrics().horizontalAdvance(text()) + 40, height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        RowPainter row(painter, QRectF(rect()));
        row.fill(fill_, capsule_ ? -1 : 6);
        row.inset(capsule_ ? 8 : 6, 0);
        const QColor ink = palette().color(QPalette::WindowText);
        row.leadingSymbol(symbol_, ink, 16, 14, 4);
        row.text(text(), font(), ink);
    }

private:
    QString symbol_;
    QColor fill_;
    bool capsule_;
};

/// Room above a section's title beyond the column's spacing, so that a
/// title stands apart from the section before it.
constexpr int kSectionGap = 8;

QLabel* sectionTitle(const QString& title, QWidget* parent) {
    auto* label = new QLabel(title.toUpper(), parent);
    // Titles are shown literally, so markup characters in them are not read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondary(palette));
    label->setPalette(palette);
    return label;
}

/// `sentence` with its last `tail` (a time, say) kept on one line, and
/// together with the word before it: a wrapped sentence never leaves the
/// time alone on its last line.
QString keptWithWordBefore(QString sentence, const QString& tail) {
    // For "You often open Mail around 9:00 AM" and the tail "9:00 AM", the space inside the time
    // and the one before it become no-break spaces, so "around 9:00 AM" wraps as one piece.
    const QChar noBreak(0x00A0);
    // The last occurrence is taken, since an app's name earlier in the sentence could contain the
    // same text. A tail that is not found leaves the sentence as it was.
    const qsizetype at = sentence.lastIndexOf(tail);
    if (at < 0)
        return sentence;
    QString joined = tail;
    joined.replace(QLatin1Char(' '), noBreak);
    sentence.replace(at, tail.size(), joined);
    if (at > 0 && sentence.at(at - 1) == QLatin1Char(' '))
        sentence[at - 1] = noBreak;
    return sentence;
}

QPushButton* linkButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The colour is fixed when the button is made; a change of appearance reaches it only through
    // a new button, such as the next rebuild of the home section creates.
    const QColor link = Brand::accentMark(Appearance::isDark(*button));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, link);
    button->setPalette(palette);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0; "
                                         "text-align: left; color: %1; }")
                              .arg(link.name()));
    return button;
}

} // namespace

MiniLauncherView::MiniLauncherView(std::function<void()> close, QWidget* parent)
    : MiniLauncherView(Grid::shared(), AppCatalog::shared(), WorkspaceLibrary::shared(),
                       Navigation::shared(), Settings::shared(), std::move(close), parent) {}

// The services are held by reference and not owned, so they must outlive the view. Icons and
// habits still come from their shared instances, whatever is passed here.
MiniLauncherView::MiniLauncherView(Grid& grid, AppCatalog& catalog, WorkspaceLibrary& workspaces,
                                   Navigation& navigation, Settings& settings,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent), grid_(grid), catalog_(catalog), workspaces_(workspaces),
      navigation_(navigation), settings_(settings), close_(std::move(close)) {
    setFixedWidth(kWidth);
    QPalette palette = this->palette();
    // The dark appearance uses plain white instead of the palette's text colour, and the fainter
    // colours below are derived from this ink.
    const QColor ink =
        Appearance::isDark(*this) ? QColor(Qt::white) : palette.color(QPalette::WindowText);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::PlaceholderText, secondary(palette));
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(14, 14, 14, 14);
    layout_->setSpacing(12);

    // Search row: magnifier and a borderless field on a faint rounded fill.
    auto* searchRow = new QFrame(this);
    searchRow->setObjectName(QStringLiteral("searchRow"));
    // The selector names this one frame; without it the background and rounding would also apply
    // to the label and field inside.
    searchRow->setStyleSheet(QStringLiteral("#searchRow { background: %1; border-radius: 8px; }")
                                 .arg(css(faint(palette, 26))));
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(8, 8, 8, 8);
    searchLayout->setSpacing(8);
    auto* magnifier = new QLabel(searchRow);
    magnifier->setFont(Symbols::font(16));
    magnifier->setText(Symbols::materialName(QStringLiteral("magnifyingglass")));
    magnifier->setPalette(palette);
    QPalette dim = palette;
    dim.setColor(QPalette::WindowText, secondary(palette));
    magnifier->setPalette(dim);
    field_ = new QLineEdit(searchRow);
    field_->setFrame(false);
    field_->setPlaceholderText(Localized::text(QStringLiteral("Search apps, or ? to ask")));
    field_->setAccessibleName(Localized::text(QStringLiteral("Search apps")));
    field_->setPalette(palette);
    field_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(ink.name()));
    // The focus stays in the field, so the keys that work the result list are picked up there by
    // eventFilter().
    field_->installEventFilter(this);
    searchLayout->addWidget(magnifier);
    searchLayout->addWidget(field_, 1);
    layout_->addWidget(searchRow);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(css(faint(palette, 38))));
    layout_->addWidget(divider);

    // Open the grid, with the toggle hot key at the right.
    auto* gridRow = new QHBoxLayout;
    auto* openGrid = new FilledButton(QStringLiteral("square.grid.3x3"),
                                      Localized::text(QStringLiteral("Open the grid")),
                                      Qt::transparent, false, this);
    openGrid->setObjectName(QStringLiteral("openGrid"));
    connect(openGrid, &QAbstractButton::clicked, this, [this] {
        // The action holds a guarded pointer to the service and not the view, since it runs after
        // the panel has been closed.
        leave([navigation = QPointer(&navigation_)] {
            if (navigation)
                navigation->showLauncher();
        });
    });
    shortcut_ = new QLabel(this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    shortcut_->setFont(mono);
    shortcut_->setPalette(dim);
    gridRow->addWidget(openGrid);
    gridRow->addStretch(1);
    gridRow->addWidget(shortcut_);
    layout_->addLayout(gridRow);

    connect(field_, &QLineEdit::textChanged, this, [this] {
        // Reset before the rebuild, because buildResults() reads it to mark the row: new text
        // starts at the first hit.
        highlight_ = 0;
        rebuild();
    });
    // Redraw the open launcher when what it shows changes elsewhere; a burst
    // of changes rebuilds once.
    const auto soon = [this] {
        // The flag lets the first change of a burst queue the work and the others return. The zero
        // timer waits for the event loop, so a click in the middle section that changes a
        // workspace finishes its handler before rebuild() deletes the clicked button.
        if (rebuildQueued_)
            return;
        rebuildQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            rebuildQueued_ = false;
            rebuild();
        });
    };
    connect(&catalog_, &AppCatalog::appsChanged, this, soon);
    connect(&grid_, &Grid::boardChanged, this, soon);
    connect(&catalog_, &AppCatalog::usageChanged, this, soon);
    for (auto signal :
         {&WorkspaceLibrary::workspacesChanged, &WorkspaceLibrary::activeWorkspaceChanged})
        connect(&workspaces_, signal, this, soon);
    connect(&grid_, &Grid::focusFilterChanged, this, soon);
    connect(&settings_, &Settings::changed, this, soon);
    // Gives the view its content and size before it is first shown.
    rebuild();
}

QString MiniLauncherView::query() const {
    return field_->text();
}

void MiniLauncherView::setQuery(const QString& query) {
    // QLineEdit emits textChanged only for a different text. Setting the same one, such as an
    // empty query on an already empty field, has to rebuild by hand or old content would stay.
    if (field_->text() == query) {
        highlight_ = 0;
        rebuild();
        return;
    }
    field_->setText(query);
}

QStringList MiniLauncherView::results() const {
    // A query of spaces alone counts as empty and gives no hits, which leads to the home section.
    const QString text = Text::trimmedSpaces(query());
    if (text.isEmpty())
        return {};
    return grid_.search(text).mid(0, kMaxRows);
}

// Callers test whether there is a value, not whether the string is filled: an empty question is
// still a question, and buildAsk() shows a prompt for it.
std::optional<QString> MiniLauncherView::question() const {
    return AskQuery::parse(query());
}

// A question wins over app hits, and a text without hits falls back to home. rebuild() makes the
// same choice from its stored hits, so the two orders must stay in step.
MiniLauncherView::Middle MiniLauncherView::middle() const {
    if (question())
        return Middle::ask;
    if (!results().isEmpty())
        return Middle::results;
    return Middle::home;
}

// With the smart list off, these are the recently used apps that are on the board; otherwise the
// start of the smart list.
QStringList MiniLauncherView::homeApps() const {
    const QStringList all = grid_.board().allApps();
    QStringList apps;
    if (settings_.prefs().smartList == Prefs::SmartList::off)
        apps = catalog_.usage().recent(kMaxRows, QSet<QString>(all.cbegin(), all.cend()));
    else
        apps = grid_.smartList().mid(0, kMaxRows);
    // With nothing to offer from either source, the section fills from the board in its own order,
    // skipping apps that are hidden or not in the catalog, until it has eight.
    if (apps.isEmpty()) {
        for (const QString& id : all) {
            if (apps.size() == kMaxRows)
                break;
            if (catalog_.apps().contains(id) && !grid_.board().hidden.contains(id))
                apps.append(id);
        }
    }
    return apps;
}

QString MiniLauncherView::homeTitle() const {
    const Prefs::SmartList choice = settings_.prefs().smartList;
    return choice == Prefs::SmartList::off ? Localized::text(QStringLiteral("Recent"))
                                           : Enumeration::title(choice);
}

// Each showing starts with a blank query, the first row highlighted and the focus in the field, so
// typing searches right away.
void MiniLauncherView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setQuery(QString());
    field_->setFocus(Qt::OtherFocusReason);
}

// Sees the field's key presses before the field does. Returning true consumes Return and the up
// and down arrows; other keys go on to the field as text or cursor movement.
bool MiniLauncherView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            submit();
            return true;
        case Qt::Key_Down:
            // Stops at the last row instead of wrapping: with three hits and the highlight on 2,
            // min(3, 2) stays 2. Without hits the inner max turns -1 into 0, so the index does not
            // go negative.
            moveHighlight(
                int(std::min<qsizetype>(highlight_ + 1, std::max<qsizetype>(hits_.size() - 1, 0))));
            return true;
        case Qt::Key_Up:
            moveHighlight(std::max(highlight_ - 1, 0));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns the launch as an action to run later. It carries a copy of the ID and a guarded catalog
// pointer, so it needs neither the view nor the row that was clicked.
std::function<void()> MiniLauncherView::launcher(const QString& bundleID) const {
    return [catalog = QPointer(&catalog_), bundleID] {
        if (catalog)
            catalog->launch(bundleID);
    };
}

// Closes first and acts second, so the panel is told to go before an app, the grid or a workspace
// comes up. `then` must not use the view; the actions passed in capture only services and values.
void MiniLauncherView::leave(const std::function<void()>& then) {
    if (close_)
        close_();
    then();
}

void MiniLauncherView::submit() {
    if (const auto asked = question()) {
        const QString text = *asked;
        leave([navigation = QPointer(&navigation_), text] {
            if (navigation)
                navigation->openAsk(text);
        });
        return;
    }
    // `hits_` is empty while the home section shows, so Return does nothing there.
    if (highlight_ < 0 || highlight_ >= hits_.size())
        return;
    const QString id = hits_.at(highlight_);
    leave(launcher(id));
}

// The click sends the question the row was built with; it matches the field because each change of
// the text builds a new row.
QWidget* MiniLauncherView::buildAsk(const QString& question) {
    const QString title =
        question.isEmpty()
            ? Localized::text(QStringLiteral("Ask velmora: say what you're about to do"))
            : Localized::format(QString::fromUtf8("Ask velmora: \u201C%@\u201D"), {question});
    auto* row = new FilledButton(QStringLiteral("sparkles"), title, accentFill(0.18), false, this);
    row->setObjectName(QStringLiteral("askRow"));
    connect(row, &QAbstractButton::clicked, this, [this, question] {
        leave([navigation = QPointer(&navigation_), question] {
            if (navigation)
                navigation->openAsk(question);
        });
    });
    return row;
}

QWidget* MiniLauncherView::buildResults(const QStringList& ids) {
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (int i = 0; i < ids.size(); ++i) {
        auto* row = new ResultRow(ids[i], catalog_.name(ids[i]), i == highlight_, box);
        // Rows are appended in the order of `ids`, which keeps row i, `hits_[i]` and `highlight_`
        // on the same index. The list must be empty on entry; rebuild() clears it.
        resultRows_.append(row);
        const QString id = ids[i];
        connect(row, &QAbstractButton::clicked, this, [this, id] { leave(launcher(id)); });
        rows->addWidget(row);
    }
    return box;
}

// Stacks up to three sections: apps, the first habit suggestion and the workspaces. The last two
// are left out, title included, when they have nothing to show.
QWidget* MiniLauncherView::buildHome() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(sectionTitle(homeTitle(), box));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(10);
    const QStringList apps = homeApps();
    for (int i = 0; i < apps.size(); ++i) {
        auto* item = new HomeItem(apps[i], catalog_.name(apps[i]), box);
        const QString id = apps[i];
        connect(item, &QAbstractButton::clicked, this, [this, id] { leave(launcher(id)); });
        // Four to a row: the sixth app, i = 5, lands in row 1, column 1. Four items of 64 with
        // three gaps of 4 take 268 points.
        grid->addWidget(item, i / 4, i % 4);
    }
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(grid);
    centred->addStretch(1);
    column->addLayout(centred);

    HabitCenter& habits = HabitCenter::shared();
    if (!habits.suggestions().isEmpty()) {
        const HabitDetector::Habit habit = habits.suggestions().first();
        column->addSpacing(kSectionGap);
        column->addWidget(
            sectionTitle(Localized::text(QStringLiteral("Suggested workspace")), box));
        // Kept in a variable because the sentence and the tail to protect must be the same string,
        // or keptWithWordBefore() would not find it.
        const QString time = habits.timeText(habit);
        auto* line = new QLabel(
            keptWithWordBefore(Localized::format(QStringLiteral("You often open %@ around %@"),
                                                 {habits.appsLine(habit), time}),
                               time),
            box);
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        QFont caption = line->font();
        caption.setPixelSize(11);
        line->setFont(caption);
        column->addWidget(line);
        auto* buttons = new QHBoxLayout;
        auto* save = new SecondaryButton(Localized::text(QStringLiteral("Save as workspace")), box);
        save->setObjectName(QStringLiteral("saveHabit"));
        // The handlers own a copy of the habit, since the list of suggestions may have changed by
        // the time of the click.
        connect(save, &QPushButton::clicked, this,
                [habit] { (void)HabitCenter::shared().save(habit, false); });
        auto* notNow = linkButton(Localized::text(QStringLiteral("Not now")), box);
        notNow->setObjectName(QStringLiteral("dismissHabit"));
        connect(notNow, &QPushButton::clicked, this,
                [habit] { HabitCenter::shared().dismiss(habit); });
        buttons->addWidget(save);
        buttons->addWidget(notNow);
        buttons->addStretch(1);
        column->addLayout(buttons);
    }

    const QList<Workspace> shown = workspaces_.shownWorkspaces();
    if (!shown.isEmpty()) {
        column->addSpacing(kSectionGap);
        column->addWidget(sectionTitle(Localized::text(QStringLiteral("Workspaces")), box));
        // Two columns of chips: as many 120-point columns as fit in 272.
        auto* chips = new QGridLayout;
        chips->setHorizontalSpacing(6);
        chips->setVerticalSpacing(6);
        // n columns with gaps of 6 need 126n - 6 points, so the width inside the two margins of 14
        // gets one gap added before dividing: (272 + 6) / 126 gives 2. The minimum of 1 keeps the
        // divisions by `columns` below valid.
        const int columns = std::max(1, (kWidth - 28 + 6) / (120 + 6));
        for (int i = 0; i < shown.size(); ++i) {
            const Workspace workspace = shown[i];
            // The active workspace's chip gets the accent fill, the others a faint one.
            const bool active = workspaces_.activeWorkspace() == workspace.id;
            QColor fill = active ? accentFill(0.25) : faint(palette(), 31);
            auto* chip = new FilledButton(workspace.symbol, workspace.name, fill, true, box);
            chip->setObjectName(QStringLiteral("chip"));
            chip->setProperty("active", active);
            // The chip outlives this function and its local list, so it carries its own copy of
            // the workspace.
            connect(chip, &QAbstractButton::clicked, this, [this, workspace] {
                leave([workspaces = QPointer(&workspaces_), workspace] {
                    if (workspaces)
                        workspaces->open(workspace, std::nullopt);
                });
            });
            chips->addWidget(chip, i / columns, i % columns);
        }
        column->addLayout(chips);
        // The link to close a workspace appears only while one is active; if its name cannot be
        // had, a general word takes its place.
        if (workspaces_.activeWorkspace()) {
            const QString name = workspaces_.activeWorkspaceName().value_or(
                Localized::text(QStringLiteral("workspace")));
            auto* closeButton =
                linkButton(Localized::format(QStringLiteral("Close %@"), {name}), box);
            closeButton->setObjectName(QStringLiteral("closeWorkspace"));
            connect(closeButton, &QPushButton::clicked, this, [this] {
                leave([workspaces = QPointer(&workspaces_)] {
                    if (workspaces)
                        workspaces->closeWorkspace(false, {});
                });
            });
            column->addWidget(closeButton);
        }
    }
    return box;
}

void MiniLauncherView::moveHighlight(int to) {
    if (to == highlight_)
        return;
    // Arrow keys only restyle existing rows, without a new search or rebuild. The cast holds
    // because buildResults() alone fills the list, with ResultRow objects.
    highlight_ = to;
    for (int i = 0; i < resultRows_.size(); ++i)
        static_cast<ResultRow*>(resultRows_[i])->setHighlighted(i == highlight_);
}

void MiniLauncherView::rebuild() {
    // Rebuilt only from the field and queued model changes, never from
    // inside a handler of the old content: it can go at once.
    delete middle_;
    // The rows were children of the deleted widget, so the pointers in `resultRows_` are dangling
    // until the list is cleared.
    middle_ = nullptr;
    resultRows_.clear();
    // The query is searched once here; the arrow keys then only move the
    // highlight over these rows.
    const std::optional<QString> asked = question();
    // A question is not searched for, so `hits_` is empty then and no earlier result can be
    // launched.
    hits_ = asked ? QStringList() : results();
    switch (asked ? Middle::ask : !hits_.isEmpty() ? Middle::results : Middle::home) {
    case Middle::ask:
        middle_ = buildAsk(*asked);
        break;
    case Middle::results:
        middle_ = buildResults(hits_);
        break;
    case Middle::home:
        middle_ = buildHome();
        break;
    }
    // Index 1 is below the search row and above the divider; the constructor must keep the search
    // row first.
    layout_->insertWidget(1, middle_);
    // A new child widget starts hidden and a layout gives hidden widgets no room. It is shown
    // before activate() so that the size taken next includes it.
    middle_->show();
    layout_->activate();
    // Fits the surrounding window to the new content, or the view itself when it is the top-level
    // window.
    if (QWidget* window = this->window(); window != this)
        window->adjustSize();
    else
        adjustSize();
    // Refreshed here because a settings change also ends in rebuild(), so a new hot key shows up
    // without its own signal.
    shortcut_->setText(settings_.prefs().toggleShortcut.display());
}

} // namespace velmora
