#pragma once

#include "core/history/HabitDetector.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace velmora {

/// A capsule button of the suggestion bar: a one-line label on a fill, or a
/// symbol alone on none.
class HabitBarButton : public QAbstractButton {
    Q_OBJECT
public:
    /// A text button: 12-point semibold white text, 9 points of padding left
    /// and right and 4 above and below, on `fill`.
    HabitBarButton(const QString& text, const QColor& fill, QWidget* parent = nullptr);
    /// A symbol button: the symbol in white at 60 % opacity, clickable over
    /// its whole 22 x 22 square.
    HabitBarButton(const QString& symbol, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const QColor& fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor fill_;
};

/// The launcher's offer of one detected habit: "You often open <apps> around
/// <time>" with the first apps' icons, a button that saves it as a
/// workspace, one that also has it open by itself at that time, and a close
/// button that dismisses it. A capsule of white text on a thin light veil.
class HabitSuggestionBar : public QWidget {
    Q_OBJECT
public:
    explicit HabitSuggestionBar(QWidget* parent = nullptr);

    void setHabit(const HabitDetector::Habit& habit);
    const HabitDetector::Habit& habit() const { return habit_; }

    /// The line as it reads in full (it is elided in the middle when short
    /// of room).
    QString text() const { return text_; }
    /// The bundle IDs whose icons show: the habit's first four.
    QStringList iconApps() const;

    HabitBarButton& saveButton() const { return *save_; }
    HabitBarButton& timedButton() const { return *timed_; }
    HabitBarButton& closeButton() const { return *close_; }

    /// Most icons shown.
    static constexpr int kIcons = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Icons;
    class Line;

    HabitDetector::Habit habit_;
    QString text_;
    Icons* icons_;
    Line* line_;
    HabitBarButton* save_;
    HabitBarButton* timed_;
    HabitBarButton* close_;
};

} // namespace velmora
