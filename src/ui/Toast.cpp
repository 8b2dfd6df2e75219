/*
 * Shows one short message at a time in a floating capsule that slides in, waits and fades out.
 * `show` hands the message to the shared presenter; the one defined here replaces the current
 * panel, starts its slide and fade, and arms a timer for the fade-out. Panel, timer and slide are
 * kept in guarded pointers that turn null when Qt deletes the object, so other code tests them
 * before use. Windows registered with `keepClearOf` are watched, and whenever one shows, hides,
 * moves or resizes, the toast is sent to a newly computed place.
 */
#include "ui/Toast.h"

#include "platform/OverlayWindows.h"
#include "platform/Platform.h"
#include "platform/ScreenUtil.h"
#include "platform/Screens.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/ToastPresenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <memory>

namespace velmora {
namespace {

constexpr int kSymbolPixels = 15;
constexpr int kSpacing = 8;
constexpr int kPadH = 16;
constexpr int kPadV = 10;
// Clear margin on all four sides of the capsule, which holds the shadow; the window is larger than
// the visible shape by this much.
constexpr int kOuter = 8;
constexpr int kMaxLines = 3;

QFont textFont() {
    QFont f;
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    return f;
}

// Height of `text` wrapped at `width`, cut to three lines.
double wrappedHeight(const QString& text, double width) {
    QTextLayout layout(text, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (int n = 0; n < kMaxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line has no height until it is given its width, so this has to come before the height
        // is read.
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// The panel shown last. It may be hidden already: after its fade-out it stays until the next toast
// deletes it.
QPointer<ToastView>& panel() {
    static QPointer<ToastView> p;
    return p;
}

QPointer<QTimer>& hideWork() {
    static QPointer<QTimer> t;
    return t;
}

/// The toast's slide to its place, while it runs.
QPointer<QPropertyAnimation>& slide() {
    static QPointer<QPropertyAnimation> a;
    return a;
}

/// The windows a toast keeps clear of.
QList<QPointer<QWidget>>& keptClear() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

/// The frames of the kept windows shown now.
QList<QRect> takenFrames() {
    QList<QRect> frames;
    for (const QPointer<QWidget>& window : std::as_const(keptClear()))
        if (window && window->isVisible())
            frames.append(window->geometry());
    // Hidden windows are left out but stay registered, so they count again once shown.
    return frames;
}

/// Where the toast of `size` goes now: its place under the pointer, moved
/// below every kept window shown there.
QPoint target(const QSize& size) {
    QPointF place(0, 0);
    if (const auto screen = ScreenUtil::screenWithMouse()) {
        const auto all = Platform::get<Screens>().screens();
        place = Toast::placement(size, screen->visibleFrame, all.first().frame.height());
    }
    // With no screen found, the search for a clear place starts from the origin.
    return Toast::clearOf(QRect(place.toPoint(), size), takenFrames()).topLeft();
}

/// Moves the current toast to where it goes now, as a kept window comes or
/// goes: the slide under way is aimed anew, else a short one starts.
void replace() {
    ToastView* view = panel().data();
    if (!view || !view->isVisible())
        return;
    const QPoint to = target(view->size());
    if (slide() && slide()->state() == QAbstractAnimation::Running) {
        // Changes the aim without restarting: the slide goes on from where it is and ends at its
        // old time, and the fade beside it is not disturbed.
        slide()->setEndValue(to);
        return;
    }
    // Events that leave the place as it is are common, a window resized elsewhere for instance;
    // they start no animation.
    if (view->pos() == to)
        return;
    // Without a start value the animation begins at the toast's current position.
    auto* move = new QPropertyAnimation(view, "pos", view);
    move->setDuration(200);
    move->setEndValue(to);
    move->setEasingCurve(Motion::springy());
    // Noted so that a further change during this move turns it instead of starting a second one on
    // the same property.
    slide() = move;
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

/// Hears the kept windows show, hide and move.
class KeptWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            // After the event, once the window's frame is its new one.
            QMetaObject::invokeMethod(
                this, [] { replace(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        // The event is only observed and still reaches the window.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ToastView::ToastView(QString text, QString symbol, bool dark)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      text_(std::move(text)), symbol_(std::move(symbol)), dark_(dark) {
    // Decided before the resize below, since the size, the corner radius and the text flags depend
    // on it.
    wraps_ = QFontMetricsF(textFont()).horizontalAdvance(text_) > kWrapWidth;
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without a compositing manager a translucent window shows black where
    // it is clear: the toast is then an opaque shape cut out by a mask.
    const std::shared_ptr<OverlayWindows> overlays = Platform::find<OverlayWindows>();
    // When no overlay service is found, compositing is assumed and the window is translucent.
    opaque_ = overlays && !overlays->compositing();
    setAttribute(Qt::WA_TranslucentBackground, !opaque_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text_);
    resize(sizeHint());
    // Has to follow the resize, because the shape is derived from the window's rectangle.
    if (opaque_)
        setMask(QRegion(shapePath().toFillPolygon().toPolygon()));
}

QPainterPath ToastView::shapePath() const {
    const QRectF shape = shapeRect();
    // A single line gets fully round ends; a wrapped text is taller, and half its height would cut
    // into the corners of its lines.
    const double radius = wraps_ ? 18.0 : shape.height() / 2.0;
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    return path;
}

QSizeF ToastView::textSize() const {
    const QFontMetricsF metrics(textFont());
    if (wraps_)
        return QSizeF(kWrapWidth, wrappedHeight(text_, kWrapWidth));
    return QSizeF(metrics.horizontalAdvance(text_), metrics.height());
}

// A text 100 wide and 16 high gives a width of 8 + 16 + 18 + 8 + 100 + 16 + 8 = 174 and a height
// of 8 + 10 + 18 + 10 + 8 = 54, the symbol being higher than the text.
QSize ToastView::sizeHint() const {
    const QSizeF t = textSize();
    const double symbolSide = kSymbolPixels + 3;
    const double w = kOuter + kPadH + symbolSide + kSpacing + t.width() + kPadH + kOuter;
    const double h = kOuter + kPadV + std::max(symbolSide, t.height()) + kPadV + kOuter;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QRectF ToastView::shapeRect() const {
    return QRectF(rect()).adjusted(kOuter, kOuter, -kOuter, -kOuter);
}

void ToastView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = shapeRect();
    const double radius = wraps_ ? 18.0 : shape.height() / 2.0;
    const QPainterPath path = shapePath();

    // Soft shadow: black at 18 %, offset 4 points down, spread over the
    // margin; nothing blends it without a compositor.
    for (int i = kOuter; i > 0 && !opaque_; i -= 2) {
        // Four layers, for 8, 6, 4 and 2, each at alpha 11, overlap into a shadow that thins
        // outward. The largest grows by 4 and sits 4 lower, so it reaches 8 below the shape, just
        // the margin; a wider spread would be cut off by the window.
        QPainterPath blur;
        blur.addRoundedRect(shape.adjusted(-i / 2.0, -i / 2.0 + 4, i / 2.0, i / 2.0 + 4),
                            radius + i / 2.0, radius + i / 2.0);
        p.fillPath(blur, QColor(0, 0, 0, int(255 * 0.18 / (kOuter / 2))));
    }
    const int alpha = opaque_ ? 255 : 225;
    p.fillPath(path, dark_ ? QColor(40, 40, 44, alpha) : QColor(248, 248, 250, alpha));
    p.setPen(QPen(QColor(255, 255, 255, int(255 * 0.12)), 1.0));
    p.drawPath(path);

    // Symbols with an exclamation mark in their name are drawn as warnings, in orange; the others
    // take the accent.
    const QColor symbolColor = symbol_.contains(QStringLiteral("exclamationmark"))
                                   ? QColor(255, 149, 0)
                                   : (dark_ ? Brand::accentOnDark() : Brand::accent());
    const double symbolSide = kSymbolPixels + 3;
    const QRectF inner = shape.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    Symbols::paint(
        p, QRectF(inner.left(), inner.center().y() - symbolSide / 2, symbolSide, symbolSide),
        symbol_, symbolColor, kSymbolPixels);

    p.setFont(textFont());
    p.setPen(dark_ ? QColor(255, 255, 255) : QColor(20, 20, 24));
    const QSizeF t = textSize();
    const QRectF textRect(inner.left() + symbolSide + kSpacing, inner.center().y() - t.height() / 2,
                          t.width(), t.height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | (wraps_ ? Qt::TextWordWrap : 0), text_);
}

namespace Toast {

QPointF placement(const QSizeF& size, const QRectF& v, double firstScreenHeight) {
    const double x = v.center().x() - size.width() * 0.5;
    // For a visible frame from 40 to 875 and a toast 54 high, y is 797: its upper edge is at 851,
    // 24 below the frame's top.
    const double y = v.top() + v.height() - size.height() - 24.0; // bottom-left origin
    const QRectF frame =
        ScreenUtil::flipped(QRectF(x, y, size.width(), size.height()), firstScreenHeight);
    return frame.topLeft();
}

namespace {

/// The capsule on the screen, the toasts' own presenter.
class ScreenToasts final : public Presenter {
public:
    void show(const QString& text, const QString& symbol, double seconds) override;
};

} // namespace

void show(const QString& text, const QString& symbol, double seconds) {
    Shared<Presenter>::getOrInstall([] {
        return std::make_shared<ScreenToasts>();
    }).show(text, symbol, seconds);
}

void ScreenToasts::show(const QString& text, const QString& symbol, double seconds) {
    // The old timer goes first, so that it cannot start a fade on the panel being replaced.
    if (hideWork())
        delete hideWork().data();
    if (panel()) {
        panel()->hide();
        panel()->deleteLater();
    }

    auto* view = new ToastView(text, symbol, Brand::isDarkAppearance());
    const QPoint to = target(view->sizeHint());
    // Made clear and set 14 above its place before it is shown, so that it does not flash at full
    // strength where it will end up.
    view->setWindowOpacity(0.0);
    view->move(to - QPoint(0, 14));
    view->show();

    auto* group = new QParallelAnimationGroup(view);
    auto* fade = new QPropertyAnimation(view, "windowOpacity", group);
    fade->setDuration(320);
    fade->setEndValue(1.0);
    fade->setEasingCurve(Motion::springy());
    auto* move = new QPropertyAnimation(view, "pos", group);
    move->setDuration(320);
    move->setEndValue(to);
    move->setEasingCurve(Motion::springy());
    group->start(QAbstractAnimation::DeleteWhenStopped);
    panel() = view;
    slide() = move;

    // The fade-out belongs to this panel only; a newer toast deletes the timer.
    auto* timer = new QTimer(view);
    timer->setSingleShot(true);
    // Counted from now, so the 320 ms of the entrance are part of the time given.
    timer->setInterval(int(seconds * 1000.0));
    QPointer<ToastView> self(view);
    QObject::connect(timer, &QTimer::timeout, view, [self] {
        if (!self)
            return;
        auto* out = new QPropertyAnimation(self.data(), "windowOpacity", self.data());
        out->setDuration(300);
        out->setEndValue(0.0);
        QObject::connect(out, &QPropertyAnimation::finished, self.data(), [self] {
            // Hidden, not deleted; the next toast disposes of it.
            if (self)
                self->hide();
        });
        out->start(QAbstractAnimation::DeleteWhenStopped);
    });
    timer->start();
    hideWork() = timer;
}

QRect clearOf(const QRect& toast, const QList<QRect>& taken) {
    // A move can push the toast onto a window earlier in the list, hence the repeated passes. With
    // B at 150 to 249 listed before A at 40 to 139, a toast at 50 passes B, moves below A, and is
    // moved below B in the second pass if it now overlaps it.
    QRect placed = toast;
    // Each move goes further down, so a pass per window is enough.
    for (qsizetype pass = 0; pass <= taken.size(); ++pass) {
        bool moved = false;
        for (const QRect& frame : taken) {
            if (frame.intersects(placed)) {
                // A rectangle's bottom is its last row inside, so the 1 steps out of the frame
                // before the gap is added.
                placed.moveTop(frame.bottom() + 1 + kStackGap);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return placed;
}

void keepClearOf(QWidget* window) {
    // A second registration changes nothing. Registering does not move a toast already shown; the
    // window's next event does.
    if (!window || keptClear().contains(window))
        return;
    // Entries of windows destroyed since are dropped here, which keeps the list from growing.
    keptClear().removeAll(QPointer<QWidget>());
    keptClear().append(window);
    // One watcher serves all windows and belongs to the application object, which therefore has to
    // exist at the first call.
    static KeptWatcher* watcher = new KeptWatcher(QCoreApplication::instance());
    window->installEventFilter(watcher);
}

ToastView* currentPanel() {
    // Null before the first toast; otherwise it may be a panel that has already faded out.
    return panel().data();
}

QTimer* pendingFadeOut() {
    return hideWork().data();
}

} // namespace Toast
} // namespace velmora
