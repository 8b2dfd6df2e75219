#pragma once

#include <QImage>
#include <QSize>

namespace velmora::LargeImage {

/// An image of `size` and `format` whose pixels lie in memory of their own,
/// on huge pages where the system hands them out: a screen-sized picture
/// made anew at each showing then costs the system a few page faults
/// rather than thousands (on some virtual machines each of those costs
/// more than filling the page), and its memory goes back to the system as
/// soon as the last copy of the image goes. Smaller pictures, and formats
/// of other than 32 bits a pixel, are plain images.
QImage make(QSize size, QImage::Format format);

/// Where the pixels of `make` start from: pictures smaller than this are
/// plain images.
constexpr qsizetype kSmallest = qsizetype(2) << 20;

} // namespace velmora::LargeImage
