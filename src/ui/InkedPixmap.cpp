#include "ui/InkedPixmap.h"

#include "ui/PaintBands.h"
#include "ui/WideLanes.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

namespace {

/// Where a filtered draw of a picture lands: each device pixel (x, y)
/// samples the picture at ((x + 0.5 - originX) / scaleX - 0.5, likewise
/// for y), between the four picture pixels around that point, as Qt's
/// raster engine samples a scaled smooth picture.
struct Placement {
    double scaleX;
    double scaleY;
    double originX;
    double originY;
};

/// One device column or line of a filtered draw: the picture column or line
/// it starts at and the weight (out of 256) of the next one.
struct Tap {
    int near;
    int weight;
};

/// The taps of the device pixels from `first` on, `count` of them, for a
/// picture `size` pixels across; out of the picture the nearest edge pixel
/// is read, as Qt's engine does.
void taps(std::vector<Tap>& out, int first, int count, double scale, double origin, int size) {
    out.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        const double at = (first + k + 0.5 - origin) / scale - 0.5;
        const double floor = std::floor(at);
        Tap tap{int(floor), int((at - floor) * 256)};
        if (tap.near < 0) {
            tap = {0, 0};
        } else if (tap.near >= size - 1) {
            tap = {size - 1, 0};
        }
        out[size_t(k)] = tap;
    }
}

/// The channels of `a` and `b` mixed, `weight` of 256 parts of `b`.
inline quint32 mixed(quint32 a, quint32 b, quint32 weight) {
    const quint32 rb = ((a & 0x00FF00FFu) * (256 - weight) + (b & 0x00FF00FFu) * weight) >> 8;
    const quint32 ag =
        (((a >> 8) & 0x00FF00FFu) * (256 - weight) + ((b >> 8) & 0x00FF00FFu) * weight) >> 8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

#if defined(VELMORA_WIDE_LANES)
/// `mixLines` eight pixels a step; returns how many it mixed (a multiple
/// of eight), the caller mixes the rest.
VELMORA_WIDE_FUNCTION int mixLinesWide(const quint32* upper, const quint32* lower, int weight,
                                       int count, quint32* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set1_epi16(short(256 - weight));
    const __m256i take = _mm256_set1_epi16(short(weight));
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + k));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + k));
        const __m256i low =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), keep),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), take));
        const __m256i high =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), keep),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), take));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + k),
            _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8)));
    }
    return k;
}
#endif

/// `count` pixels of two picture lines mixed, `weight` of 256 parts of
/// `lower`.
void mixLines(const quint32* upper, const quint32* lower, int weight, int count, quint32* out) {
    int k = 0;
#if defined(VELMORA_WIDE_LANES)
    if (WideLanes::available())
        k = mixLinesWide(upper, lower, weight, count, out);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(short(256 - weight));
    const __m128i take = _mm_set1_epi16(short(weight));
    for (; k + 4 <= count; k += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k));
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take));
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8)));
    }
#endif
    for (; k < count; ++k)
        out[k] = mixed(upper[k], lower[k], quint32(weight));
}

#if defined(__SSE2__)
/// A tap's weights in 16-bit lanes: the first pixel's four channels weigh
/// 256 - weight, the next pixel's weight.
struct Weights {
    __m128i lanes;
};
inline Weights weightsOf(const Tap& tap) {
    const short keep = short(256 - tap.weight);
    const short take = short(tap.weight);
    return {_mm_set_epi16(take, take, take, take, keep, keep, keep, keep)};
}
#else
struct Weights {};
inline Weights weightsOf(const Tap&) {
    return {};
}
#endif

#if defined(VELMORA_WIDE_LANES)
/// `mixAcross` four device pixels a step; returns how many it made (a
/// multiple of four), the caller makes the rest.
VELMORA_WIDE_FUNCTION int mixAcrossWide(const quint32* line, const Tap* across,
                                        const Weights* weights, int count, quint32* out) {
    const auto pairAt = [&](int k) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + across[k].near));
    };
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        // Device pixels k and k + 1 in one 256-bit step, k + 2 and k + 3 in
        // another: each pixel's pair of picture pixels weighed in 16-bit
        // lanes, the weights of consecutive taps lying side by side.
        const __m256i first =
            _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pairAt(k), pairAt(k + 1))),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + k)));
        const __m256i second = _mm256_mullo_epi16(
            _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pairAt(k + 2), pairAt(k + 3))),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + k + 2)));
        // The pairs' halves added: pixels k and k + 2 in the low lane, k + 1
        // and k + 3 in the high one; put in order, then packed.
        const __m256i sums =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(first, second),
                                               _mm256_unpackhi_epi64(first, second)),
                              8);
        const __m256i ordered = _mm256_permute4x64_epi64(sums, 0xD8);
        const __m256i packed = _mm256_packus_epi16(ordered, ordered);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    }
    return k;
}
#endif

/// The device pixels of one line: each mixes the two pixels of `line` its
/// tap names (`line` holds one pixel past the last a tap starts at), with
/// the tap's `weights`.
void mixAcross(const quint32* line, const Tap* across, [[maybe_unused]] const Weights* weights,
               int count, quint32* out) {
    int k = 0;
#if defined(VELMORA_WIDE_LANES)
    if (WideLanes::available())
        k = mixAcrossWide(line, across, weights, count, out);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; k + 2 <= count; k += 2) {
        // Each pair of picture pixels in 16-bit lanes, weighed, and the
        // pair's halves added: one device pixel each.
        const __m128i first = _mm_mullo_epi16(
            _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + across[k].near)), zero),
            weights[k].lanes);
        const __m128i second = _mm_mullo_epi16(
            _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + across[k + 1].near)), zero),
            weights[k + 1].lanes);
        const __m128i sum =
            _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k),
                         _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero));
    }
#endif
    for (; k < count; ++k)
        out[k] = mixed(line[across[k].near], line[across[k].near + 1], quint32(across[k].weight));
}

/// The lines a filtered draw works in, kept between draws on the thread
/// that paints (the grid's pictures are drawn dozens of times a frame).
struct Scratch {
    std::vector<Tap> across;
    std::vector<Weights> weights;
    std::vector<Tap> down;
    std::vector<quint32> line;
    std::vector<quint32> pixels;
};

/// Draws `part` of `image` (a premultiplied picture clear around `part`)
/// filtered at `place`, as Qt's engine draws the whole picture scaled and
/// smooth: the device pixels are worked out here, a line of the picture
/// mixed once per device line and then across, and handed to the engine
/// unscaled, which blends them on its fast path. This filter reads a
/// picture pixel's neighbour without gathering it lane by lane, which on
/// some processors costs more than all the rest of a frame's tiles.
void drawFiltered(QPainter& painter, const QImage& image, const QRect& part,
                  const Placement& place) {
    const int width = image.width();
    const int height = image.height();
    // The device pixels whose samples reach the part (a tap's pixel or the
    // next in it), within the painter's clip. Around the part the picture
    // is clear, so no other pixel changes.
    const auto span = [](double origin, double scale, int first, int last) {
        return std::make_pair(int(std::floor(origin + scale * (first - 0.5) - 0.5)),
                              int(std::ceil(origin + scale * (last + 1.5) - 0.5)) + 1);
    };
    const auto [left, right] = span(place.originX, place.scaleX, part.left(), part.right());
    const auto [top, bottom] = span(place.originY, place.scaleY, part.top(), part.bottom());
    QRect device(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (painter.hasClipping())
        device &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    if (const QPaintEngine* engine = painter.paintEngine();
        engine && !engine->systemClip().isEmpty())
        device &= engine->systemClip().boundingRect();
    if (device.isEmpty())
        return;

    static thread_local Scratch scratch;
    taps(scratch.across, device.left(), device.width(), place.scaleX, place.originX, width);
    taps(scratch.down, device.top(), device.height(), place.scaleY, place.originY, height);
    // The picture's columns the taps read, mixed down once per device line.
    int firstColumn = width;
    int lastColumn = 0;
    for (const Tap& tap : scratch.across) {
        firstColumn = std::min(firstColumn, tap.near);
        lastColumn = std::max(lastColumn, tap.near + 1);
    }
    lastColumn = std::min(lastColumn, width - 1);
    const int columns = lastColumn - firstColumn + 1;
    // One more pixel than the picture's last: its copy, for the tap that
    // starts there.
    scratch.line.resize(size_t(width + 1));
    scratch.pixels.resize(size_t(device.width()) * size_t(device.height()));
    scratch.weights.resize(scratch.across.size());
    for (size_t k = 0; k < scratch.across.size(); ++k) {
        scratch.across[k].near -= firstColumn;
        scratch.weights[k] = weightsOf(scratch.across[k]);
    }
    for (int y = 0; y < device.height(); ++y) {
        const Tap& down = scratch.down[size_t(y)];
        const int next = std::min(down.near + 1, height - 1);
        const auto* upper = reinterpret_cast<const quint32*>(image.constScanLine(down.near));
        const auto* lower = reinterpret_cast<const quint32*>(image.constScanLine(next));
        quint32* line = scratch.line.data();
        mixLines(upper + firstColumn, lower + firstColumn, down.weight, columns, line);
        line[columns] = line[columns - 1];
        mixAcross(line, scratch.across.data(), scratch.weights.data(), device.width(),
                  scratch.pixels.data() + size_t(y) * size_t(device.width()));
    }
    const QImage pixels(reinterpret_cast<const uchar*>(scratch.pixels.data()), device.width(),
                        device.height(), device.width() * 4, QImage::Format_ARGB32_Premultiplied);
    // Unscaled, on whole device pixels.
    const QTransform world = painter.worldTransform();
    const QTransform toDevice = world.inverted() * painter.deviceTransform();
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(device.topLeft(), pixels);
    painter.setWorldTransform(world);
}

} // namespace

InkedPixmap::InkedPixmap(QPixmap pixmap) : pixmap_(std::move(pixmap)) {
    // The pixmap's own pixels, shared: a raster pixmap is an image.
    const QImage image = pixmap_.toImage();
    inked_ = inkedRect(image);
    // Filtered here only with a clear pixel around the ink: at the
    // picture's edge the engine blends a smooth edge of its own (with
    // antialiasing on) that this filter does not copy.
    if (image.format() == QImage::Format_ARGB32_Premultiplied &&
        image.rect().contains(inked_.adjusted(-1, -1, 1, 1)))
        image_ = image;
}

QRect InkedPixmap::inkedRect(const QImage& image) {
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.rect();
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied ||
                                image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = argb.width(), right = -1, top = argb.height(), bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = 0;
        while (first < argb.width() && qAlpha(line[first]) == 0)
            ++first;
        if (first == argb.width())
            continue;
        int last = argb.width() - 1;
        while (qAlpha(line[last]) == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void InkedPixmap::draw(QPainter& painter, QPointF at) const {
    if (inked_.isEmpty())
        return; // all clear: nothing to draw
    const double dpr = pixmap_.devicePixelRatio();
    const QTransform& device = painter.deviceTransform();
    const QTransform::TransformationType type = painter.transform().type();
    if (type > QTransform::TxScale) {
        // Turned or in perspective: the whole picture, as the filter's
        // reach varies across it.
        PaintBands::draw(painter, QRectF(at, pixmap_.deviceIndependentSize()),
                         [&] { painter.drawPixmap(at, pixmap_); });
        return;
    }
    if (type == QTransform::TxScale && filtersItself() && device.type() == QTransform::TxScale &&
        device.m11() > 0 && device.m22() > 0 &&
        painter.testRenderHint(QPainter::SmoothPixmapTransform)) {
        drawFiltered(painter, image_, inked_,
                     {device.m11() / dpr, device.m22() / dpr, device.m11() * at.x() + device.dx(),
                      device.m22() * at.y() + device.dy()});
        return;
    }
    if (type == QTransform::TxScale) {
        // The whole picture, for the same filtering, under a clip of its
        // part. A filtered pixel reads the picture a pixel around where it
        // falls, and a pixel the clip's rounded edge cuts off falls up to a
        // pixel of the frame (1 / scale of the picture's) inside it: with
        // that much clear room around the ink, such a pixel reads only
        // clear ones, and left out it changes nothing.
        const double scale = std::min(std::fabs(device.m11()), std::fabs(device.m22())) / dpr;
        if (scale <= 0)
            return;
        const int reach = int(std::ceil(1 / scale)) + 2;
        const QRect part = inked_.adjusted(-reach, -reach, reach, reach) & pixmap_.rect();
        const QRectF area(at + QPointF(part.topLeft()) / dpr, QSizeF(part.size()) / dpr);
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        PaintBands::draw(painter, area, [&] { painter.drawPixmap(at, pixmap_); });
        painter.restore();
        return;
    }
    // Copied to whole device pixels, unfiltered, under a clip of the inked
    // part with a clear pixel around it, which no rounding of the clip cuts.
    const QPointF d = device.map(at);
    const QPointF to = device.inverted().map(QPointF(std::round(d.x()), std::round(d.y())));
    const QRect room = inked_.adjusted(-1, -1, 1, 1);
    painter.save();
    painter.setClipRect(QRectF(to + QPointF(room.topLeft()) / dpr, QSizeF(room.size()) / dpr),
                        Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(to, pixmap_);
    painter.restore();
}

} // namespace velmora
