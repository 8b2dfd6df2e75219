/*
 * Builds the fixed-size window content that removes one installed app and runs its two slow jobs,
 * the scan for leftovers and the move to the Trash, on worker threads. The constructor gathers
 * what the scan needs, lays out a progress part and a hidden result part, then starts the scan;
 * its result fills the item list, the set of ticked paths and the total. Uninstalling copies the
 * ticked paths to a second worker, whose result either leaves the window open for another try or
 * closes it. Both workers hold copies only, and a result that arrives after the window closed is
 * dropped.
 */
#include "uninstall/UninstallView.h"

#include "app/AppCatalog.h"
#include "app/Navigation.h"
#include "app/Surfaces.h"
#include "core/base/FileSize.h"
#include "core/base/Localized.h"
#include "core/host/DesktopApps.h"
#include "core/host/SystemLocations.h"
#include "launcher/IconCache.h"
#include "platform/AppActivation.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/RunningApps.h"
#include "platform/Trash.h"
#include "ui/Appearance.h"
#include "ui/CheckBox.h"
#include "ui/FormSection.h"
#include "ui/SecondaryButton.h"
#include "ui/Toast.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora {

namespace {

/// A one-line label that shortens its text in the middle to fit its width.
class MiddleElidedLabel : public QLabel {
public:
    explicit MiddleElidedLabel(QString text, QWidget* parent = nullptr)
        : QLabel(parent), full_(std::move(text)) {
        setTextFormat(Qt::PlainText);
        // Ignoring the horizontal size hint lets the layout give the label whatever width is left.
        // With a hint that counted, a long path would push the layout wider, and each shortening
        // in resizeEvent would change the hint again.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(full_);
        // The tooltip keeps the whole text within reach once the label shows a shortened one.
        setToolTip(full_);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // The shortening starts from full_, not from the text shown, so a label that grows wider
        // gets its characters back. The lower bound of 0 keeps a negative width out of the
        // elision.
        setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(0, width())));
    }

private:
    QString full_;
};

// Works on a copy, so the base font, often the view's own, stays as it is. The size is in pixels
// and must be above zero for Qt to accept it.
QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The colour is worked out from the palette the widget has at the time of the call.
void secondary(QWidget* widget) {
    Appearance::setTextColour(*widget, Appearance::secondaryText(widget->palette()));
}

} // namespace

// The order of the steps matters: home_ and app_ must be set before ownProgram reads them, and
// program_ and installedIDs_ before load copies them. load comes last because staged content is
// shown from inside it at once, which needs progress_, result_, list_ and total_ to exist. In that
// case loaded() is emitted before the constructor returns, so a caller learns of it through
// loading().
UninstallView::UninstallView(AppCatalog& catalog, Navigation& navigation,
                             std::function<void()> rescan, InstalledApp app,
                             std::optional<Demo> demo, QWidget* parent)
    : QWidget(parent), navigation_(&navigation), rescan_(std::move(rescan)), app_(std::move(app)),
      demo_(std::move(demo)) {
    setAutoFillBackground(true);
    setFixedSize(560, 480);
    home_ = Platform::get<SystemLocations>().home();
    // Holds one path and must not be empty: the worker in uninstall takes the first element
    // without a check.
    appParts_ = {app_.url};
    if (DesktopApps::isEntry(app_.url))
        program_ = ownProgram(catalog);
    // The IDs are copied into a set of the view's own, so the scan can tell other apps' files
    // apart without reaching into the catalogue from its thread.
    for (auto id = catalog.apps().keyBegin(); id != catalog.apps().keyEnd(); ++id)
        installedIDs_.insert(*id);

    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(22, 22, 22, 22);
    body->setSpacing(14);
    body_ = body;

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* icon = new QLabel;
    icon->setFixedSize(56, 56);
    icon->setScaledContents(true);
    icon->setPixmap(IconCache::shared().icon(app_.bundleID));
    header->addWidget(icon, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(Localized::format(QStringLiteral("Uninstall %@"), {app_.name}));
    title->setTextFormat(Qt::PlainText);
    title->setFont(sized(font(), 17, QFont::DemiBold));
    titles->addWidget(title);
    auto* path = new MiddleElidedLabel(app_.url);
    path->setFont(sized(font(), 11));
    secondary(path);
    titles->addWidget(path);
    header->addLayout(titles, 1);
    body->addLayout(header);

    auto* progress = new QWidget;
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(6);
    auto* bar = new QProgressBar;
    // A range from 0 to 0 makes the bar a busy indicator, as the scan reports no progress.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    progressLayout->addWidget(bar);
    auto* looking = new QLabel(Localized::text(QStringLiteral("Looking for leftover files…")));
    looking->setFont(sized(font(), 13));
    progressLayout->addWidget(looking);
    body->addWidget(progress);
    progress_ = progress;

    auto* result = new QWidget;
    auto* resultLayout = new QVBoxLayout(result);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(14);
    // The items on a card, scrolling when there are many.
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setMinimumHeight(200);
    scroller->viewport()->setAutoFillBackground(false);
    auto* listBody = new QWidget;
    listBody->setAutoFillBackground(false);
    auto* listColumn = new QVBoxLayout(listBody);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    list_ = listColumn;
    // This stretch stays the last item of the column for good: it holds the card at the top, and
    // rebuildList counts on it when it clears the rest.
    listColumn->addStretch(1);
    scroller->setWidget(listBody);
    resultLayout->addWidget(scroller, 1);
    auto* note = new QLabel(Localized::text(
        QStringLiteral("Everything goes to the Trash. Until you empty it, you can restore any "
                       "item with Put Back in Files.")));
    note->setWordWrap(true);
    note->setFont(sized(font(), 11));
    secondary(note);
    resultLayout->addWidget(note);
    auto* footer = new QHBoxLayout;
    total_ = new QLabel;
    total_->setFont(sized(font(), 13, QFont::Medium));
    footer->addWidget(total_);
    footer->addStretch(1);
    footer->setSpacing(8);
    auto* cancelButton = new SecondaryButton(Localized::text(QStringLiteral("Cancel")));
    connect(cancelButton, &QPushButton::clicked, this, &UninstallView::cancel);
    footer->addWidget(cancelButton);
    auto* move = new SecondaryButton;
    // Destructive: white on red in both appearances.
    move->setRole(SecondaryButton::Role::prominentDestructive);
    move_ = move;
    move_->setDefault(true);
    connect(move_, &QPushButton::clicked, this, &UninstallView::uninstall);
    footer->addWidget(move_);
    resultLayout->addLayout(footer);
    body->addWidget(result, 1);
    result_ = result;
    // Hidden until showFound swaps it with the progress part, so the buttons can't be clicked
    // during the scan.
    result->hide();
    body->addStretch(0);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &UninstallView::cancel);
    // Return and the Enter key of the number pad are different keys to Qt, so each gets a
    // shortcut.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, [this] {
            // The shortcuts belong to the view, not to the hidden result part, and so fire during
            // the scan too. The two tests keep Enter without effect while scanning and while a
            // move is under way.
            if (!loading_ && move_->isEnabled())
                uninstall();
        });
    }
    updateButton();
    load();
}

// Looks up the executable known for this app, checks that it is a file that belongs to the app,
// then compares it with the executables of the other known apps. An empty result means that no
// program row is offered.
QString UninstallView::ownProgram(const AppCatalog& catalog) const {
    // The program of an entry of the user's own is offered with it when it
    // is the user's too (in the home), named after the entry or in a folder
    // of its own, and no other installed app runs it: an interpreter found
    // through PATH (a Python of the user's own, say) serves other programs.
    QString program;
    // The first known app with this ID settles the path. Cleaning it removes doubled slashes and
    // dot segments, so that the text comparison further down is fair.
    for (const RunningApps::KnownApp& known : catalog.knownApps()) {
        if (known.bundleID == app_.bundleID) {
            program = known.executable.isEmpty() ? QString() : QDir::cleanPath(known.executable);
            break;
        }
    }
    if (program.isEmpty() || !QFileInfo(program).isFile() ||
        !Leftovers::programBelongs(program, app_.bundleID, app_.name, home_))
        return {};
    // The path with its symbolic links resolved: two apps may reach one file under different
    // names. It isn't empty here, as the file was just found to exist, so another app's missing
    // executable, which resolves to an empty path, doesn't match it.
    const QString real = QFileInfo(program).canonicalFilePath();
    for (const RunningApps::KnownApp& known : catalog.knownApps()) {
        if (known.bundleID == app_.bundleID || known.executable.isEmpty())
            continue;
        const QString other = QDir::cleanPath(known.executable);
        // Equal text is enough for a match; links are resolved only for paths inside the home,
        // which spares a disk lookup for the others. The added slash keeps neighbours apart: with
        // the home /home/u, the path /home/u2/bin/x doesn't count as inside.
        if (other == program || (other.startsWith(QDir::cleanPath(home_) + QLatin1Char('/')) &&
                                 QFileInfo(other).canonicalFilePath() == real))
            return {};
    }
    return program;
}

// The app's own size always counts, as its row can't be unticked. With an app of 50 MB and
// leftovers of 20 and 5 MB, unticking the 20 gives 55. A chosen path that matches no item adds
// nothing.
qint64 UninstallView::total() const {
    qint64 sum = appBytes_;
    for (const Leftovers::Item& item : items_)
        if (chosen_.contains(item.url))
            sum += item.bytes;
    return sum;
}

// Changes the set and the total only. A checkbox that is already built doesn't follow a call made
// from elsewhere; rows read the set when the list is built. Ticking a path twice has no further
// effect.
void UninstallView::choose(const QString& path, bool ticked) {
    if (ticked)
        chosen_.insert(path);
    else
        chosen_.remove(path);
    updateTotal();
}

QString UninstallView::homeAbbreviated(const QString& path, const QString& home) {
    // Cleaning drops a trailing slash, so with the home "/home/u/" the path "/home/u/.cache"
    // becomes "~/.cache" and keeps its separator.
    const QString clean = QDir::cleanPath(home);
    // An empty home or the root would match all over the path, so such a home leaves the path as
    // it is.
    if (clean.isEmpty() || clean == QLatin1String("/"))
        return path;
    QString out = path;
    return out.replace(clean, QStringLiteral("~"));
}

// Staged content skips the scan and is shown before the call returns. Otherwise the values are
// copied to locals first, because the worker's capture by value would take a mere pointer to the
// view if it named a member, and the view may be deleted while the worker still runs.
void UninstallView::load() {
    if (demo_) {
        showFound({demo_->items, demo_->appBytes});
        return;
    }
    const bool entry = DesktopApps::isEntry(app_.url);
    const QString bundleID = app_.bundleID;
    const QString name = app_.name;
    const QString home = home_;
    const QString appPath = app_.url;
    const QString program = program_;
    const QSet<QString> installed = installedIDs_;
    // The folders are asked for here, on the main thread, and handed over as plain values.
    const Leftovers::UserFolders folders{
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
        Platform::get<SystemLocations>().applicationSupport()};
    // Measuring large folders takes time: never on the main thread.
    auto* watcher = new QFutureWatcher<Found>(this);
    // Connected before the future is set, so a scan that ends quickly isn't missed. The watcher is
    // a child of the view: if the view is deleted first, the result has no receiver. closed_
    // covers the time between closing and deletion. The watcher goes through deleteLater because
    // it is still sending this signal.
    connect(watcher, &QFutureWatcher<Found>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!closed_)
            showFound(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([=] {
        Found found;
        // An entry is searched for by its program and the user's folders as well; a bundle by its
        // ID and name in the home.
        found.items = entry ? Leftovers::findForEntry(bundleID, name, program, home, folders)
                            : Leftovers::find(bundleID, name, home);
        // What another installed app owns is never offered.
        found.items = Leftovers::withoutOthers(std::move(found.items), bundleID, installed);
        // The entry's own program is a row of its own, first.
        if (!program.isEmpty())
            found.items.insert(found.items.begin(),
                               {program, QStringLiteral("Program"), Leftovers::size(program)});
        // The size of the bundle, or of the entry file alone; an entry's program is counted with
        // its own row.
        found.appBytes = Leftovers::size(appPath);
        return found;
    }));
}

// Each item starts ticked. The items, the ticks and the app's size must be in place before
// rebuildList and updateTotal, which read them, and loading_ must be cleared before uninstall will
// do anything.
void UninstallView::showFound(const Found& found) {
    items_ = found.items;
    chosen_.clear();
    for (const Leftovers::Item& item : items_)
        chosen_.insert(item.url);
    appBytes_ = found.appBytes;
    loading_ = false;
    progress_->hide();
    result_->show();
    rebuildList();
    updateTotal();
    emit loaded();
}

// Builds one line of the card: checkbox, title over detail, size at the right. A locked row has a
// disabled box that is connected to nothing, so its path isn't used and may be empty.
QWidget* UninstallView::row(const QString& title, const QString& detail, qint64 bytes, bool ticked,
                            bool locked, const QString& path) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* box = new CheckBox;
    // The state is set before the signal is connected, so building a row doesn't call choose.
    box->setChecked(ticked);
    box->setEnabled(!locked);
    if (!locked)
        connect(box, &QCheckBox::toggled, this, [this, path](bool on) { choose(path, on); });
    layout->addWidget(box);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleLabel = new QLabel(title);
    // Plain text, so that a file name with markup characters in it shows as it is.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(sized(font(), 13));
    texts->addWidget(titleLabel);
    auto* detailLabel = new MiddleElidedLabel(detail);
    detailLabel->setFont(sized(font(), 11));
    secondary(detailLabel);
    texts->addWidget(detailLabel);
    layout->addLayout(texts, 1);
    auto* size = new QLabel(FileSize::text(bytes));
    size->setFont(sized(font(), 12));
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    secondary(size);
    layout->addWidget(size);
    return widget;
}

void UninstallView::rebuildList() {
    // Takes items from the front until only the stretch at the end is left. takeAt hands over the
    // layout item but not its widget, so both are deleted here.
    while (list_->count() > 1) {
        QLayoutItem* item = list_->takeAt(0);
        delete item->widget();
        delete item;
    }
    auto* card = new FormSection;
    list_->insertWidget(0, card);
    auto add = [card](QWidget* widget) { card->addRow(widget); };
    const QString appTitle = DesktopApps::isEntry(app_.url) ? QFileInfo(app_.url).fileName()
                                                            : app_.name + QStringLiteral(".app");
    // Ticked and locked: the app itself can't be left out, which agrees with total, where its size
    // is always added.
    add(row(appTitle, Localized::text(QStringLiteral("The app")), appBytes_, true, true,
            QString()));
    for (const Leftovers::Item& item : items_) {
        const QFileInfo info(item.url);
        // The file name is the title, and the detail names the kind and the containing folder, so
        // that equal names in different folders can be told apart.
        add(row(info.fileName(),
                item.kind + QStringLiteral(" · ") + homeAbbreviated(info.path(), home_), item.bytes,
                chosen_.contains(item.url), false, item.url));
    }
}

void UninstallView::updateTotal() {
    total_->setText(Localized::format(QStringLiteral("Total: %@"), {FileSize::text(total())}));
}

// Depends on running_ alone, so it must be called after each change of it.
void UninstallView::updateButton() {
    move_->setText(running_ ? Localized::text(QStringLiteral("Moving…"))
                            : Localized::text(QStringLiteral("Move to Trash")));
    move_->setEnabled(!running_);
}

// Closing doesn't stop a move already under way: the worker finishes it, but its result is no
// longer shown.
void UninstallView::cancel() {
    Surfaces::installed().closeWindow(WindowID::uninstall);
}

void UninstallView::uninstall() {
    if (running_ || loading_)
        return;
    // Checked once, before anything is touched. A running copy leaves the view as it was, ready
    // for another try after the app quit.
    for (const RunningApps::App& running : Platform::get<RunningApps>().running()) {
        if (running.bundleID != app_.bundleID)
            continue;
        // navigation_ is a guarded pointer and is null once the launcher's navigation is gone.
        if (navigation_)
            navigation_->hideLauncher();
        Platform::get<AppActivation>().activate();
        Platform::get<Dialogs>().alert(
            Localized::format(QStringLiteral("Quit %@ first"), {app_.name}),
            Localized::format(QStringLiteral("%@ is open. Quit it, then uninstall."), {app_.name}));
        return;
    }
    running_ = true;
    updateButton();
    // Filled in the order of items_, not of the unordered set, so an entry's program is the first
    // leftover to move.
    QStringList leftovers;
    for (const Leftovers::Item& item : items_)
        if (chosen_.contains(item.url))
            leftovers.append(item.url);
    const QStringList parts = appParts_;
    // May be null where the platform has no Trash. The worker then returns an error like that of a
    // failed move, so that moved handles both cases. Sharing ownership keeps the Trash alive until
    // the worker is done.
    const std::shared_ptr<Trash> trash = Platform::find<Trash>();
    auto* watcher = new QFutureWatcher<Moved>(this);
    connect(watcher, &QFutureWatcher<Moved>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!closed_)
            moved(watcher->result());
    });
    // A move may take time (a bundle on another disk): off the main thread.
    watcher->setFuture(QtConcurrent::run([trash, parts, leftovers] {
        Moved result;
        if (!trash) {
            result.appError = QStringLiteral("There is no Trash on this computer.");
            return result;
        }
        // The app first: the rest goes only when the app itself went.
        if (auto error = trash->moveToTrash(parts.constFirst())) {
            // A value returned by moveToTrash is the reason for a failure; none means that the
            // item moved.
            result.appError = *error;
            return result;
        }
        result.appMoved = true;
        // The app counts as one item. With three ticked leftovers of which one fails, count ends
        // at 3 and stayed holds one line.
        result.count = 1;
        // The rest one by one: what stays is listed, the others still go.
        for (const QString& path : leftovers) {
            if (auto error = trash->moveToTrash(path))
                result.stayed.append(*error);
            else
                ++result.count;
        }
        return result;
    }));
}

// A failed move leaves the window open with its ticks and an enabled button. After a success the
// window is closed first, then the apps are scanned again and the outcome is reported.
void UninstallView::moved(const Moved& result) {
    running_ = false;
    updateButton();
    if (!result.appMoved) {
        if (navigation_)
            navigation_->hideLauncher();
        Platform::get<AppActivation>().activate();
        Platform::get<Dialogs>().alert(
            Localized::format(QStringLiteral("Couldn't move %@ to the Trash"), {app_.name}),
            result.appError + QStringLiteral("\n\n") +
                Localized::text(QStringLiteral("You can drag it to the Trash in Files instead.")));
        emit moveEnded();
        return;
    }
    // Copied because app_ and rescan_ go with the view when the window closes. The result stays
    // valid: it refers to the caller's temporary, which lives until this call returns.
    const QString name = app_.name;
    const std::function<void()> rescan = rescan_;
    emit moveEnded();
    // Closing deletes this view: nothing of it is used below.
    Surfaces::installed().closeWindow(WindowID::uninstall);
    // Calling an empty std::function would throw.
    if (rescan)
        rescan();
    Toast::show(Localized::format(QStringLiteral("%@ moved to the Trash (%@ items)"),
                                  {name, QString::number(result.count)}),
                QStringLiteral("trash"), 1.8);
    if (!result.stayed.isEmpty())
        Platform::get<Dialogs>().alert(
            Localized::format(QStringLiteral("Some files of %@ stayed where they were"), {name}),
            result.stayed.join(QLatin1Char('\n')));
}

// A hide of the view alone, inside a window that is still visible, doesn't count as closing.
// Nothing sets closed_ back to false.
void UninstallView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The window closed (a minimized window hides spontaneously and comes back).
    if (!event->spontaneous() && !window()->isVisible())
        closed_ = true;
}

} // namespace velmora
