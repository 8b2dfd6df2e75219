#pragma once

#include "ui/Animator.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

namespace velmora {

/// The look of the primary button in each of its states.
namespace BrandButtonStyle {

struct Look {
    double scale;       ///< about the centre
    double brightness;  ///< added to every colour component
    double shadowAlpha; ///< of the shadow colour
    double shadowRadius;
    double opacity;

    bool operator==(const Look&) const = default;
};

/// 0.98 and −0.06 brightness while pressed; +0.04 and a deeper shadow
/// (45 %, radius 10 instead of 28 %, 6) while hovered; 55 % opacity when
/// disabled, which changes nothing else.
Look look(bool pressed, bool hovered, bool enabled);

/// Top and bottom of the capsule's gradient, and the shadow colour.
QColor top();
QColor bottom();
QColor shadow();

/// Spring of the pressed state: response 0.25 s, damping 0.8.
inline constexpr Spring kPressSpring{0.25, 0.8};
/// Ease-out of the hover state, in seconds.
inline constexpr double kHoverSeconds = 0.15;

} // namespace BrandButtonStyle

/// The primary button: a white headline label on a blue gradient capsule
/// with a thin light inner border and a soft shadow, brightening under the
/// pointer and shrinking slightly while pressed. Only the capsule takes
/// clicks.
class BrandButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BrandButton(const QString& text, QWidget* parent = nullptr);

    /// Room for the shadow on every side of the capsule, inside the widget:
    /// a layout that places the capsule itself takes it off its margins.
    static constexpr int kShadowRoom = 14;

    QSize sizeHint() const override;
    /// The height of the capsule alone, without the room for its shadow:
    /// a secondary button beside it takes the same (`SecondaryButton::matchHeight`).
    int capsuleHeight() const;
    /// A symbol drawn before the text; none by default.
    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }
    bool hovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF capsule() const;
    /// The font of the label: the headline size in the semibold weight.
    QFont labelFont() const;
    /// The blurred shadow at this size, alpha and radius; blurred again only
    /// when one of them changed since the last paint.
    const QImage& shadowImage(double alpha, double radius) const;

    static constexpr int kSymbolGap = 6;

    QString symbol_;
    bool hovered_ = false;
    Animator press_;
    Animator hover_;
    struct Shadow {
        QSize size;
        double alpha = -1;
        double radius = -1;
        QImage image;
    };
    mutable Shadow shadow_;
};

} // namespace velmora
