#pragma once

#include "launcher/search/Preview.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace velmora {

/// The in-app preview of one file: the picture scaled to fit, the start of a
/// text file, or for any other file its icon, its name and an "Open" button
/// that opens it with its default app. The file is read on a worker thread;
/// until it arrives the window shows the file's name.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* parent = nullptr);

    /// Shows the window for `path` and starts reading the file.
    void showFile(const QString& path);
    /// Shows what was read (also used directly by tests).
    void showPreview(const Preview& preview);

    const QString& path() const { return path_; }
    /// What the window shows now; `other` while the file is being read.
    Preview::Kind kind() const { return kind_; }
    bool loading() const { return loading_; }

signals:
    /// The file was read and is shown.
    void loaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPicture();

    QString path_;
    Preview::Kind kind_ = Preview::Kind::other;
    bool loading_ = false;
    quint64 generation_ = 0;
    QImage picture_;
    QStackedLayout* stack_ = nullptr;
    QLabel* pictureLabel_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QWidget* other_ = nullptr;
    QLabel* icon_ = nullptr;
    QString iconKind_; ///< the kind of file whose icon is shown
    QString iconPath_;
    QLabel* name_ = nullptr;
    QPushButton* open_ = nullptr;
};

} // namespace velmora
