#pragma once

#include <QUrl>
#include <QWidget>

class QToolButton;

namespace velmora {

/// One file of the search extras' Files list: its icon, its name and the
/// folder it lies in. A click opens the file with its default app and hides
/// the launcher. While the pointer is over the row, four buttons show at its
/// end: Preview, Show in Files (the desktop's file manager), Copy and Move to
/// Trash.
class FileRow : public QWidget {
    Q_OBJECT
public:
    explicit FileRow(const QUrl& url, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    bool hover() const { return hover_; }
    void setHover(bool hover);

    /// The folder line: the folder holding `path`, with a leading `home`
    /// shown as "~" (only at the start, and only as a whole folder name).
    static QString folderText(const QString& path, const QString& home);

    /// The four trailing buttons, in order (hidden while not hovered).
    QList<QToolButton*> buttons() const { return buttons_; }

    void open();
    void quickLook();
    void showInFinder();
    void copy();
    void moveToTrash();

    QSize sizeHint() const override;

    static constexpr int kIcon = 26;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString name() const;

    QUrl url_;
    QString folder_;
    QPixmap icon_;
    bool hover_ = false;
    bool pressed_ = false;
    QList<QToolButton*> buttons_;
};

} // namespace velmora
