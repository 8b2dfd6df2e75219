#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

namespace velmora {

/// The frosted backdrop behind a panel. On X11 the screen under the panel
/// is grabbed once before the panel shows, blurred once and painted with
/// the material's tint; where nothing can be grabbed (offscreen, Wayland,
/// a failed grab) the panel gets the dim look instead.
class VisualEffect : public QWidget {
    Q_OBJECT
public:
    /// The materials the panels use, from lightest to darkest tint.
    enum class Material { popover, menu, hudWindow, fullScreenUI };

    /// Takes a picture of `area` of the desktop (global coordinates); a null
    /// image when it cannot.
    using Grabber = std::function<QImage(const QRect& area)>;

    explicit VisualEffect(Material material, QWidget* parent = nullptr);

    Material material() const { return material_; }
    void setMaterial(Material material);

    /// Grabs and blurs the desktop under `area` (call before showing).
    /// False when nothing could be grabbed: the dim look is used.
    bool capture(const QRect& area);
    /// Lets the picture go (a screen's worth of pixels) until the next
    /// `capture()`; the dim look stands in meanwhile.
    void release() { blurred_ = QImage(); }
    /// True while the dim look is shown in place of a blurred picture.
    bool dimmed() const { return blurred_.isNull(); }
    /// The blurred picture; null when dimmed.
    const QImage& picture() const { return blurred_; }

    /// Replaces the screen grab (tests).
    void setGrabber(Grabber grabber) { grabber_ = std::move(grabber); }
    /// The grabber of this desktop: the X11 screen, none elsewhere.
    static QImage grabScreen(const QRect& area);

    /// Blur radius, in pixels, of the picture.
    static constexpr double kBlurRadius = 40;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint() const;

    Material material_;
    Grabber grabber_;
    QImage blurred_;
};

} // namespace velmora
