/*
 * Draws one found file as a clickable row and carries out its actions. The constructor works out
 * the folder line, asks FileIcon for a picture and adds the buttons; paintEvent then draws icon,
 * name and folder by hand, while the buttons are child widgets in a layout. Both use the row's
 * right end, so the text gives way while `hover_` is set. setHover is the one place that changes
 * `hover_`, which keeps buttons and painting in step.
 */
#include "launcher/search/FileRow.h"

#include "app/Navigation.h"
#include "launcher/LauncherController.h"
#include "launcher/LauncherState.h"
#include "launcher/search/FileIcon.h"
#include "launcher/search/FileSearch.h"
#include "launcher/search/QuickLook.h"
#include "platform/Clipboard.h"
#include "platform/FileReveal.h"
#include "platform/Platform.h"
#include "platform/Trash.h"
#include "platform/UrlOpener.h"
#include "ui/RowPainter.h"
#include "ui/Symbols.h"
#include "ui/Toast.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace velmora {

namespace {

constexpr int kPadX = 10;
constexpr int kPadY = 6;
constexpr int kSpacing = 10;
constexpr int kButton = 24;

QFont captionFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(11);
    return f;
}

} // namespace

QString FileRow::folderText(const QString& path, const QString& home) {
    QString folder = QFileInfo(path).path();
    QString root = home;
    // Trailing slashes would spoil the comparisons below: "/home/u/" becomes "/home/u". The size
    // check keeps a lone "/" whole for the next test.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    // With no home, or the root as home, there is nothing useful to shorten, so the full folder is
    // shown.
    if (root.isEmpty() || root == QLatin1String("/"))
        return folder;
    if (folder == root)
        return QStringLiteral("~");
    // The added slash makes the match end at a whole folder name: with home "/home/u",
    // "/home/u/docs" becomes "~/docs", while "/home/user2" stays as it is.
    if (folder.startsWith(root + QLatin1Char('/')))
        return QStringLiteral("~") + folder.mid(root.size());
    return folder;
}

FileRow::FileRow(const QUrl& url, QWidget* parent)
    : QWidget(parent), url_(url), folder_(folderText(url.toLocalFile(), QDir::homePath())) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Open %1").arg(name()));
    // The theme's icon is looked up off the main thread; the row repaints
    // when it arrives.
    icon_ = FileIcon::shared().icon(url.toLocalFile(), kIcon, devicePixelRatioF());
    // `ready` names only a kind, so the row compares it with the one it captured and asks again
    // just for its own. With `this` as context the connection ends with the row, which matters as
    // SearchExtrasView replaces its rows at each rebuild.
    connect(&FileIcon::shared(), &FileIcon::ready, this,
            [this, kind = FileIcon::kindOf(url.toLocalFile())](const QString& ready) {
                if (ready != kind)
                    return;
                icon_ = FileIcon::shared().icon(url_.toLocalFile(), kIcon, devicePixelRatioF());
                update();
            });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadX, kPadY, kPadX, kPadY);
    row->setSpacing(4);
    row->addStretch(1);
    struct Spec {
        const char* symbol;
        const char* tip;
        void (FileRow::*action)();
    };
    const Spec specs[] = {
        {"eye", QT_TR_NOOP("Preview"), &FileRow::quickLook},
        {"folder", QT_TR_NOOP("Show in Files"), &FileRow::showInFinder},
        {"doc.on.doc", QT_TR_NOOP("Copy"), &FileRow::copy},
        {"trash", QT_TR_NOOP("Move to Trash"), &FileRow::moveToTrash},
    };
    for (const Spec& spec : specs) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFont(Symbols::font(16));
        button->setText(Symbols::materialName(QString::fromLatin1(spec.symbol)));
        button->setToolTip(tr(spec.tip));
        button->setAccessibleName(tr(spec.tip));
        button->setFixedSize(kButton, kButton);
        button->setCursor(Qt::ArrowCursor);
        button->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255,255,255,0.85); "
                                             "border: none; background: transparent; }"
                                             "QToolButton:hover { color: white; }"));
        button->setVisible(false);
        connect(button, &QToolButton::clicked, this, spec.action);
        row->addWidget(button);
        buttons_.append(button);
    }
}

QString FileRow::name() const {
    return QFileInfo(url_.toLocalFile()).fileName();
}

QSize FileRow::sizeHint() const {
    const QFontMetrics name(font());
    const QFontMetrics caption(captionFont(font()));
    const int text = name.height() + 1 + caption.height();
    // With a 17 px name and a 14 px caption the text takes 32 px, more than the icon's 26 or a
    // button's 24, and the padding brings the row to 44.
    return {400, std::max({kIcon, text, kButton}) + 2 * kPadY};
}

void FileRow::setHover(bool hover) {
    if (hover_ == hover)
        return;
    hover_ = hover;
    for (QToolButton* b : std::as_const(buttons_))
        b->setVisible(hover);
    update();
}

void FileRow::enterEvent(QEnterEvent*) {
    setHover(true);
}

void FileRow::leaveEvent(QEvent*) {
    setHover(false);
}

void FileRow::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void FileRow::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button pressed and let go inside the row; dragging off before letting
    // go cancels it.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    if (click)
        open();
}

void FileRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    RowPainter row(p, QRectF(rect()));
    row.fill(hover_ ? QColor(255, 255, 255, 26) : QColor(), 8);
    row.inset(kPadX, 0);
    row.leadingPicture(icon_, kIcon, kSpacing);

    // The name over the folder, beside the buttons while they show.
    const int h = height();
    int right = width() - kPadX;
    // In a 400 px row the text ends at 390; with four buttons shown, 4 * 24 + 3 * 4 + 10 = 118 px
    // go, which leaves 272. The 4 must match the layout spacing set in the constructor.
    if (hover_)
        right -= int(buttons_.size()) * kButton + int(buttons_.size() - 1) * 4 + kSpacing;
    const int x = int(row.content().left());
    const int w = std::max(0, right - x);
    const QFontMetrics nameMetrics(font());
    const QFont caption = captionFont(font());
    const QFontMetrics captionMetrics(caption);
    const int block = nameMetrics.height() + 1 + captionMetrics.height();
    const int top = (h - block) / 2;
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRect(x, top, w, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(name(), Qt::ElideRight, w));
    p.setPen(QColor(255, 255, 255, 140));
    p.setFont(caption);
    p.drawText(QRect(x, top + nameMetrics.height() + 1, w, captionMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               captionMetrics.elidedText(folder_, Qt::ElideMiddle, w));
}

void FileRow::open() {
    (void)Platform::get<UrlOpener>().open(url_);
    Navigation::shared().hideLauncher();
}

void FileRow::quickLook() {
    QuickLook::shared().show(url_);
}

void FileRow::showInFinder() {
    Platform::get<FileReveal>().reveal({url_.toLocalFile()}, {});
    Navigation::shared().hideLauncher();
}

void FileRow::copy() {
    // The clipboard gets the file as a URL, not its name as text. The launcher stays open, unlike
    // after open and showInFinder.
    Platform::get<Clipboard>().setFileUrls({url_});
    Toast::show(tr("Copied %1").arg(name()), QStringLiteral("doc.on.doc"), 1.8);
}

void FileRow::moveToTrash() {
    const std::optional<QString> error = Platform::get<Trash>().moveToTrash(url_.toLocalFile());
    Toast::show(error ? tr("Couldn't move it to the Trash")
                      : tr("Moved to Trash (Put Back in Files restores it)"),
                QStringLiteral("trash"), 1.8);
    // Searching the launcher's current text again lets the list catch up with the move. If that
    // text does not qualify for a search, the list empties at once and this very row is dropped
    // inside its own click, which is why SearchExtrasView deletes rows later.
    FileSearch::shared().update(LauncherController::shared().state().query());
}

} // namespace velmora
