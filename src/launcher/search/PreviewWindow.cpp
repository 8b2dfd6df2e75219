/*
 * Shows one file on one of three stacked pages: picture, text, or icon with name and button.
 * showFile first puts up the icon page through showPreview, then has the file read on a worker and
 * calls showPreview again with the answer. `kind_` follows the page and decides whether a resize
 * fits the picture again, and `generation_` sorts out the answers when files are asked for in
 * quick succession.
 */
#include "launcher/search/PreviewWindow.h"

#include "core/base/DeliverLater.h"
#include "launcher/search/FileIcon.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"
#include "ui/SecondaryButton.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFuture>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora {

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("previewWindow"));
    resize(720, 540);
    setStyleSheet(
        QStringLiteral("#previewWindow { background: #1e1e22; }"
                       "QLabel { color: white; }"
                       "QPlainTextEdit { background: #1e1e22; color: white; border: none; }"));
    stack_ = new QStackedLayout(this);
    // Connected before `icon_` is made, hence the null check. The kind is compared because `ready`
    // is also sent for the icons of other files, such as those in the result list.
    connect(&FileIcon::shared(), &FileIcon::ready, this, [this](const QString& kind) {
        if (icon_ && kind == iconKind_)
            icon_->setPixmap(FileIcon::shared().icon(iconPath_, 128, devicePixelRatioF()));
    });

    pictureLabel_ = new QLabel;
    pictureLabel_->setAlignment(Qt::AlignCenter);
    // A label's minimum size otherwise follows its pixmap, and the window could not be made
    // smaller than the picture it shows.
    pictureLabel_->setMinimumSize(1, 1);
    stack_->addWidget(pictureLabel_);

    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    stack_->addWidget(text_);

    other_ = new QWidget;
    auto* column = new QVBoxLayout(other_);
    column->addStretch(1);
    icon_ = new QLabel;
    icon_->setAlignment(Qt::AlignCenter);
    column->addWidget(icon_);
    name_ = new QLabel;
    // A file name may hold characters that look like markup; they are to be shown as they are.
    name_->setTextFormat(Qt::PlainText);
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    QFont big = name_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setWeight(QFont::DemiBold);
    name_->setFont(big);
    column->addWidget(name_);
    open_ = new SecondaryButton(tr("Open"));
    open_->setObjectName(QStringLiteral("openButton"));
    column->addWidget(open_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    stack_->addWidget(other_);
    connect(open_, &QPushButton::clicked, this, [this] {
        if (!path_.isEmpty())
            (void)Platform::get<UrlOpener>().open(QUrl::fromLocalFile(path_));
        close();
    });
}

void PreviewWindow::showFile(const QString& path) {
    Preview placeholder;
    placeholder.path = path;
    showPreview(placeholder);
    loading_ = true;
    // Two quick calls get, say, 4 and 5; when the first file's answer arrives, 4 is no longer
    // current and it is dropped, so the window keeps to the file asked for last.
    const quint64 generation = ++generation_;
    show();
    raise();
    activateWindow();
    Later::deliver(QtConcurrent::run([path] { return Preview::read(path); }), this,
                   [this, generation](const Preview& preview) {
                       if (generation != generation_)
                           return; // another file was asked for meanwhile
                       loading_ = false;
                       showPreview(preview);
                       emit loaded();
                   });
}

void PreviewWindow::showPreview(const Preview& preview) {
    path_ = preview.path;
    kind_ = preview.kind;
    const QString name = QFileInfo(preview.path).fileName();
    setWindowTitle(name);
    switch (preview.kind) {
    case Preview::Kind::picture:
        // Kept at its decoded size, so that each resize scales from this and not from an already
        // shrunken copy.
        picture_ = preview.picture;
        stack_->setCurrentWidget(pictureLabel_);
        fitPicture();
        break;
    case Preview::Kind::text:
        picture_ = QImage();
        text_->setPlainText(preview.cut ? preview.text + QStringLiteral("\n…") : preview.text);
        stack_->setCurrentWidget(text_);
        break;
    case Preview::Kind::other:
        picture_ = QImage();
        icon_->setPixmap(FileIcon::shared().icon(preview.path, 128, devicePixelRatioF()));
        iconKind_ = FileIcon::kindOf(preview.path);
        iconPath_ = preview.path;
        name_->setText(name);
        stack_->setCurrentWidget(other_);
        break;
    }
}

void PreviewWindow::fitPicture() {
    if (picture_.isNull())
        return;
    // The fitting is done in device pixels: a 720 x 540 label at ratio 2 has room for 1440 x 1080,
    // so a 4096 x 2048 picture becomes 1440 x 720 and covers 720 x 360 on the label. Smaller
    // pictures are not enlarged.
    const qreal ratio = devicePixelRatioF();
    const QSize room = pictureLabel_->size() * ratio;
    QImage shown = picture_;
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = QPixmap::fromImage(shown);
    pixmap.setDevicePixelRatio(ratio);
    pictureLabel_->setPixmap(pixmap);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (kind_ == Preview::Kind::picture)
        fitPicture();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Space) {
        // Closing hides the window without deleting it, so QuickLook can show it again for the
        // next file.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace velmora
