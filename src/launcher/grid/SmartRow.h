#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace velmora {

class AppCatalog;
class Grid;
class Navigation;
class PressStyle;
class Settings;

/// One app of the smart row: its icon at 0.55 of the tile size in the icon
/// style of the tiles, shrinking while pressed.
class SmartRowItem : public QAbstractButton {
    Q_OBJECT
public:
    SmartRowItem(AppCatalog& catalog, Navigation& navigation, const Settings& settings,
                 QString bundleID, double side, QWidget* parent = nullptr);
    const QString& bundleID() const { return bundleID_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppCatalog& catalog_;
    Navigation& navigation_;
    const Settings& settings_;
    QString bundleID_;
    double side_;
    PressStyle* press_;
    /// The icon in the icon style, and what it was made from.
    QPixmap styled_;
    qint64 styledFrom_ = 0;
    int styledStyle_ = -1;
};

/// The strip under the search bar offering the apps of the smart list: its
/// title in small capitals over a capsule of icon buttons; a click opens
/// the app and hides the launcher.
class SmartRow : public QWidget {
    Q_OBJECT
public:
    SmartRow(AppCatalog& catalog, Grid& grid, Navigation& navigation, Settings& settings,
             QWidget* parent = nullptr);

    QString title() const;
    QList<SmartRowItem*> items() const;
    /// The side of each icon: 0.55 of the mode's icon size.
    double iconSide() const;
    /// Rebuilds from the grid's smart list and the settings.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppCatalog& catalog_;
    Grid& grid_;
    Navigation& navigation_;
    Settings& settings_;
    QLabel* title_;
    QWidget* row_;
    QHBoxLayout* items_;
    QStringList shown_;
    double shownSide_ = 0;
    int shownStyle_ = -1;
};

} // namespace velmora
