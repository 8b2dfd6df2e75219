#pragma once

#include <QIcon>
#include <QListWidget>

namespace velmora {

/// The list down the left of a window (the settings' tabs, the saved
/// workspaces, the time machine's days): on the base colour, with room above
/// the first row, each row an icon, a title and an optional second line
/// (`kSubtitleRole`); the chosen row on a rounded plate of the accent set in
/// from both sides, its text white.
class Sidebar : public QListWidget {
    Q_OBJECT
public:
    /// An item's second line, in the caption size.
    static constexpr int kSubtitleRole = Qt::UserRole + 100;
    /// The plate's distance from either side of the list.
    static constexpr int kInset = 8;
    /// Room above the first row and below the last.
    static constexpr int kEndGap = 10;

    explicit Sidebar(QWidget* parent = nullptr);

    /// `symbol` drawn in `colour`, turning white on the chosen row.
    static QIcon symbolIcon(const QString& symbol, const QColor& colour);
};

} // namespace velmora
