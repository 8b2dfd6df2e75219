#include "ui/Toast.h"

#include "core/base/EscapedText.h"
#include "platform/OverlayWindows.h"
#include "platform/Platform.h"
#include "ui/Brand.h"
#include "ui/ScreenUtil.h"
#include "ui/SelfTest.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace velmora {
namespace {

constexpr int kSymbolPixels = 15;
constexpr int kSpacing = 8;
constexpr int kPadH = 16;
constexpr int kPadV = 10;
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
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QPointer<ToastView>& panel() {
    static QPointer<ToastView> p;
    return p;
}

QPointer<QTimer>& hideWork() {
    static QPointer<QTimer> t;
    return t;
}

} // namespace

ToastView::ToastView(QString text, QString symbol, bool dark)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      text_(std::move(text)), symbol_(std::move(symbol)), dark_(dark) {
    wraps_ = QFontMetricsF(textFont()).horizontalAdvance(text_) > kWrapWidth;
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without a compositing manager a translucent window shows black where
    // it is clear: the toast is then an opaque shape cut out by a mask.
    const std::shared_ptr<OverlayWindows> overlays = Platform::find<OverlayWindows>();
    opaque_ = overlays && !overlays->compositing();
    setAttribute(Qt::WA_TranslucentBackground, !opaque_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text_);
    resize(sizeHint());
    if (opaque_)
        setMask(QRegion(shapePath().toFillPolygon().toPolygon()));
}

QPainterPath ToastView::shapePath() const {
    const QRectF shape = shapeRect();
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
        QPainterPath blur;
        blur.addRoundedRect(shape.adjusted(-i / 2.0, -i / 2.0 + 4, i / 2.0, i / 2.0 + 4),
                            radius + i / 2.0, radius + i / 2.0);
        p.fillPath(blur, QColor(0, 0, 0, int(255 * 0.18 / (kOuter / 2))));
    }
    const int alpha = opaque_ ? 255 : 225;
    p.fillPath(path, dark_ ? QColor(40, 40, 44, alpha) : QColor(248, 248, 250, alpha));
    p.setPen(QPen(QColor(255, 255, 255, int(255 * 0.12)), 1.0));
    p.drawPath(path);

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
    const double y = v.top() + v.height() - size.height() - 24.0; // bottom-left origin
    const QRectF frame =
        ScreenUtil::flipped(QRectF(x, y, size.width(), size.height()), firstScreenHeight);
    return frame.topLeft();
}

void show(const QString& text, const QString& symbol, double seconds) {
    if (SelfTest::headless) {
        // The text carries app and file names: escaped, it stays one line.
        std::fputs(
            ("[toast] " + Text::escapedControls(text) + QLatin1Char('\n')).toUtf8().constData(),
            stdout);
        std::fflush(stdout);
        return;
    }
    if (hideWork())
        delete hideWork().data();
    if (panel()) {
        panel()->hide();
        panel()->deleteLater();
    }

    auto* view = new ToastView(text, symbol, Brand::isDarkAppearance());
    const QSizeF size = view->sizeHint();
    QPointF target(0, 0);
    if (const auto screen = ScreenUtil::screenWithMouse()) {
        const auto all = Platform::get<Screens>().screens();
        target = placement(size, screen->visibleFrame, all.first().frame.height());
    }
    view->setWindowOpacity(0.0);
    view->move((target - QPointF(0, 14)).toPoint());
    view->show();

    auto* group = new QParallelAnimationGroup(view);
    auto* fade = new QPropertyAnimation(view, "windowOpacity", group);
    fade->setDuration(320);
    fade->setEndValue(1.0);
    fade->setEasingCurve(Motion::springy());
    auto* slide = new QPropertyAnimation(view, "pos", group);
    slide->setDuration(320);
    slide->setEndValue(target.toPoint());
    slide->setEasingCurve(Motion::springy());
    group->start(QAbstractAnimation::DeleteWhenStopped);
    panel() = view;

    // The fade-out belongs to this panel only; a newer toast deletes the timer.
    auto* timer = new QTimer(view);
    timer->setSingleShot(true);
    timer->setInterval(int(seconds * 1000.0));
    QPointer<ToastView> self(view);
    QObject::connect(timer, &QTimer::timeout, view, [self] {
        if (!self)
            return;
        auto* out = new QPropertyAnimation(self.data(), "windowOpacity", self.data());
        out->setDuration(300);
        out->setEndValue(0.0);
        QObject::connect(out, &QPropertyAnimation::finished, self.data(), [self] {
            if (self)
                self->hide();
        });
        out->start(QAbstractAnimation::DeleteWhenStopped);
    });
    timer->start();
    hideWork() = timer;
}

ToastView* currentPanel() {
    return panel().data();
}

QTimer* pendingFadeOut() {
    return hideWork().data();
}

} // namespace Toast
} // namespace velmora
