#pragma once

// The form kit of the settings tabs.
//
// How a tab is written: a tab is a `SettingsForm` (a scrolling column of
// grouped sections) built in its constructor from the settings and the
// services it shows and changes, which its maker hands it, e.g.
//
//     class LookTab : public SettingsForm {
//     public:
//         LookTab(Settings& settings, ModelCommands& commands, QWidget* parent = nullptr)
//             : SettingsForm(settings, parent) {
//             FormSection* grid = section(localized("Grid"));
//             stepper(grid, QStringLiteral("Columns: %lld"), &Prefs::columns, 3, 12);
//             toggle(grid, localized("Show app names"), &Prefs::showLabels);
//             caption(grid, localized("A footnote under the controls above."));
//             finish();
//         }
//     };
//
// Every control bound to a `Prefs` key is set from the settings under a
// signal blocker, when it is made and again whenever the settings change
// (`Settings::changed`), so showing a tab writes nothing and re-registers
// no hot key. A user's change writes that one key through `write` (a copy
// of the record with the key changed, assigned with `Settings::set`). A stored value outside a
// control's range is shown clamped and is never written back unless the user changes it.
//
// Rows that exist only while a setting holds are made once and shown or
// hidden by `showWhen`. Work that touches the disk or other processes
// (folders present, the login entry, files) is done once per showing of
// the tab, in its constructor, never while painting.

#include "app/Prefs.h"
#include "app/Settings.h"
#include "core/base/Enumeration.h"
#include "core/base/Localized.h"
#include "core/summon/Shortcut.h"
#include "ui/FormSection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace velmora {

class ShortcutRecorder;

/// The on/off switch of a toggle row: a capsule with a round knob, tinted
/// when on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A row of mutually exclusive segments; `chosen` tells a user's choice,
/// `setCurrent` never does.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(QStringList titles, QWidget* parent = nullptr);

    int current() const { return current_; }
    void setCurrent(int index);
    const QStringList& titles() const { return titles_; }
    /// Chooses `index` as a click would (tests and keyboard).
    void choose(int index);

    QSize sizeHint() const override;

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int segmentAt(const QPoint& point) const;
    int segmentWidth() const;

    QStringList titles_;
    int current_ = 0;
};

/// The two small buttons of a stepper.
class StepperButtons : public QWidget {
    Q_OBJECT
public:
    explicit StepperButtons(QWidget* parent = nullptr);
    QPushButton* down() const { return down_; }
    QPushButton* up() const { return up_; }

signals:
    /// −1 or +1.
    void stepped(int delta);

private:
    QPushButton* down_;
    QPushButton* up_;
};

/// The column of sections a settings tab is made of (every tab but About).
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(Settings& settings, QWidget* parent = nullptr);

    Settings& settings() const { return settings_; }

    /// Sets every bound control from the settings again (signals blocked).
    void refresh();

    /// Shows a new answer in a row made by `statusRow`.
    static void setStatus(QWidget* statusRow, bool ok, const QString& text);

    /// The ranges the values of a stepper or a slider are shown in.
    static int clampStep(int value, int low, int high) { return std::clamp(value, low, high); }
    /// The index of the stop nearest `value` (the first of two equally near).
    static int nearestStop(const QList<double>& stops, double value);
    /// `low`, `low + step`, ... up to `high`, and `high` itself when the steps
    /// miss it: every stop a step slider offers.
    static QList<double> stops(double low, double high, double step);

    /// Writes one key: a copy of the settings with `key` set to `value`,
    /// assigned to the settings (which store it and announce the change to
    /// what follows it).
    template <typename T> void write(T Prefs::*key, const T& value) {
        Prefs next = settings_.prefs();
        next.*key = value;
        settings_.set(next);
    }
    /// `write` during a drag: in effect at once, saved when the drag pauses
    /// or ends.
    template <typename T> void writeSoon(T Prefs::*key, const T& value) {
        Prefs next = settings_.prefs();
        next.*key = value;
        settings_.setSoon(next);
    }

protected:
    // ----- Building ----------------------------------------------------------

    /// A new section at the end of the form, headed by `header` when not empty.
    FormSection* section(const QString& header = {});
    /// Ends the form: what remains below the last section stays empty.
    void finish();

    /// A footnote: caption font, secondary colour, wrapped.
    QLabel* caption(FormSection* section, const QString& text);
    /// A notice in the secondary colour (an empty list's message).
    QLabel* notice(FormSection* section, const QString& text);
    /// A row of `label` (left) and `control` (right); an empty label gives
    /// the control alone, left-aligned.
    QWidget* labelled(FormSection* section, const QString& label, QWidget* control);
    /// A row holding `content` across the whole width of the box.
    QWidget* fullRow(FormSection* section, QWidget* content);
    /// A row of buttons, left to right, going on in a second line where
    /// they do not fit.
    QWidget* buttonRow(FormSection* section, const QList<QAbstractButton*>& buttons);
    /// A secondary button (`SecondaryButton`).
    static QPushButton* button(const QString& text, const QString& objectName = {});

    /// The switch of a toggle row, showing `on`, labelled and added to `section`.
    ToggleSwitch* toggleSwitch(FormSection* section, const QString& text, bool on);
    /// A toggle row reading `get` and writing `set` (not a settings key).
    ToggleSwitch* toggle(FormSection* section, const QString& text, std::function<bool()> get,
                         std::function<void(bool)> set);
    /// A toggle row bound to a settings key.
    ToggleSwitch* toggle(FormSection* section, const QString& text, bool Prefs::*key);

    /// A segmented picker of every case of `E`, titled from its table.
    template <typename E>
    SegmentedPicker* segmented(FormSection* section, const QString& label, E Prefs::*key) {
        return segmented(section, label, key, Enumeration::allCases<E>());
    }
    /// A segmented picker of `cases`, in that order.
    template <typename E>
    SegmentedPicker* segmented(FormSection* section, const QString& label, E Prefs::*key,
                               const QList<E>& cases) {
        QStringList titles;
        for (const E c : cases)
            titles.append(Enumeration::title(c));
        auto* picker = new SegmentedPicker(titles);
        connect(picker, &SegmentedPicker::chosen, this, [this, key, cases](int index) {
            if (index >= 0 && index < cases.size())
                write(key, cases[index]);
        });
        bind([picker, key, cases](const Prefs& prefs) {
            const QSignalBlocker block(picker);
            picker->setCurrent(int(std::max<qsizetype>(0, cases.indexOf(prefs.*key))));
        });
        labelled(section, label, picker);
        return picker;
    }

    /// A pop-up picker of every case of `E`.
    template <typename E>
    QComboBox* picker(FormSection* section, const QString& label, E Prefs::*key) {
        return picker(section, label, key, Enumeration::allCases<E>());
    }
    template <typename E>
    QComboBox* picker(FormSection* section, const QString& label, E Prefs::*key,
                      const QList<E>& cases) {
        auto* combo = new QComboBox;
        for (const E c : cases)
            combo->addItem(Enumeration::title(c));
        connect(combo, &QComboBox::activated, this, [this, key, cases](int index) {
            if (index >= 0 && index < cases.size())
                write(key, cases[index]);
        });
        bind([combo, key, cases](const Prefs& prefs) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(int(std::max<qsizetype>(0, cases.indexOf(prefs.*key))));
        });
        labelled(section, label, combo);
        return combo;
    }

    /// A stepper over `low`...`high` (step 1) whose label is the localized
    /// template `englishTemplate` ("Columns: %lld") with the shown value.
    StepperButtons* stepper(FormSection* section, const QString& englishTemplate, int Prefs::*key,
                            int low, int high);
    /// A slider 220 points wide over `stops`, in the row `label`; each stop
    /// reached while dragging takes effect at once, and the settings file is
    /// written when the drag pauses or ends.
    QSlider* stepSlider(FormSection* section, const QString& label, double Prefs::*key,
                        const QList<double>& stops);

    /// A permission or state line: a green check with `okText` when `ok`,
    /// else an orange mark with `notText`; then, when `buttonText` is not
    /// empty, a button running `action`. Read once, when the row is made.
    QWidget* statusRow(FormSection* section, bool ok, const QString& okText, const QString& notText,
                       const QString& buttonText = {}, std::function<void()> action = {});

    /// A row `label` holding a shortcut recorder over `get` and `set`.
    ShortcutRecorder* recorderRow(FormSection* section, const QString& label,
                                  std::function<std::optional<Shortcut>()> get,
                                  std::function<void(const std::optional<Shortcut>&)> set,
                                  const QString& placeholder);

    /// Shows `widget` only while `when` holds for the settings.
    void showWhen(QWidget* widget, std::function<bool(const Prefs&)> when);
    /// Runs `show` now and whenever the settings change.
    void bind(std::function<void(const Prefs&)> show);

private:
    Settings& settings_;
    QWidget* body_;
    QVBoxLayout* column_;
    std::vector<std::function<void(const Prefs&)>> binders_;
};

} // namespace velmora
