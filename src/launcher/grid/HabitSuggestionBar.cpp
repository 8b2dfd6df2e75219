/*
 * Draws the launcher's offer of one detected habit as a capsule: a symbol, overlapping app icons,
 * a sentence and three buttons. setHabit() stores the habit and derives the sentence, the icon
 * list and the timed button's label from it, so it has to run before the bar has anything to
 * offer. The buttons hand the stored habit to the shared HabitCenter for saving or dismissing;
 * nothing here hides the bar afterwards. Icons come from the shared IconCache, whose ready signal
 * repaints the row when a shown app's icon arrives.
 */
#include "launcher/grid/HabitSuggestionBar.h"

#include "core/base/Localized.h"
#include "launcher/IconCache.h"
#include "smart/HabitCenter.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

namespace {

constexpr double kIconSide = 22;
constexpr double kIconOverlap = 6;
constexpr int kSymbolSide = 18;

// The size is set in pixels, so the text keeps its proportion to the fixed paddings whatever the
// screen's font DPI; a fraction is cut off, 12.7 giving 12.
QFont pointFont(const QFont& base, double size, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(int(size));
    font.setWeight(weight);
    return font;
}

/// The capsule's path inside `rect`.
QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    const double r = rect.height() / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

// ----- HabitBarButton -----------------------------------------------------------------

HabitBarButton::HabitBarButton(const QString& text, const QColor& fill, QWidget* parent)
    : QAbstractButton(parent), fill_(fill) {
    setText(text);
    setFont(pointFont(font(), 12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
}

// Leaves the text, fill and accessible name unset, so the caller has to supply the name. A
// non-empty symbol is what sizeHint() and paintEvent() test to tell the two kinds of button apart.
HabitBarButton::HabitBarButton(const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize HabitBarButton::sizeHint() const {
    if (!symbol_.isEmpty())
        return {int(kIconSide), int(kIconSide)};
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 18)),
            int(std::ceil(metrics.height() + 8))};
}

void HabitBarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (!symbol_.isEmpty()) {
        QColor color(255, 255, 255, 153); // 0.6
        if (isDown())
            color.setAlpha(230);
        Symbols::paint(p, area, symbol_, color, 14);
        return;
    }
    QColor color = fill_;
    if (isDown())
        color = color.darker(112);
    else if (underMouse())
        color = color.lighter(110);
    p.fillPath(capsule(area), color);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ----- The icons and the line ---------------------------------------------------------

/// The first apps' icons, 22 points each, overlapping by 6.
class HabitSuggestionBar::Icons : public QWidget {
public:
    explicit Icons(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(&IconCache::shared(), &IconCache::iconReady, this, [this](const QString& id) {
            if (apps_.contains(id))
                update();
        });
    }
    void setApps(const QStringList& apps) {
        apps_ = apps;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        // An empty list counts as one app and gives a width of 22, where the formula alone would
        // give 6. Four apps give 88 - 18 = 70.
        const auto n = double(std::max<qsizetype>(apps_.size(), 1));
        return {int(std::ceil(n * kIconSide - (n - 1) * kIconOverlap)), int(kIconSide)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double top = (height() - kIconSide) / 2;
        // Each icon starts 16 to the right of the one before and is drawn over its edge, so the
        // last app lies on top. The empty source rectangle stands for the whole pixmap.
        for (qsizetype i = 0; i < apps_.size(); ++i)
            p.drawPixmap(QRectF(double(i) * (kIconSide - kIconOverlap), top, kIconSide, kIconSide),
                         IconCache::shared().icon(apps_[i]), QRectF());
    }

private:
    QStringList apps_;
};

/// One line of 12-point medium text, elided in the middle when short of room.
class HabitSuggestionBar::Line : public QWidget {
public:
    explicit Line(QWidget* parent) : QWidget(parent) {
        setFont(pointFont(font(), 12, QFont::Medium));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void setText(const QString& text) {
        text_ = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        // One pixel beyond the rounded-up width leaves slack, so that at its preferred width the
        // line is not elided over a rounding difference.
        return {int(std::ceil(metrics.horizontalAdvance(text_))) + 1,
                int(std::ceil(metrics.height()))};
    }
    // Lets the layout squeeze the line down to 60 wide; paintEvent() then elides the text to the
    // width it was given, while the accessible name keeps it whole.
    QSize minimumSizeHint() const override { return {60, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::white);
        const QFontMetricsF metrics(font());
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   metrics.elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString text_;
};

// ----- HabitSuggestionBar -------------------------------------------------------------

HabitSuggestionBar::HabitSuggestionBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(10);

    // An empty placeholder that only reserves room in the row. The bar's paintEvent() finds it by
    // its object name and draws the symbol at its geometry, so the name has to match there.
    auto* symbol = new QWidget(this);
    symbol->setFixedSize(kSymbolSide, kSymbolSide);
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol->setObjectName(QStringLiteral("symbol"));
    icons_ = new Icons(this);
    line_ = new Line(this);
    save_ = new HabitBarButton(Localized::text(QStringLiteral("Save as workspace")),
                               Brand::accent(), this);
    // This desktop's form of the shortcut (Ctrl for the design's Command key).
    save_->setToolTip(QStringLiteral("Ctrl+Shift+S"));
    // The null string still picks the text form, since a colour follows it; the label depends on
    // the habit's time and arrives with setHabit().
    timed_ = new HabitBarButton(QString(), QColor(255, 255, 255, 36), this); // 0.14
    close_ = new HabitBarButton(QStringLiteral("xmark"), this);
    close_->setToolTip(Localized::text(QStringLiteral("Not now")));
    close_->setAccessibleName(close_->toolTip());

    row->addWidget(symbol);
    row->addWidget(icons_);
    row->addWidget(line_, 1);
    row->addWidget(save_);
    row->addWidget(timed_);
    row->addWidget(close_);

    // The handlers read habit_ when clicked, so connecting once serves whichever habit was set
    // last. The two saves differ only in the flag, which is true for the button that also offers
    // opening at the habit's time.
    connect(save_, &QAbstractButton::clicked, this,
            [this] { (void)HabitCenter::shared().save(habit_, false); });
    connect(timed_, &QAbstractButton::clicked, this,
            [this] { (void)HabitCenter::shared().save(habit_, true); });
    connect(close_, &QAbstractButton::clicked, this,
            [this] { HabitCenter::shared().dismiss(habit_); });
}

void HabitSuggestionBar::setHabit(const HabitDetector::Habit& habit) {
    // Stored first, because iconApps() below reads habit_ and not the argument.
    habit_ = habit;
    const HabitCenter& center = HabitCenter::shared();
    const QString time = center.timeText(habit);
    text_ = Localized::format(QStringLiteral("You often open %@ around %@"),
                              {center.appsLine(habit), time});
    line_->setText(text_);
    icons_->setApps(iconApps());
    const QString timed = Localized::format(QString::fromUtf8("\u2026and open it at %@"), {time});
    timed_->setText(timed);
    timed_->setAccessibleName(timed);
    timed_->updateGeometry();
    updateGeometry();
}

QStringList HabitSuggestionBar::iconApps() const {
    return habit_.apps.mid(0, kIcons);
}

void HabitSuggestionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A thin light veil in a capsule, with a fine light edge inside it.
    const QRectF area = QRectF(rect());
    p.fillPath(capsule(area), QColor(255, 255, 255, 26));
    p.setPen(QPen(QColor(255, 255, 255, 36), 1));
    p.setBrush(Qt::NoBrush);
    // A pen 1 wide straddles its path, so the half-pixel inset keeps the whole edge within the
    // widget.
    p.drawPath(capsule(area.adjusted(0.5, 0.5, -0.5, -0.5)));
    // The symbol, in the brand teal, where its placeholder sits.
    if (const QWidget* symbol = findChild<QWidget*>(QStringLiteral("symbol")))
        Symbols::paint(p, QRectF(symbol->geometry()), QStringLiteral("sparkles.rectangle.stack"),
                       Brand::teal(), kSymbolSide);
}

} // namespace velmora
