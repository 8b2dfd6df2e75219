#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QFrame;
class QLayout;
class QVBoxLayout;

namespace velmora {

/// One section of a window's form, as the settings, the workspace editor,
/// the time machine and the uninstall window show them: an optional bold
/// heading above a card (a rounded box a shade off the window colour, with a
/// faint edge) of rows separated by thin lines.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    /// Adds a row to the card, under a separator whenever a shown row is
    /// above it; gives the holder of the row and its separator, which hides
    /// both.
    QWidget* addRow(QWidget* row);
    /// Adds a row holding `layout`; gives the holder as above.
    QWidget* addRow(QLayout* layout);
    const QString& header() const { return header_; }
    /// The card itself.
    QFrame* card() const { return box_; }

    /// Space between the card's edge and its rows, left and right.
    static constexpr int kInsetX = 12;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Shows the separator of each shown row but the first shown one.
    void placeSeparators();

    QString header_;
    QFrame* box_;
    QVBoxLayout* rows_;
    /// Each row's holder and its separator, top to bottom.
    QList<std::pair<QWidget*, QWidget*>> held_;
};

} // namespace velmora
