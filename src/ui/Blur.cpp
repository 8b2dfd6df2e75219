#include "ui/Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::Blur {
namespace {

/// One box pass of half-width `r` along rows (horizontal) or columns. The
/// pixels are reached through one pointer and the line stride: asking the
/// image for each line on every pixel costs more than the blur itself.
void boxPass(QImage& image, int r, bool horizontal) {
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(quint32));
    // Pixel i of line l sits `step` apart from pixel i + 1.
    const qsizetype step = horizontal ? 1 : stride;
    const qsizetype lineStep = horizontal ? stride : 1;
    std::vector<quint32> line(static_cast<size_t>(length));
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        quint32* first = bits + l * lineStep;
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = first[i * step];
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](quint32 p, int sign) {
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((p >> (8 * c)) & 0xFF);
        };
        const auto clampAt = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        for (int i = -r; i <= r; ++i)
            add(clampAt(i), 1);
        for (int i = 0; i < length; ++i) {
            quint32 p = 0;
            for (int c = 0; c < 4; ++c)
                p |= quint32(sum[c] / window) << (8 * c);
            first[i * step] = p;
            add(clampAt(i + r + 1), 1);
            add(clampAt(i - r), -1);
        }
    }
}

} // namespace

QImage blurred(const QImage& source, double radius) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int r = std::max(0, int(std::lround(radius / 2.0)));
    if (r == 0 || image.isNull())
        return image;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, r, true);
        boxPass(image, r, false);
    }
    return image;
}

QImage blurredLarge(const QImage& source, double radius, int factor) {
    if (source.isNull())
        return {};
    factor = std::max(1, factor);
    const QSize small(std::max(1, source.width() / factor), std::max(1, source.height() / factor));
    const QImage shrunk = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return blurred(shrunk, radius / factor)
        .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace velmora::Blur
