#pragma once

#include <QImage>

namespace velmora::Blur {

/// `image` blurred with a radius of about `radius` pixels (three box
/// passes, which come close to a Gaussian), same size, premultiplied ARGB.
QImage blurred(const QImage& image, double radius);

/// A cheaper blur for large pictures: shrunk by `factor` first, blurred,
/// and scaled back to the original size.
QImage blurredLarge(const QImage& image, double radius, int factor = 4);

} // namespace velmora::Blur
