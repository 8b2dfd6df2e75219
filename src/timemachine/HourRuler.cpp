/*
 * Draws one day as a row of 24 bars and turns a click on a bar into the date of a snapshot. set()
 * reduces the day's snapshots to one optional date per hour and the selected hour. The cells keep
 * no copy of this: they ask the ruler whether they are active and which colour to paint. A click
 * runs from the cell through tap() to the picked signal. The ruler does not move its own selection
 * then, so the receiver has to call set() again.
 */
#include "timemachine/HourRuler.h"

#include "core/base/Clock.h"
#include "ui/Appearance.h"
#include "ui/Brand.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

constexpr int kLabelPixels = 11;

// Used for both measuring and painting, so that the height a cell reserves fits the label drawn in
// it.
QFont labelFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(kLabelPixels);
    return font;
}

/// An hour with snapshots reads as a button, the others as plain text;
/// both are named by their hour ("9:00").
class CellAccessible : public QAccessibleWidget {
public:
    // The role given here is the one at creation; role() asks the cell again, since a later set()
    // can make an hour active or inactive.
    explicit CellAccessible(HourRulerCell* cell)
        : QAccessibleWidget(cell, cell->active() ? QAccessible::Button : QAccessible::StaticText) {}
    HourRulerCell* cell() const { return static_cast<HourRulerCell*>(widget()); }
    QAccessible::Role role() const override {
        return cell()->active() ? QAccessible::Button : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QString::number(cell()->hour()) + QStringLiteral(":00");
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return cell()->active() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && cell()->active())
            cell()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* cellFactory(const QString& className, QObject* object) {
    // The name has to match the class name in Qt's meta-object, namespace included. Null for other
    // classes leaves them to the other factories.
    if (className == QLatin1String("velmora::HourRulerCell") && object && object->isWidgetType())
        return new CellAccessible(static_cast<HourRulerCell*>(object));
    return nullptr;
}

} // namespace

// ----- HourRulerCell ------------------------------------------------------------------

HourRulerCell::HourRulerCell(HourRuler& ruler, int hour)
    : QAbstractButton(&ruler), ruler_(ruler), hour_(hour) {
    // A static initialiser runs once per process, so the first cell installs the factory and the
    // others find it in place.
    static const bool installed = [] {
        QAccessible::installFactory(cellFactory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { ruler_.tap(hour_); });
}

bool HourRulerCell::active() const {
    return ruler_.first(hour_).has_value();
}

QSize HourRulerCell::sizeHint() const {
    const QFontMetricsF metrics(labelFont(font()));
    return {16, int(std::ceil(HourRuler::kBarHeight + HourRuler::kLabelGap + metrics.height()))};
}

QSize HourRulerCell::minimumSizeHint() const {
    return {4, sizeHint().height()};
}

void HourRulerCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ruler_.barColor(hour_));
    p.drawRoundedRect(QRectF(0, 0, width(), HourRuler::kBarHeight), 3, 3);
    // Every third hour is labelled; the others keep the same height blank.
    if (hour_ % 3 != 0)
        return;
    p.setFont(labelFont(font()));
    p.setPen(Appearance::secondaryText(palette()));
    const double top = HourRuler::kBarHeight + HourRuler::kLabelGap;
    p.drawText(QRectF(-6, top, width() + 12, height() - top),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::number(hour_));
}

// ----- HourRuler ----------------------------------------------------------------------

HourRuler::HourRuler(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCellSpacing);
    for (int hour = 0; hour < 24; ++hour) {
        cells_[size_t(hour)] = new HourRulerCell(*this, hour);
        row->addWidget(cells_[size_t(hour)]);
    }
}

void HourRuler::set(const QList<DeskSnapshot>& snapshots,
                    const std::optional<QDateTime>& selected) {
    const QTimeZone zone = Clock::current().timeZone();
    first_ = {};
    for (const DeskSnapshot& s : snapshots) {
        // A local hour that occurs twice when the clocks go back shares one slot.
        auto& slot = first_[size_t(s.date.toTimeZone(zone).time().hour())];
        // The list comes earliest first, so the first to claim a slot keeps it: 9:15 and 9:45
        // leave 9:15 in slot 9.
        if (!slot)
            slot = s.date;
    }
    selected_ =
        selected ? std::optional<int>(selected->toTimeZone(zone).time().hour()) : std::nullopt;
    // The cells take their state from the ruler, so each needs its cursor set and a repaint after
    // the data changed.
    for (HourRulerCell* cell : cells_) {
        cell->setCursor(cell->active() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        cell->update();
    }
}

QColor HourRuler::barColor(int hour) const {
    // Tested before the snapshots, because the selected hour normally holds one too and would
    // otherwise come out teal.
    if (selected_ == hour)
        return palette().color(QPalette::Active, QPalette::Highlight); // the window's accent
    if (first(hour)) {
        QColor teal = Brand::teal();
        teal.setAlphaF(0.7f);
        return teal;
    }
    QColor pale = palette().color(QPalette::PlaceholderText);
    pale.setAlphaF(0.15f);
    return pale;
}

void HourRuler::tap(int hour) {
    // first() throws for an hour outside 0 to 23, so such values have to stop here.
    if (hour < 0 || hour >= 24)
        return;
    if (const auto date = first(hour))
        emit picked(*date);
}

} // namespace velmora
