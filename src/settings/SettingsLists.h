#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmora {

/// An app's icon at 20 × 20 points, as the icon cache gives it for the
/// bundle ID (its placeholder until the picture is decoded, then the picture).
class AppIconView : public QWidget {
    Q_OBJECT
public:
    explicit AppIconView(QString bundleID, QWidget* parent = nullptr);
    const QString& bundleID() const { return bundleID_; }
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString bundleID_;
};

/// The rows of a list inside a settings section that follow the model: made
/// afresh by `rebuild` whenever what they show changes.
class RowList : public QWidget {
    Q_OBJECT
public:
    explicit RowList(QWidget* parent = nullptr);

    /// Drops every row.
    void clear();
    /// A new empty row at the end; its layout is horizontal.
    QHBoxLayout* addRow(const QString& objectName = {});
    /// A row of one text in the secondary colour (an empty list's message).
    QLabel* addNotice(const QString& text);
    int count() const;
    /// From now on the section row holding the list is hidden while the
    /// list has no rows (call once the list is in its section).
    void hideWhenEmpty();

    /// A plain text (never rich text) for a row.
    static QLabel* text(const QString& text, bool secondary = false);
    /// A button for a row that runs `action` when clicked.
    static QPushButton* button(const QString& title, std::function<void()> action);

private:
    void showHolder();

    QVBoxLayout* rows_;
    bool hideWhenEmpty_ = false;
};

} // namespace velmora
