/*
 * Shows one clickable dot per launcher page and keeps the row in step with LauncherState. The
 * state's page, column and row signals all lead to refresh(), which rebuilds the dots when the
 * page count differs, and in either case renews their names and repaints them. The row works out
 * pitch and diameter from its width, then gives each dot its click area and circle; a dot asks the
 * state itself whether it is current. A click or an accessibility press goes back to the state
 * through go().
 */
#include "launcher/grid/PageDots.h"

#include "core/base/Localized.h"
#include "launcher/LauncherState.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

/// What assistive technology reads of a dot.
class PageDotAccessible : public QAccessibleWidget {
public:
    explicit PageDotAccessible(PageDot* dot) : QAccessibleWidget(dot, QAccessible::Button) {}
    PageDot* dot() const { return static_cast<PageDot*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return dot()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = dot()->current();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            dot()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* pageDotFactory(const QString& className, QObject* object) {
    // Qt passes the class name from the meta object, namespace included, so the comparison needs
    // the full name. A null result leaves the object to other factories or to Qt's own handling.
    if (className == QLatin1String("velmora::PageDot") && object && object->isWidgetType())
        return new PageDotAccessible(static_cast<PageDot*>(object));
    return nullptr;
}

} // namespace

// ----- PageDot ------------------------------------------------------------------------

PageDot::PageDot(LauncherState& state, int page, QWidget* parent)
    : QAbstractButton(parent), state_(state), page_(page) {
    // The static's initialiser runs once per process, so the factory is registered with the first
    // dot and not again for each one.
    static const bool installed = [] {
        QAccessible::installFactory(pageDotFactory);
        return true;
    }();
    (void)installed;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { state_.go(page_); });
}

bool PageDot::current() const {
    return state_.page() == page_;
}

QRectF PageDot::dotRect() const {
    return {centre_ - diameter_ / 2, (height() - diameter_) / 2, diameter_, diameter_};
}

void PageDot::setCircle(double centre, double diameter) {
    if (centre == centre_ && diameter == diameter_)
        return;
    centre_ = centre;
    diameter_ = diameter;
    update();
}

void PageDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(current() ? QColor(255, 255, 255, 242) : QColor(255, 255, 255, 89));
    p.drawEllipse(dotRect());
}

// ----- PageDots -----------------------------------------------------------------------

PageDots::PageDots(LauncherState& state, QWidget* parent) : QWidget(parent), state_(state) {
    for (auto signal :
         {&LauncherState::pageChanged, &LauncherState::columnsChanged, &LauncherState::rowsChanged})
        connect(&state_, signal, this, &PageDots::refresh);
    refresh();
}

QSize PageDots::sizeHint() const {
    const int n = std::max(int(dots_.size()), 1);
    return {int(std::ceil(n * kDot + (n - 1) * kGap + 2 * kReach)), int(kDot + 2 * kReach)};
}

double PageDots::pitch() const {
    const int n = int(dots_.size());
    const double room = width() - 2 * kReach;
    // A room of 184 holds 12 dots at the full pitch (12 x 7 + 11 x 9 = 183). With 20 dots the
    // pitch becomes 184 / 19.7 = 9.34 and the diameter 0.7 of that, 6.54.
    if (n < 2 || room <= 0 || n * kDot + (n - 1) * kGap <= room)
        return kDot + kGap;
    // The row of n dots, each 0.7 of the pitch, with the 0.3 between them,
    // as wide as the room.
    return room / (n - 0.3);
}

double PageDots::diameter() const {
    // Down to a pitch of 10 the dots stay 7 wide and only the gaps shrink; below that both do.
    return std::min(kDot, 0.7 * pitch());
}

QRectF PageDots::dotRect(int page) const {
    const int n = int(dots_.size());
    const double dot = diameter();
    const double step = pitch();
    const double total = n * dot + (n - 1) * (step - dot);
    const double left = (width() - total) / 2;
    return {left + page * step, (height() - dot) / 2, dot, dot};
}

void PageDots::refresh() {
    const int count = state_.pageCount();
    if (count != dots_.size()) {
        qDeleteAll(dots_);
        dots_.clear();
        for (int i = 0; i < count; ++i) {
            auto* dot = new PageDot(state_, i, this);
            // Qt does not by itself show a child that is added to an already visible parent.
            dot->show();
            dots_.append(dot);
        }
        updateGeometry();
        // updateGeometry() only notifies the layout and may lead to no resize, so the new dots are
        // placed here as well.
        placeDots();
    }
    const QString label = Localized::text(QStringLiteral("Page %1 of %2"));
    for (PageDot* dot : std::as_const(dots_)) {
        dot->setAccessibleName(label.arg(dot->page() + 1).arg(count));
        dot->update();
    }
}

void PageDots::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDots();
}

void PageDots::placeDots() {
    // Each dot takes the part of the row nearer to it than to its
    // neighbours; the first and last reach 8 beyond their circles.
    const int n = int(dots_.size());
    const double gap = pitch() - diameter();
    for (int i = 0; i < n; ++i) {
        const QRectF dot = dotRect(i);
        const double left = i == 0 ? dot.left() - kReach : dot.left() - gap / 2;
        const double right = i == n - 1 ? dot.right() + kReach : dot.right() + gap / 2;
        // Both edges are rounded down, so neighbours share an edge without gap or overlap: with
        // three dots in a widget 55 wide, the first spans 0 to 19, the second 19 to 35 and the
        // third 35 to 55.
        const int x0 = int(std::floor(left));
        const int x1 = int(std::floor(right));
        const int y0 = int(std::floor((height() - kDot) / 2 - kReach));
        dots_[i]->setGeometry(x0, y0, x1 - x0, int(kDot + 2 * kReach));
        // The circle keeps its unrounded centre, taken from the rounded left edge: 27.5 - 19 = 8.5
        // for the second of those dots.
        dots_[i]->setCircle(dot.center().x() - x0, dot.width());
    }
}

} // namespace velmora
