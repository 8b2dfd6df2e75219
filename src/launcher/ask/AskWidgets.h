#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace velmora {

/// The text sizes of the Ask panel and its plan card, in points.
namespace AskText {
inline constexpr int callout = 12;
inline constexpr int caption = 11;
inline constexpr int caption2 = 11;
/// The least opacity of white text on the launcher's glass: fainter text
/// falls under 4.5:1 against the dimmed desktop behind it.
inline constexpr double kLeastOpacity = 0.75;
inline constexpr int title2 = 17;
inline constexpr int title3 = 15;
/// The application font at `pixelSize`, in `weight`.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
/// A style sheet colour: white at `opacity`, at least `kLeastOpacity`.
QString white(double opacity);
/// A plain-text label in white at `opacity`.
QLabel* label(const QString& text, int pixelSize, double opacity, QWidget* parent,
              QFont::Weight weight = QFont::Normal);
/// The same, centred and wrapped to `width` points.
QLabel* paragraph(const QString& text, int pixelSize, double opacity, int width, QWidget* parent);
} // namespace AskText

/// A symbol and a text side by side (the symbol before the text), in one
/// colour, plain text only. With `elideWidth` the text stays on one line and
/// is cut with "…" to fit.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, const QString& text, int pixelSize, double opacity,
                QWidget* parent = nullptr, int elideWidth = 0);
    QString text() const;
    QString symbol() const { return symbol_; }

private:
    QString symbol_;
    QLabel* text_;
};

/// A capsule of white at 12 % with a semibold white text: a clickable
/// example request, or (not clickable) the mode badge.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    CapsuleButton(const QString& text, int pixelSize, QMargins insets, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins insets_;
};

/// A small indeterminate progress spinner. It turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }
    const QTimer& timer() const { return timer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};

} // namespace velmora
