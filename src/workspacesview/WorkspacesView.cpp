/*
 * Lists the saved workspaces beside an editor for the selected one and keeps both in step with
 * WorkspaceLibrary. A click on a row sets selection_ and calls showDetail(), while adding,
 * deleting and capturing go through select(), which runs reload() to sync the rows and then
 * showDetail() to swap the page. The library's workspacesChanged signal leads to the same
 * reload(). While reload() touches the rows, reloading_ keeps the list's own signals from
 * overwriting selection_. The sheet is a child widget rather than a dialog, so its position, focus
 * and keys are handled here.
 */
#include "workspacesview/WorkspacesView.h"

#include "app/WorkspaceLibrary.h"
#include "core/base/Localized.h"
#include "ui/Appearance.h"
#include "ui/BrandButton.h"
#include "ui/CheckBox.h"
#include "ui/SecondaryButton.h"
#include "ui/Sidebar.h"
#include "ui/Symbols.h"
#include "ui/Toast.h"
#include "workspacesview/WorkspaceEditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// Passes on `size` and `size - 2`: the default gives 18 and 16, the empty state's 44 gives 44 and
// 42.
QIcon symbolIcon(const QString& symbol, int size = 18) {
    return Symbols::icon(symbol, Appearance::textColour(0.75), size, size - 2);
}

/// A workspace's symbol in the sidebar, white on the chosen row.
QIcon rowIcon(const QString& symbol) {
    return Sidebar::symbolIcon(symbol, Appearance::textColour(0.75));
}

// The button shows only its icon, so the label has to reach the user as tooltip and accessible
// name. It is made without a parent and belongs to nobody until the caller puts it into a layout.
QToolButton* barButton(const QString& symbol, const QString& label) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbol));
    button->setToolTip(label);
    button->setAccessibleName(label);
    return button;
}

/// A wrapped label that asks its layout for as many lines as its text takes
/// at the width it is given, in the font it has now. A box layout asks each
/// item for its height at the layout's whole width, wider than a label of
/// limited width: the label then got too few lines and its text was cut.
class WrappedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Asked for a width of 620 with a maximum of 420, it answers for 420; a width below the
    // maximum passes through unchanged.
    int heightForWidth(int width) const override {
        return QLabel::heightForWidth(std::min(width, maximumWidth()));
    }
    // Clamps the hinted width between minimum and maximum, then derives the height from the
    // clamped width so that the two agree. With a fixed width of 420 both limits are 420, whatever
    // the text hints.
    QSize sizeHint() const override {
        const QSize hint = QLabel::sizeHint();
        const int width = std::max(minimumWidth(), std::min(hint.width(), maximumWidth()));
        return {width, heightForWidth(width)};
    }
};

/// Dims the window under the sheet and takes the clicks meant for it.
class Shade : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The temporary painter ends with the statement, so painting is finished before the event
    // returns. An alpha of 60 out of 255 is about 24 % black.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 60)); }
};

/// The sheet: a rounded card of the window colour with a faint edge.
class SheetCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole edge
    // inside the widget. Nothing is painted outside the rounded corners, where the shade shows
    // through.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.14f);
        p.setPen(QPen(edge, 1));
        p.setBrush(palette().color(QPalette::Window));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// `Label` lets the same setup produce a WrappedLabel. Plain text keeps characters such as "<" in a
// translation from being read as markup, and `scale` is relative to the label's own font.
template <typename Label = QLabel>
Label* text(const QString& content, double scale = 1.0, bool secondary = false) {
    auto* label = new Label(content);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (scale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
    }
    if (secondary)
        Appearance::setTextColour(*label, Appearance::secondaryText(label->palette()));
    return label;
}

} // namespace

// Names are compared in their localized form because that is what add() stores. QT_TRANSLATE_NOOP
// only marks the strings for translation; the lookup happens in the loop, on each call. With
// "Coding" and "Writing" taken the result is "Design".
QString WorkspacesView::nextName(const QList<QString>& existing) {
    for (const char* name :
         {QT_TRANSLATE_NOOP("Localizable", "Coding"), QT_TRANSLATE_NOOP("Localizable", "Design"),
          QT_TRANSLATE_NOOP("Localizable", "Writing"), QT_TRANSLATE_NOOP("Localizable", "Meetings"),
          QT_TRANSLATE_NOOP("Localizable", "Study"), QT_TRANSLATE_NOOP("Localizable", "Focus")}) {
        const QString localized = Localized::text(QString::fromLatin1(name));
        if (!existing.contains(localized))
            return localized;
    }
    // Reached when all six defaults are taken: with exactly those six workspaces the number is 6 +
    // 1, giving "Workspace 7".
    return Localized::format(QStringLiteral("Workspace %lld"),
                             {QString::number(existing.size() + 1)});
}

// Only stores `select`; showEvent() applies it. The closing reload() uses list_, delete_, detail_
// and empty_, so it has to stay after their creation. It fills the rows with nothing selected and
// leaves the empty page showing.
WorkspacesView::WorkspacesView(std::optional<QUuid> select, QWidget* parent)
    : QWidget(parent), firstSelection_(select) {
    setMinimumSize(820, 600);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The sidebar's column, its buttons included, is on the sidebar's colour.
    auto* sidebar = new QWidget;
    sidebar->setFixedWidth(200);
    sidebar->setAutoFillBackground(true);
    sidebar->setBackgroundRole(QPalette::Base);
    auto* sideLayout = new QVBoxLayout(sidebar);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    list_ = new Sidebar;
    list_->setContextMenuPolicy(Qt::NoContextMenu);
    sideLayout->addWidget(list_, 1);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    auto* addButton =
        barButton(QStringLiteral("plus"), Localized::text(QStringLiteral("New workspace")));
    addButton->setObjectName(QStringLiteral("add"));
    delete_ =
        barButton(QStringLiteral("minus"), Localized::text(QStringLiteral("Delete workspace")));
    delete_->setObjectName(QStringLiteral("delete"));
    // A tool of the sidebar's bar, flat like the two beside it.
    auto* fromOpen = new QToolButton;
    fromOpen->setObjectName(QStringLiteral("fromOpen"));
    fromOpen->setAutoRaise(true);
    fromOpen->setIcon(symbolIcon(QStringLiteral("camera.viewfinder")));
    fromOpen->setText(Localized::text(QStringLiteral("From what's open")));
    fromOpen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fromOpen->setToolTip(Localized::text(
        QStringLiteral("Make a workspace from the apps, windows, folders and tabs open now")));
    fromOpen->setAccessibleName(fromOpen->text());
    bar->addWidget(addButton);
    bar->addWidget(delete_);
    bar->addStretch(1);
    bar->addWidget(fromOpen);
    sideLayout->addLayout(bar);
    layout->addWidget(sidebar);

    // Holds the empty page for the life of the view, plus at most one editor that showDetail()
    // adds and removes.
    detail_ = new QStackedWidget;
    empty_ = new QWidget;
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->addStretch(1);
    auto* emptySymbol = new QLabel;
    emptySymbol->setPixmap(symbolIcon(QStringLiteral("rectangle.3.group"), 44).pixmap(44));
    emptySymbol->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptySymbol);
    QLabel* title = text(Localized::text(QStringLiteral("No workspace selected")), 1.4);
    title->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(title);
    QLabel* description = text<WrappedLabel>(
        Localized::text(QStringLiteral(
            "A workspace opens your apps, files and links for one task, and can put their windows "
            "where you like them.")),
        1.0, true);
    description->setObjectName(QStringLiteral("emptyDescription"));
    description->setAlignment(Qt::AlignCenter);
    // Sets minimum and maximum width together, the two limits WrappedLabel reads for its size.
    description->setFixedWidth(420);
    emptyLayout->addWidget(description, 0, Qt::AlignHCenter);
    auto* newButton = new BrandButton(Localized::text(QStringLiteral("New workspace")));
    newButton->setObjectName(QStringLiteral("emptyAdd"));
    emptyLayout->addWidget(newButton, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    detail_->addWidget(empty_);
    layout->addWidget(detail_, 1);

    // The sheet, over a shade that takes the clicks meant for the window. The
    // shade paints itself: a translucent colour in its palette would reach
    // the sheet and everything on it.
    shade_ = new Shade(this);
    // As a child of the shade, the sheet is shown and hidden with it, so the other methods only
    // switch shade_.
    sheet_ = new SheetCard(shade_);
    sheet_->setObjectName(QStringLiteral("sheet"));
    sheet_->setFixedWidth(440);
    // Lets the sheet itself hold the keyboard focus that showSheet() gives it; key presses then
    // reach the event filter before a box is chosen.
    sheet_->setFocusPolicy(Qt::StrongFocus);
    auto* sheetLayout = new QVBoxLayout(sheet_);
    sheetLayout->setContentsMargins(22, 22, 22, 22);
    sheetLayout->setSpacing(12);
    QLabel* sheetTitle =
        text(Localized::text(QStringLiteral("New workspace from what's open")), 1.25);
    QFont bold = sheetTitle->font();
    bold.setWeight(QFont::DemiBold);
    sheetTitle->setFont(bold);
    sheetLayout->addWidget(sheetTitle);
    sheetLayout->addWidget(text(
        Localized::text(QStringLiteral("Every app open now goes in. Choose what else to keep:")),
        1.0, true));
    snapWindows_ =
        new CheckBox(Localized::text(QStringLiteral("Window positions (needs a window manager)")));
    snapFinder_ = new CheckBox(Localized::text(QStringLiteral("Folders open in the file manager")));
    snapTabs_ = new CheckBox(Localized::text(QStringLiteral("Browser tabs (Firefox)")));
    // The boxes are checked only here, so later openings of the sheet start with the user's last
    // choice.
    for (QCheckBox* box : {snapWindows_, snapFinder_, snapTabs_}) {
        box->setChecked(true);
        sheetLayout->addWidget(box);
    }
    QLabel* footnote = text(Localized::text(QStringLiteral(
                                "Folders are read from file managers that publish their windows; "
                                "tabs from Firefox's saved session.")),
                            1.0, true);
    footnote->setFont(Appearance::captionFont(footnote->font()));
    sheetLayout->addWidget(footnote);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new SecondaryButton(Localized::text(QStringLiteral("Cancel")));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* make = new BrandButton(Localized::text(QStringLiteral("Make workspace")));
    make->setObjectName(QStringLiteral("make"));
    cancel->matchHeight(*make);
    buttons->addWidget(cancel);
    buttons->addWidget(make);
    sheetLayout->addLayout(buttons);
    // Without an explicit hide, a child made before its parent is shown would appear together with
    // it.
    shade_->hide();
    // A key press goes first to the widget with the focus, so the boxes need the filter as well as
    // the sheet.
    sheet_->installEventFilter(this);
    for (QCheckBox* box : {snapWindows_, snapFinder_, snapTabs_})
        box->installEventFilter(this);

    connect(addButton, &QToolButton::clicked, this, [this] { add(); });
    connect(newButton, &QAbstractButton::clicked, this, [this] { add(); });
    connect(delete_, &QToolButton::clicked, this, [this] { deleteSelected(); });
    connect(fromOpen, &QToolButton::clicked, this, [this] { showSheet(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelSheet(); });
    connect(make, &QAbstractButton::clicked, this, [this] { makeFromSheet(); });
    // Clearing rows and setting their selection in reload() also emits this signal. Without the
    // guard, a rebuild would reset selection_ to none before the wanted row could be selected
    // again.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (reloading_)
            return;
        const auto items = list_->selectedItems();
        selection_ = items.isEmpty()
                         ? std::nullopt
                         : std::optional(items.constFirst()->data(Qt::UserRole).toUuid());
        showDetail();
    });
    // With `this` as context the connection ends with the view, so the shared library does not
    // call into a destroyed one.
    connect(&WorkspaceLibrary::shared(), &WorkspaceLibrary::workspacesChanged, this,
            [this] { reload(); });
    reload();
}

void WorkspacesView::reload() {
    reloading_ = true;
    const QList<Workspace>& workspaces = WorkspaceLibrary::shared().workspaces();
    // Names and icons change in place; the rows are rebuilt only when the
    // list itself changed.
    bool same = list_->count() == workspaces.size();
    // Ids are compared position by position, so a new order counts as a change while a rename does
    // not. Differing counts skip the loop, which keeps at(i) in range.
    for (int i = 0; same && i < list_->count(); ++i)
        same = list_->item(i)->data(Qt::UserRole).toUuid() == workspaces.at(i).id;
    if (!same) {
        list_->clear();
        for (const Workspace& workspace : workspaces) {
            // Constructing the item with the list appends it and gives the list ownership.
            // UserRole holds the workspace id that the selection handler reads back.
            auto* item = new QListWidgetItem(list_);
            item->setData(Qt::UserRole, workspace.id);
        }
    }
    // From here row i and workspace i are the same workspace, so one index serves both.
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const Workspace& workspace = workspaces.at(i);
        if (item->text() != workspace.name)
            item->setText(workspace.name);
        // UserRole + 1 remembers the symbol last drawn, since an icon cannot be compared with a
        // symbol name.
        if (item->data(Qt::UserRole + 1).toString() != workspace.symbol) {
            item->setData(Qt::UserRole + 1, workspace.symbol);
            item->setIcon(rowIcon(workspace.symbol));
        }
        // Also deselects the other rows. An id missing from the list leaves every row unselected.
        item->setSelected(selection_ && workspace.id == *selection_);
    }
    reloading_ = false;
    showDetail();
}

// Goes through reload() so that the highlighted row and the editor both follow. An id the library
// does not hold leads to the empty page.
void WorkspacesView::select(const std::optional<QUuid>& id) {
    selection_ = id;
    reload();
}

// `shown` is the selection only if the library still holds it. An editor already on that workspace
// is kept, so a reload caused by a save does not wipe its scratch fields. Moving from A to B
// passes both blocks below: A's editor is dropped, then B's is made.
void WorkspacesView::showDetail() {
    delete_->setEnabled(selection_.has_value());
    std::optional<QUuid> shown;
    if (selection_)
        for (const Workspace& w : WorkspaceLibrary::shared().workspaces())
            if (w.id == *selection_) {
                shown = w.id;
                break;
            }
    if (editor_ && (!shown || editor_->workspaceID() != *shown)) {
        detail_->removeWidget(editor_);
        // Deletion waits for the event loop, so a call that came from inside the editor can still
        // return into it. The page has already left the stack.
        editor_->deleteLater();
        editor_ = nullptr;
    }
    if (shown && !editor_) {
        // A new editor per workspace: its scratch fields start afresh.
        editor_ = new WorkspaceEditor(*shown);
        detail_->addWidget(editor_);
    }
    detail_->setCurrentWidget(editor_ ? static_cast<QWidget*>(editor_) : empty_);
}

void WorkspacesView::request(const std::optional<QUuid>& select) {
    // The parameter hides the method of the same name, hence `this->`. No id means no change.
    if (select)
        this->select(*select);
}

void WorkspacesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events also come when the window returns after being hidden; only the first may choose
    // a selection, or the user's own would be lost.
    if (shown_)
        return;
    shown_ = true;
    if (firstSelection_) {
        select(firstSelection_);
    } else {
        const auto& workspaces = WorkspaceLibrary::shared().workspaces();
        select(workspaces.isEmpty() ? std::nullopt : std::optional(workspaces.constFirst().id));
    }
}

void WorkspacesView::add() {
    WorkspaceLibrary& workspaces = WorkspaceLibrary::shared();
    QList<QString> names;
    for (const Workspace& w : workspaces.workspaces())
        names.append(w.name);
    Workspace workspace;
    workspace.id = QUuid::createUuid();
    workspace.name = nextName(names);
    // bounded() excludes its upper limit, so the index runs from 0 to size - 1. The symbol list
    // must not be empty.
    workspace.symbol = WorkspaceEditor::symbols.at(
        QRandomGenerator::global()->bounded(int(WorkspaceEditor::symbols.size())));
    workspace.others = Workspace::Others::keep;
    // A workspace that could not be stored is not selected; the previous selection stays.
    if (workspaces.updateWorkspace(workspace))
        select(workspace.id);
}

void WorkspacesView::deleteSelected() {
    if (!selection_)
        return;
    WorkspaceLibrary& library = WorkspaceLibrary::shared();
    // When the library refuses, the selection and the editor stay as they are.
    if (!library.deleteWorkspace(*selection_))
        return;
    const auto& workspaces = library.workspaces();
    // Reads the list after the deletion: removing B from A, B, C selects A, and removing the last
    // workspace leads to the empty page.
    select(workspaces.isEmpty() ? std::nullopt : std::optional(workspaces.constFirst().id));
}

// isVisible() also needs every ancestor to be shown, so this is false while the window is hidden,
// even with the sheet open.
bool WorkspacesView::sheetShown() const {
    return shade_->isVisible();
}

// Placed before it is shown, so it does not appear at an old position, and raised above the view's
// other children.
void WorkspacesView::showSheet() {
    placeSheet();
    shade_->show();
    shade_->raise();
    sheet_->setFocus();
}

// Nothing needs undoing, because capturing starts only in makeFromSheet().
void WorkspacesView::cancelSheet() {
    shade_->hide();
}

// Hides the sheet before capturing, so it is closed whether or not the snapshot succeeds. The
// library has stored the returned workspace, which therefore only needs selecting.
void WorkspacesView::makeFromSheet() {
    shade_->hide();
    const auto workspace = WorkspaceLibrary::shared().snapshotWorkspace(
        snapWindows_->isChecked(), snapFinder_->isChecked(), snapTabs_->isChecked());
    if (!workspace)
        return; // the model said why
    select(workspace->id);
    // Five items and two windows read "5 items · 2 windows saved" in English.
    Toast::show(
        Localized::plural("%n item", "%n items", workspace->items.size()) + QStringLiteral(" · ") +
            Localized::plural("%n window saved", "%n windows saved", workspace->windows.size()),
        QStringLiteral("camera.viewfinder"), 1.8);
}

// Neither widget is in a layout, so both are placed by hand. In a view 820 wide the sheet, 440
// wide, starts at (820 - 440) / 2 = 190. adjustSize() comes first because the move uses the
// resulting width.
void WorkspacesView::placeSheet() {
    shade_->setGeometry(rect());
    sheet_->adjustSize();
    sheet_->move((width() - sheet_->width()) / 2, 40);
}

// Runs even while the sheet is hidden; an open shade would otherwise keep its old size and leave
// part of a grown window uncovered.
void WorkspacesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeSheet();
}

// The type is tested before the cast, as only key events are QKeyEvent. Returning true consumes
// the key, so the focused box never sees it; others, such as Tab and Space, go on to the widget.
// Key_Enter is the one on the keypad.
bool WorkspacesView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && sheetShown()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            cancelSheet();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            makeFromSheet();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
