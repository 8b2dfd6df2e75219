#pragma once

#include "core/history/DeskHistory.h"
#include "core/history/DeskSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace velmora {

class BrandButton;
class DeskPreview;
class HourRuler;

/// The time machine window's view: the days of the desk history in a
/// sidebar, newest first, and for the chosen day an hour ruler, a slider
/// through its snapshots, the displayed snapshot's date, window layout and
/// apps, and the actions "Restore this desk" and "Save as workspace…". An
/// empty history shows "No desk history yet" with "Take a snapshot now".
///
/// The history is read when the view first comes on screen and after
/// "Take a snapshot now", never while painting. At least 760 x 520; it opens
/// at 840 x 600, where a snapshot's details fit without scrolling.
class TimeMachineView : public QWidget {
    Q_OBJECT
public:
    explicit TimeMachineView(QWidget* parent = nullptr);

    /// The whole history as last read, earliest first.
    const QList<DeskSnapshot>& all() const { return all_; }
    /// The chosen day (its local midnight); none when there is none.
    const std::optional<QDateTime>& day() const { return day_; }
    /// The position of the displayed snapshot among `shown()`.
    int index() const { return index_; }
    /// The snapshots of the chosen day, earliest first.
    const QList<DeskSnapshot>& shown() const { return shown_; }
    /// The displayed snapshot; none when the index is outside `shown()`.
    std::optional<DeskSnapshot> current() const;

    /// Reads the history again; keeps the chosen day when it still has
    /// snapshots, else takes the newest, and shows that day's latest snapshot.
    void reload();
    /// Chooses a day (as the sidebar does) and shows its latest snapshot.
    void chooseDay(const QDateTime& day);
    /// Earlier and Later: one snapshot back or forward, within the day.
    void earlier();
    void later();
    /// Shows the snapshot at `position` of the day (the slider).
    void setIndex(int position);
    /// Shows the snapshot taken exactly at `date` (the hour ruler).
    void pick(const QDateTime& date);
    /// Restores the displayed desk, hiding the other apps when the toggle is on.
    void restore();
    /// Saves the displayed desk as a new workspace (leaving other apps open)
    /// and shows it in the Workspaces window.
    void saveAsWorkspace();
    /// Records the desk now (whatever the setting says) and reloads.
    void takeSnapshotNow();

    /// "Today", "Yesterday", else the weekday, day and short month.
    static QString dayTitle(const QDateTime& day);
    static QString reasonText(DeskSnapshot::Reason reason);

    // The parts, for tests and screenshots.
    bool emptyShown() const;
    QString emptyDescription() const;
    QListWidget& dayList() const { return *dayList_; }
    HourRuler& ruler() const { return *ruler_; }
    DeskPreview& preview() const { return *preview_; }
    QSlider& slider() const { return *slider_; }
    /// The row of Earlier, the slider and Later (shown for two or more).
    QWidget& stepper() const { return *stepper_; }
    QCheckBox& hideOthersBox() const { return *hideOthers_; }
    QLabel& dateLabel() const { return *date_; }
    QLabel& reasonLabel() const { return *reason_; }
    QWidget& workspaceLabel() const { return *workspace_; }
    QLabel& noWindowsNote() const { return *noWindows_; }
    /// The app cells of the displayed snapshot, in order.
    QList<QWidget*> appCells() const;

    QSize sizeHint() const override { return {840, 600}; }
    /// The window's size is this view's hint, not what its wrapped texts
    /// would need at some width.
    bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The day of `date` in the clock's time zone.
    static QDate dayOf(const QDateTime& date);
    /// Takes the chosen day's snapshots out of the history.
    void updateShown();
    void fillDays();
    void showDetail();
    void fillApps(const DeskSnapshot& snapshot);

    QList<DeskSnapshot> all_;
    /// The calendar day of each snapshot of `all_`, worked out once per load.
    QList<QDate> dates_;
    QList<DeskHistory::Day> days_;
    QList<DeskSnapshot> shown_;
    std::optional<QDateTime> day_;
    int index_ = 0;
    bool loaded_ = false;
    bool filling_ = false;

    QListWidget* dayList_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* detail_ = nullptr;
    HourRuler* ruler_ = nullptr;
    QWidget* stepper_ = nullptr;
    QSlider* slider_ = nullptr;
    QWidget* current_ = nullptr;
    QLabel* date_ = nullptr;
    QWidget* workspace_ = nullptr;
    QLabel* workspaceName_ = nullptr;
    QLabel* reason_ = nullptr;
    DeskPreview* preview_ = nullptr;
    QWidget* cells_ = nullptr;
    QHBoxLayout* cellRow_ = nullptr;
    QLabel* noWindows_ = nullptr;
    /// The card's row holding `noWindows_`.
    QWidget* noWindowsRow_ = nullptr;
    QCheckBox* hideOthers_ = nullptr;
};

} // namespace velmora
