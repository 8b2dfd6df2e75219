/*
 * Builds the controls and rows of a settings tab and keeps them in step with the stored settings.
 * A builder method makes a control, puts it in a section's row and registers a binder, a function
 * that copies a value from the settings into the control. A user's change runs the other way: the
 * control's signal leads to a write, the settings announce the change, and refresh runs the
 * binders in the order they were added. Binders block the control's signals while setting it,
 * which keeps this loop from writing again. A tab adds its sections first and calls finish last.
 */
#include "settings/SettingsForm.h"

#include "controls/ShortcutRecorder.h"
#include "ui/Appearance.h"
#include "ui/Brand.h"
#include "ui/FlowLayout.h"
#include "ui/SecondaryButton.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

// rowOf recognises a row by this object name alone. A row that carries another name is not found,
// and showWhen then hides just the widget it was given.
const char* const kRowName = "formRow";

/// The row of a form that holds `widget` (itself when it is one), or null.
QWidget* rowOf(QWidget* widget) {
    // The walk begins at the widget itself and climbs through its parents, so the innermost
    // matching row wins. A null widget skips the loop and gives null.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String(kRowName))
            return w;
    return nullptr;
}

} // namespace

// ----- ToggleSwitch ----------------------------------------------------------------

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Being checkable is what makes the base class flip the state on a click or the space key and
    // emit toggled, which both toggle rows listen to.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Appearance::isDark(*this);
    const QPalette& pal = palette();
    // Colours come from the Active group, so the switch looks the same in a window that is not in
    // front; the disabled look comes from the opacity below instead.
    const QColor accent = pal.color(QPalette::Active, QPalette::Highlight);
    // Disabled, the whole switch fades; its outline and knob still show.
    if (!isEnabled())
        p.setOpacity(0.6);
    // At the hinted 38 by 22 the track is 35 by 19 and the knob 15 across. The knob's left edge is
    // then at 3.5 when off (1.5 + 2) and at 19.5 when on (36.5 - 2 - 15).
    const QRectF track = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const double radius = track.height() / 2;
    QColor edge = pal.color(QPalette::Active, QPalette::WindowText);
    edge.setAlphaF(dark ? 0.28f : 0.22f);
    const QColor fill =
        isChecked() ? accent : (dark ? QColor(0x52, 0x52, 0x57) : QColor(0xCC, 0xCC, 0xD2));
    p.setPen(isChecked() ? QPen(accent, 1) : QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    const QRectF ball(x, track.top() + 2, knob, knob);
    QColor rim(0, 0, 0);
    rim.setAlphaF(isChecked() ? 0.10f : 0.30f);
    p.setPen(QPen(rim, 0.8));
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(ball);
    if (hasFocus())
        Appearance::paintFocusRing(p, pal, track.adjusted(-0.5, -0.5, 0.5, 0.5), radius);
}

// ----- SegmentedPicker -------------------------------------------------------------

SegmentedPicker::SegmentedPicker(QStringList titles, QWidget* parent)
    : QWidget(parent), titles_(std::move(titles)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedPicker::setCurrent(int index) {
    if (index < 0 || index >= titles_.size() || index == current_)
        return;
    current_ = index;
    update();
}

// Emits even when index is already the current one; mousePressEvent filters that case out before
// calling. An index out of range changes nothing and emits nothing.
void SegmentedPicker::choose(int index) {
    if (index < 0 || index >= titles_.size())
        return;
    current_ = index;
    update();
    emit chosen(index);
}

// Segments share one width, that of the longest title plus 22 for padding, so the picker does not
// change size with the selection.
int SegmentedPicker::segmentWidth() const {
    int widest = 0;
    for (const QString& title : titles_)
        widest = std::max(widest, fontMetrics().horizontalAdvance(title));
    return widest + 22;
}

QSize SegmentedPicker::sizeHint() const {
    // The 4 is a margin of 2 on either side, which segmentAt and paintEvent take off again. With a
    // widest title of 40 and three titles the width is 62 * 3 + 4 = 190. Counting at least one
    // segment keeps an empty picker from shrinking to the margin.
    return {segmentWidth() * int(std::max<qsizetype>(1, titles_.size())) + 4,
            fontMetrics().height() + 10};
}

int SegmentedPicker::segmentAt(const QPoint& point) const {
    if (titles_.isEmpty())
        return -1;
    const double w = double(width() - 4) / double(titles_.size());
    // At width 190 with three titles a segment is 62 wide: x = 130 gives 128 / 62, index 2. At x =
    // 189 the division gives 3, one past the end, so the clamp brings clicks on the margins back
    // to the nearest segment.
    return std::clamp(int((point.x() - 2) / w), 0, int(titles_.size()) - 1);
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Appearance::isDark(*this);
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor trough = palette().color(QPalette::WindowText);
    trough.setAlphaF(dark ? 0.12 : 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(trough);
    p.drawRoundedRect(all, 6, 6);
    if (titles_.isEmpty())
        return;
    const double w = (all.width() - 4) / double(titles_.size());
    for (int i = 0; i < titles_.size(); ++i) {
        const QRectF seg(all.left() + 2 + w * i, all.top() + 2, w, all.height() - 4);
        // Separators are drawn on a segment's left edge and left out on both sides of the selected
        // one, whose filled shape already marks them. With four segments and index 1 selected,
        // only the line before index 3 appears.
        if (i == current_) {
            p.setPen(Qt::NoPen);
            p.setBrush(dark ? QColor(0x63, 0x63, 0x68) : QColor(Qt::white));
            p.drawRoundedRect(seg, 5, 5);
        } else if (i > 0 && i != current_ + 1) {
            QColor line = palette().color(QPalette::WindowText);
            line.setAlphaF(0.15);
            p.setPen(QPen(line, 1));
            p.drawLine(QPointF(seg.left(), seg.top() + 4), QPointF(seg.left(), seg.bottom() - 4));
        }
        QColor text = palette().color(QPalette::WindowText);
        if (!isEnabled())
            text.setAlphaF(0.45);
        p.setPen(text);
        p.drawText(seg, Qt::AlignCenter, titles_[i]);
    }
    if (hasFocus())
        Appearance::paintFocusRing(p, palette(), all, 6);
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int index = segmentAt(event->position().toPoint());
    if (index >= 0 && index != current_)
        choose(index);
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event) {
    // The selection does not wrap. An arrow at either end goes to the base class like an unhandled
    // key, which lets the parent widget have it.
    if (event->key() == Qt::Key_Left && current_ > 0)
        choose(current_ - 1);
    else if (event->key() == Qt::Key_Right && current_ + 1 < titles_.size())
        choose(current_ + 1);
    else
        QWidget::keyPressEvent(event);
}

// ----- StepperButtons --------------------------------------------------------------

StepperButtons::StepperButtons(QWidget* parent)
    : QWidget(parent), down_(new SecondaryButton(QStringLiteral("−"))),
      up_(new SecondaryButton(QStringLiteral("+"))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    down_->setObjectName(QStringLiteral("stepDown"));
    up_->setObjectName(QStringLiteral("stepUp"));
    down_->setAccessibleName(localized("Decrement"));
    up_->setAccessibleName(localized("Increment"));
    for (QPushButton* b : {down_, up_}) {
        b->setFixedWidth(36);
        // Holding a button down repeats its clicked signal, so stepped is emitted once per repeat
        // and a listener must cope with a quick series of steps.
        b->setAutoRepeat(true);
        layout->addWidget(b);
    }
    // Only the direction is sent. The buttons know neither value nor range; SettingsForm::stepper
    // does the clamping and disables a button at its end of the range.
    connect(down_, &QPushButton::clicked, this, [this] { emit stepped(-1); });
    connect(up_, &QPushButton::clicked, this, [this] { emit stepped(1); });
}

// ----- SettingsForm ----------------------------------------------------------------

SettingsForm::SettingsForm(Settings& settings, QWidget* parent)
    : QScrollArea(parent), settings_(settings), body_(new QWidget),
      column_(new QVBoxLayout(body_)) {
    setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, and with no horizontal scroll bar long texts have to
    // wrap instead of running off sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_->setContentsMargins(20, 16, 20, 20);
    column_->setSpacing(18);
    setWidget(body_);
    // This has to come after setWidget, which turns the body's background filling on.
    body_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    connect(&settings_, &Settings::changed, this, &SettingsForm::refresh);
}

// A binder must not call bind, since that would append to the vector being walked here.
void SettingsForm::refresh() {
    const Prefs& prefs = settings_.prefs();
    for (const auto& binder : binders_)
        binder(prefs);
}

void SettingsForm::bind(std::function<void(const Prefs&)> show) {
    // The control is filled before the function is moved into the list; after the move, show could
    // no longer be called. Binders are not removed and hold bare pointers to their widgets, so a
    // bound widget must live as long as the form.
    show(settings_.prefs());
    binders_.push_back(std::move(show));
}

// Scans the whole list, so the stops need not be sorted. For 40, 44, 48 and a value of 45 the
// result is index 1. An empty list also gives 0, which is then no valid index.
int SettingsForm::nearestStop(const QList<double>& stops, double value) {
    int best = 0;
    for (int i = 1; i < stops.size(); ++i)
        if (std::abs(stops[i] - value) < std::abs(stops[best] - value))
            best = i;
    return best;
}

QList<double> SettingsForm::stops(double low, double high, double step) {
    QList<double> out;
    // Each stop is computed from low rather than by repeated adding, so rounding errors do not
    // build up, and the small tolerance keeps a last stop that lands a hair above high. From 40 to
    // 110 in steps of 4 the loop ends at 108, as 112 is too far, and 110 is appended below. The
    // step must be greater than zero, or the loop would not reach its end.
    for (int i = 0; low + step * i <= high + 1e-9; ++i)
        out.append(low + step * i);
    if (out.isEmpty() || out.last() < high - 1e-9)
        out.append(high);
    return out;
}

FormSection* SettingsForm::section(const QString& header) {
    auto* s = new FormSection(header);
    column_->addWidget(s);
    return s;
}

void SettingsForm::finish() {
    // The stretch takes up the spare height. A section added after it would sit below the gap, at
    // the bottom of the form.
    column_->addStretch(1);
}

QLabel* SettingsForm::caption(FormSection* section, const QString& text) {
    auto* label = new QLabel(text);
    // Plain text keeps angle brackets in a text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("caption"));
    label->setFont(Appearance::captionFont(label->font()));
    Appearance::setTextColour(*label, Appearance::secondaryText(palette()));
    section->addRow(label);
    return label;
}

QLabel* SettingsForm::notice(FormSection* section, const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("notice"));
    Appearance::setTextColour(*label, Appearance::secondaryText(palette()));
    section->addRow(label);
    return label;
}

QWidget* SettingsForm::labelled(FormSection* section, const QString& label, QWidget* control) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (!label.isEmpty()) {
        auto* text = new QLabel(label);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // With a buddy set, an ampersand in the label marks a shortcut key that moves the focus to
        // the control.
        text->setBuddy(control);
        layout->addWidget(text, 1);
        layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        layout->addWidget(control, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addStretch(1);
    }
    section->addRow(row);
    return row;
}

QWidget* SettingsForm::fullRow(FormSection* section, QWidget* content) {
    section->addRow(content);
    return content;
}

QWidget* SettingsForm::buttonRow(FormSection* section, const QList<QAbstractButton*>& buttons) {
    auto* row = new QWidget;
    // Buttons that do not fit beside each other go on in a second line.
    auto* layout = new FlowLayout(row);
    for (QAbstractButton* b : buttons)
        layout->addWidget(b);
    section->addRow(row);
    return row;
}

QPushButton* SettingsForm::button(const QString& text, const QString& objectName) {
    auto* b = new SecondaryButton(text);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    // Inside a dialog a push button is auto-default unless told otherwise, and Return could then
    // press it.
    b->setAutoDefault(false);
    return b;
}

ToggleSwitch* SettingsForm::toggleSwitch(FormSection* section, const QString& text, bool on) {
    auto* sw = new ToggleSwitch;
    sw->setAccessibleName(text);
    {
        const QSignalBlocker block(sw);
        sw->setChecked(on);
    }
    labelled(section, text, sw);
    return sw;
}

ToggleSwitch* SettingsForm::toggle(FormSection* section, const QString& text,
                                   std::function<bool()> get, std::function<void(bool)> set) {
    // This row has no binder: it reads get when made and after its own changes, not when the
    // settings change.
    auto* sw = toggleSwitch(section, text, get());
    // The switch shows what `get` says after the write, not what was asked:
    // a refused change leaves it where it was.
    connect(sw, &QAbstractButton::toggled, this, [sw, get, set](bool on) {
        set(on);
        // If set refuses to turn the switch on, get still says false and the switch goes back.
        // Without the blocker that would emit toggled(false) and call set a second time.
        const QSignalBlocker block(sw);
        sw->setChecked(get());
    });
    return sw;
}

ToggleSwitch* SettingsForm::toggle(FormSection* section, const QString& text, bool Prefs::*key) {
    // A settings key takes every value: the switch writes it straight away,
    // and the refresh after the change shows what the settings hold.
    auto* sw = toggleSwitch(section, text, settings_.prefs().*key);
    connect(sw, &QAbstractButton::toggled, this, [this, key](bool on) { write(key, on); });
    bind([sw, key](const Prefs& prefs) {
        const QSignalBlocker block(sw);
        sw->setChecked(prefs.*key);
    });
    return sw;
}

StepperButtons* SettingsForm::stepper(FormSection* section, const QString& englishTemplate,
                                      int Prefs::*key, int low, int high) {
    auto* buttons = new StepperButtons;
    // The single space matters: labelled makes a QLabel only for a non-empty text, and the binder
    // below needs that label to write the value into.
    auto* row = labelled(section, QStringLiteral(" "), buttons);
    auto* text = row->findChild<QLabel*>();
    // The value shown is held inside the range; a stored value outside it
    // stays stored until the user steps.
    connect(buttons, &StepperButtons::stepped, this, [this, key, low, high](int delta) {
        // Stepping starts from the value shown. With a range of 3 to 12 and 15 stored, 12 is
        // shown; a step down writes 11, while a step up gives 12 again and writes nothing.
        const int shown = clampStep(settings_.prefs().*key, low, high);
        const int next = clampStep(shown + delta, low, high);
        if (next != settings_.prefs().*key && next != shown)
            write(key, next);
    });
    bind([text, buttons, key, low, high, englishTemplate](const Prefs& prefs) {
        const int shown = clampStep(prefs.*key, low, high);
        text->setText(Localized::format(englishTemplate, {QString::number(shown)}));
        buttons->down()->setEnabled(shown > low);
        buttons->up()->setEnabled(shown < high);
    });
    return buttons;
}

QSlider* SettingsForm::stepSlider(FormSection* section, const QString& label, double Prefs::*key,
                                  const QList<double>& stops) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setFixedWidth(220);
    // The slider's positions are indexes into stops, not values: 19 stops give a range of 0 to 18.
    slider->setRange(0, int(stops.size()) - 1);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setAccessibleName(label);
    connect(slider, &QSlider::valueChanged, this, [this, slider, key, stops](int index) {
        if (index < 0 || index >= stops.size() || settings_.prefs().*key == stops[index])
            return;
        // The handle is down only during a drag. Keyboard steps arrive with it up and are written
        // in full at once.
        if (slider->isSliderDown())
            writeSoon(key, stops[index]);
        else
            write(key, stops[index]);
    });
    connect(slider, &QSlider::sliderReleased, this, [this] { settings_.saveNow(); });
    bind([slider, key, stops](const Prefs& prefs) {
        // A stored 45 between the stops 44 and 48 is shown at the index of 44. Without the blocker
        // that move would emit valueChanged and replace the 45 with 44 just by opening the tab.
        const QSignalBlocker block(slider);
        slider->setValue(nearestStop(stops, prefs.*key));
    });
    labelled(section, label, slider);
    return slider;
}

QWidget* SettingsForm::statusRow(FormSection* section, bool ok, const QString& okText,
                                 const QString& notText, const QString& buttonText,
                                 std::function<void()> action) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("statusRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("statusMark"));
    layout->addWidget(mark);
    auto* text = new QLabel;
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("statusText"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    // setStatus finds the two labels by object name among the row's children, so both must already
    // be in the layout, which makes them children of the row.
    setStatus(row, ok, ok ? okText : notText);
    if (!buttonText.isEmpty()) {
        auto* b = button(buttonText, QStringLiteral("statusButton"));
        // Calling an empty std::function throws, so without an action the button is left
        // unconnected.
        if (action)
            connect(b, &QPushButton::clicked, this, [action] { action(); });
        layout->addWidget(b);
    }
    section->addRow(row);
    return row;
}

// The row must not be null, but either label may be absent and is then skipped.
void SettingsForm::setStatus(QWidget* statusRow, bool ok, const QString& text) {
    if (auto* label = statusRow->findChild<QLabel*>(QStringLiteral("statusText")))
        label->setText(text);
    if (auto* mark = statusRow->findChild<QLabel*>(QStringLiteral("statusMark"))) {
        const QColor colour = ok ? Appearance::successText(statusRow->palette())
                                 : Appearance::warningText(statusRow->palette());
        mark->setPixmap(Symbols::icon(ok ? QStringLiteral("checkmark.circle.fill")
                                         : QStringLiteral("exclamationmark.circle"),
                                      colour, 18, 16)
                            .pixmap(18, 18));
        // Keeps the state readable from the label itself, as the pixmap does not tell it.
        mark->setProperty("ok", ok);
    }
}

ShortcutRecorder* SettingsForm::recorderRow(FormSection* section, const QString& label,
                                            std::function<std::optional<Shortcut>()> get,
                                            std::function<void(const std::optional<Shortcut>&)> set,
                                            const QString& placeholder) {
    auto* recorder = new ShortcutRecorder(std::move(get), std::move(set), placeholder);
    recorder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    labelled(section, label, recorder);
    // The recorder gets its value through get and not from the record passed in, so it is asked to
    // refresh on every settings change, whichever key changed.
    bind([recorder](const Prefs&) { recorder->refresh(); });
    return recorder;
}

void SettingsForm::showWhen(QWidget* widget, std::function<bool(const Prefs&)> when) {
    // Hiding the whole row takes the label along with the control. The row is looked up once,
    // here, so the widget must already have been added to its section; otherwise only the widget
    // itself is shown and hidden.
    QWidget* row = rowOf(widget);
    if (!row)
        row = widget;
    bind([row, when](const Prefs& prefs) { row->setVisible(when(prefs)); });
}

} // namespace velmora
