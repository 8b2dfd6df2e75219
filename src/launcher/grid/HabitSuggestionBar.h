#pragma once

#include "core/history/HabitDetector.h"

#include <QWidget>

class QLabel;

namespace velmora {

/// One detected habit offered as a workspace: its apps and time of day with
/// a button that saves it.
class HabitSuggestionBar : public QWidget {
    Q_OBJECT
public:
    explicit HabitSuggestionBar(QWidget* parent = nullptr);
    void setHabit(const HabitDetector::Habit& habit);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HabitDetector::Habit habit_;
    QLabel* text_;
};

} // namespace velmora
