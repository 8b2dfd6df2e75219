#include "ui/Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::Blur {
namespace {

/// One box pass of half-width `r` along rows (horizontal) or columns. The
/// pixels are reached through one pointer and the line stride: asking the
/// image for each line on every pixel costs more than the blur itself. The
/// edges repeat the line's first and last pixel; each channel's window sum
/// is divided by the window through an exact multiply and shift.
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
    // The line with `r` + 1 copies of its first pixel before it and `r` + 1
    // of its last after it, so that the window never leaves it.
    const int pad = r + 1;
    std::vector<quint32> line(static_cast<size_t>(length + 2 * pad));
    const quint64 window = quint64(2 * r + 1);
    // floor(sum / window) == (sum * inverse) >> 32 for every sum up to
    // 255 * window: the rounding error stays below one part in 2^32 / window².
    // (Windows that wide, past any blur the views ask for, divide.)
    const quint64 inverse = ((quint64(1) << 32) + window - 1) / window;
    const bool exact = window < 4096;
    for (int l = 0; l < lines; ++l) {
        quint32* first = bits + l * lineStep;
        quint32* padded = line.data() + pad;
        for (int i = 0; i < length; ++i)
            padded[i] = first[i * step];
        std::fill(line.begin(), line.begin() + pad, padded[0]);
        std::fill(line.end() - pad, line.end(), padded[length - 1]);
        quint32 sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += (padded[i] >> (8 * c)) & 0xFF;
        for (int i = 0; i < length; ++i) {
            quint32 p = 0;
            for (int c = 0; c < 4; ++c)
                p |= quint32(exact ? (quint64(sum[c]) * inverse) >> 32 : sum[c] / window)
                     << (8 * c);
            first[i * step] = p;
            const quint32 in = padded[i + r + 1];
            const quint32 out = padded[i - r];
            for (int c = 0; c < 4; ++c)
                sum[c] += ((in >> (8 * c)) & 0xFF) - ((out >> (8 * c)) & 0xFF);
        }
    }
}

/// The four 8-bit channels of a pixel in four 16-bit lanes, so that one
/// 64-bit addition sums all of them; lanes never carry into each other
/// while a window holds fewer than 257 pixels.
inline quint64 lanes(quint32 p) {
    return quint64(p & 0xFF) | (quint64((p >> 8) & 0xFF) << 16) |
           (quint64((p >> 16) & 0xFF) << 32) | (quint64(p >> 24) << 48);
}

/// The pixel of each lane's sum divided by the window (exactly, as above).
inline quint32 divided(quint64 sum, quint64 inverse) {
    quint32 p = 0;
    for (int c = 0; c < 4; ++c)
        p |= quint32(((sum >> (16 * c)) & 0xFFFF) * inverse >> 32) << (8 * c);
    return p;
}

/// `boxPass` for windows of fewer than 257 pixels, the same result: rows
/// through a padded copy of each, columns a whole row at a time (a running
/// sum per column), which walks memory in order.
void boxPassLanes(QImage& image, int r) {
    const int w = image.width();
    const int h = image.height();
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(quint32));
    const quint64 window = quint64(2 * r + 1);
    const quint64 inverse = ((quint64(1) << 32) + window - 1) / window;
    const int pad = r + 1;

    std::vector<quint32> line(static_cast<size_t>(w + 2 * pad));
    for (int y = 0; y < h; ++y) {
        quint32* row = bits + y * stride;
        quint32* padded = line.data() + pad;
        std::copy(row, row + w, padded);
        std::fill(line.begin(), line.begin() + pad, padded[0]);
        std::fill(line.end() - pad, line.end(), padded[w - 1]);
        quint64 sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += lanes(padded[i]);
        for (int x = 0; x < w; ++x) {
            row[x] = divided(sum, inverse);
            sum += lanes(padded[x + r + 1]);
            sum -= lanes(padded[x - r]);
        }
    }

    // The rows as they were, read while the image is overwritten row by row.
    std::vector<quint32> source(static_cast<size_t>(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy(bits + y * stride, bits + y * stride + w, source.begin() + qsizetype(y) * w);
    const auto sourceRow = [&](int y) {
        return source.data() + qsizetype(std::clamp(y, 0, h - 1)) * w;
    };
    std::vector<quint64> sums(static_cast<size_t>(w), 0);
    for (int y = -r; y <= r; ++y) {
        const quint32* in = sourceRow(y);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += lanes(in[x]);
    }
    for (int y = 0; y < h; ++y) {
        quint32* row = bits + y * stride;
        const quint32* in = sourceRow(y + r + 1);
        const quint32* out = sourceRow(y - r);
        for (int x = 0; x < w; ++x) {
            quint64& sum = sums[size_t(x)];
            row[x] = divided(sum, inverse);
            sum += lanes(in[x]);
            sum -= lanes(out[x]);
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
        if (2 * r + 1 < 257) {
            boxPassLanes(image, r);
            continue;
        }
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
