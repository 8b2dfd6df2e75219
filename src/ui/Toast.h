#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainterPath;
class QTimer;

namespace velmora {

/// The capsule a toast shows: a symbol and up to three lines of text.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(QString text, QString symbol, bool dark);

    /// True when the text, in the 13-point medium system font, is wider than
    /// 420 points; the toast then wraps it in a rounded rectangle.
    bool wraps() const { return wraps_; }
    const QString& text() const { return text_; }
    const QString& symbol() const { return symbol_; }
    /// True when no compositor blends translucent windows: the toast is
    /// then opaque and takes its shape from a window mask.
    bool opaque() const { return opaque_; }
    QSize sizeHint() const override;

    /// Width of the text column when the text wraps.
    static constexpr int kWrapWidth = 420;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF shapeRect() const;
    QPainterPath shapePath() const;
    QSizeF textSize() const;

    QString text_;
    QString symbol_;
    bool dark_;
    bool wraps_;
    bool opaque_ = false;
};

/// Short, passive status messages near the top of the screen under the
/// pointer. Only one exists at a time: a new toast replaces the current one
/// at once. A toast never takes focus and lets clicks pass through.
namespace Toast {

/// Shows `text` with `symbol` for `seconds`, then fades it out over 0.3 s:
/// hands it to the installed presenter (ToastPresenter.h), the screen's.
void show(const QString& text, const QString& symbol, double seconds);

/// Top-left position (desktop coordinates, y down) of a toast of `size` on a
/// display whose visible frame is `visibleFrame` (bottom-left coordinates):
/// centred horizontally, its top 24 points below the top of the frame.
QPointF placement(const QSizeF& size, const QRectF& visibleFrame, double firstScreenHeight);

/// The space between a toast and a window it keeps clear of.
inline constexpr int kStackGap = 8;

/// `toast` (desktop coordinates, y down) moved down below each frame of
/// `taken` it meets, so that it stacks under them rather than over them.
QRect clearOf(const QRect& toast, const QList<QRect>& taken);

/// Toasts keep clear of `window` (a top-level window near the top of the
/// screen, such as the voice panel) while it is shown: a toast shown then
/// stacks below it, and the toast shown moves as the window comes and goes.
void keepClearOf(QWidget* window);

/// The panel of the last toast shown (still set after it faded out).
ToastView* currentPanel();
/// The pending fade-out of the current toast, or nullptr.
QTimer* pendingFadeOut();

} // namespace Toast
} // namespace velmora
