#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace velmora {

class WindowRow;

/// One running application: its icon, name and "Hidden" badge, and a row
/// per window title (or one row that brings the app to the front).
class WindowsCard : public QWidget {
    Q_OBJECT
public:
    WindowsCard(const QPixmap& icon, const QString& name, bool hidden, const QStringList& titles,
                bool trusted, std::function<void()> bringToFront, std::function<void(int)> raise,
                QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    bool hidden() const { return hidden_; }
    QList<WindowRow*> rows() const { return rows_; }
    /// The icon, name and badge: a click brings the app to the front.
    QAbstractButton* header() const { return header_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    bool hidden_;
    QList<WindowRow*> rows_;
    QAbstractButton* header_ = nullptr;
};

} // namespace velmora
