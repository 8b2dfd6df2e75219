#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmora {

class PressStyle;

/// The block under the app results while the user searches: the
/// calculator's result as a button that copies it, a grid of emoji for a
/// ":" query whose cells copy one emoji each, and the files the file search
/// found, one `FileRow` each. Each section shows only when it has something
/// to say; with none the view is empty. At most 760 points wide, from the
/// left, with 40 points of room on each side (the grid's inset).
///
/// It keeps no state but the query it is given: the sections are rebuilt
/// when the query changes and when the file search reports new results.
class SearchExtrasView : public QWidget {
    Q_OBJECT
public:
    explicit SearchExtrasView(QWidget* parent = nullptr);

    const QString& query() const { return query_; }
    /// The search text as typed (not trimmed).
    void setQuery(const QString& query);

    /// What is shown now, for tests and the host: the calculator row, the
    /// emoji header text (as shown, upper case; empty when absent), the
    /// emoji cells, the file rows.
    QAbstractButton* calculatorRow() const { return calculator_; }
    QString emojiHeader() const;
    QList<QAbstractButton*> emojiCells() const { return emoji_; }
    QList<QWidget*> fileRows() const { return files_; }
    bool isEmpty() const { return !calculator_ && !emojiHeader_ && files_.isEmpty(); }

    static constexpr int kMaxWidth = 760;
    static constexpr int kSidePadding = 40;
    static constexpr int kEmojiLimit = 24;
    static constexpr int kEmojiColumns = 12;

private:
    void rebuild();
    void clear();
    QLabel* header(const QString& text);

    QString query_;
    QWidget* column_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
    QAbstractButton* calculator_ = nullptr;
    QLabel* emojiHeader_ = nullptr;
    QList<QAbstractButton*> emoji_;
    QList<QWidget*> files_;
};

} // namespace velmora
