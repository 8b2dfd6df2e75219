#pragma once

#include "core/history/DeskSnapshot.h"

#include <QAbstractButton>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <array>
#include <optional>

namespace velmora {

class HourRuler;

/// One hour of the ruler: its bar over its label. A tap on an hour that
/// holds snapshots picks the earliest of them.
class HourRulerCell : public QAbstractButton {
    Q_OBJECT
public:
    HourRulerCell(HourRuler& ruler, int hour);
    int hour() const { return hour_; }
    /// True when the hour holds snapshots (the cell then acts as a button).
    bool active() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HourRuler& ruler_;
    int hour_;
};

/// A strip of the 24 hours of one day: the hours that hold snapshots in
/// teal, the hour of the displayed snapshot in the accent blue, the others
/// pale; every third hour labelled. Hours are those of the clock's time zone.
class HourRuler : public QWidget {
    Q_OBJECT
public:
    explicit HourRuler(QWidget* parent = nullptr);

    /// The day's snapshots (earliest first) and the date of the displayed
    /// one, none when none is displayed.
    void set(const QList<DeskSnapshot>& snapshots, const std::optional<QDateTime>& selected);

    /// The date of the earliest snapshot of `hour`; none for an hour
    /// without snapshots.
    std::optional<QDateTime> first(int hour) const { return first_.at(size_t(hour)); }
    std::optional<int> selectedHour() const { return selected_; }
    /// The fill of the hour's bar.
    QColor barColor(int hour) const;
    /// Picks the hour's earliest snapshot; nothing for an hour without any.
    void tap(int hour);
    HourRulerCell& cell(int hour) const { return *cells_.at(size_t(hour)); }

    static constexpr double kBarHeight = 18;
    static constexpr double kLabelGap = 3;
    static constexpr int kCellSpacing = 2;

signals:
    void picked(const QDateTime& date);

private:
    std::array<std::optional<QDateTime>, 24> first_;
    std::optional<int> selected_;
    std::array<HourRulerCell*, 24> cells_{};
};

} // namespace velmora
