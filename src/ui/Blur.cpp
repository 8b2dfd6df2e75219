#include "ui/Blur.h"

#include "ui/WideLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/// The four channels of a pixel, widened to 32 bits each: one vector
/// operation works on all of them (the compiler's vector types, which
/// become the processor's vector instructions where it has them).
using Channels = quint32 __attribute__((vector_size(16)));
using Bytes4 = quint8 __attribute__((vector_size(4)));

inline Channels channels(quint32 p) {
    Bytes4 bytes;
    std::memcpy(&bytes, &p, sizeof p);
    return __builtin_convertvector(bytes, Channels);
}

inline quint32 pixel(Channels c) {
    const Bytes4 bytes = __builtin_convertvector(c, Bytes4);
    quint32 p;
    std::memcpy(&p, &bytes, sizeof p);
    return p;
}

/// floor(sum / window) == (sum * multiplier) >> 24 for every sum up to
/// 255 × window, windows up to 256 wide: the error of the multiplier times
/// the largest sum stays below 2^24 / window, and the product below 2^32.
constexpr int kDivisionShift = 24;

/// `boxPass` for windows of fewer than 257 pixels, the same result: rows
/// through a padded copy of each, columns a whole row at a time (a running
/// sum per column), which walks memory in order.
void boxPassLanes(QImage& image, int r) {
    const int w = image.width();
    const int h = image.height();
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(quint32));
    const quint32 window = quint32(2 * r + 1);
    const quint32 multiplier = ((quint32(1) << kDivisionShift) + window - 1) / window;
    const int pad = r + 1;

    std::vector<quint32> line(static_cast<size_t>(w + 2 * pad));
    for (int y = 0; y < h; ++y) {
        quint32* row = bits + y * stride;
        quint32* padded = line.data() + pad;
        std::copy(row, row + w, padded);
        std::fill(line.begin(), line.begin() + pad, padded[0]);
        std::fill(line.end() - pad, line.end(), padded[w - 1]);
        Channels sum = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i)
            sum += channels(padded[i]);
        for (int x = 0; x < w; ++x) {
            row[x] = pixel((sum * multiplier) >> kDivisionShift);
            sum += channels(padded[x + r + 1]) - channels(padded[x - r]);
        }
    }

    // Columns: each row's running sums come from the rows as they were, and
    // a row is overwritten once its sums are taken. The last r + 1 rows as
    // they were are kept in a ring (the rows below are still untouched),
    // rather than a copy of the whole picture: less memory to fill.
    const int kept = std::min(r + 1, h);
    std::vector<quint32> ring(static_cast<size_t>(kept) * size_t(w));
    const auto original = [&](int y, int current) -> const quint32* {
        y = std::clamp(y, 0, h - 1);
        return y > current ? bits + y * stride : ring.data() + qsizetype(y % kept) * w;
    };
    std::vector<Channels> sums(static_cast<size_t>(w), Channels{0, 0, 0, 0});
    for (int y = -r; y <= r; ++y) {
        const quint32* in = original(y, -1);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += channels(in[x]);
    }
    for (int y = 0; y < h; ++y) {
        quint32* row = bits + y * stride;
        std::copy(row, row + w, ring.begin() + qsizetype(y % kept) * w);
        const quint32* in = original(y + r + 1, y);
        const quint32* out = original(y - r, y);
        for (int x = 0; x < w; ++x) {
            Channels& sum = sums[size_t(x)];
            row[x] = pixel((sum * multiplier) >> kDivisionShift);
            sum += channels(in[x]) - channels(out[x]);
        }
    }
}

#if defined(__SSE2__)
/// The multiplier m with floor(s / window) == (s × m) >> 16 for every sum
/// s of a window of bytes, where one exists (windows narrower than 16);
/// 0 otherwise. With s = q × window + t and m × window = 2^16 + e, the
/// product is q + (t + s × e / 2^16) / window, whose floor is q while
/// s × e stays below 2^16.
quint32 shortMultiplier(quint32 window) {
    const quint32 m = ((quint32(1) << 16) + window - 1) / window;
    const quint32 error = m * window - (quint32(1) << 16);
    return m < (quint32(1) << 16) && 255 * window * error < (quint32(1) << 16) ? m : 0;
}

/// Two pixels' channels in the 16-bit lanes of one register: `a` in the
/// low four, `b` in the high four.
inline __m128i pair(quint32 a, quint32 b) {
    return _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b))),
        _mm_setzero_si128());
}

/// `boxPassLanes` for windows with a `shortMultiplier` `m`, the same
/// result: sums in 16-bit lanes, two rows at a time across, two columns at
/// a time down.
void boxPassShort(QImage& image, int r, quint32 m) {
    const int w = image.width();
    const int h = image.height();
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(quint32));
    const __m128i multiplier = _mm_set1_epi16(short(m));
    const __m128i zero = _mm_setzero_si128();
    const int pad = r + 1;

    std::vector<quint32> upperLine(static_cast<size_t>(w + 2 * pad));
    std::vector<quint32> lowerLine(upperLine.size());
    const auto padded = [&](std::vector<quint32>& line, const quint32* row) {
        quint32* inside = line.data() + pad;
        std::copy(row, row + w, inside);
        std::fill(line.begin(), line.begin() + pad, inside[0]);
        std::fill(line.end() - pad, line.end(), inside[w - 1]);
        return inside;
    };
    for (int y = 0; y < h; y += 2) {
        quint32* upperRow = bits + y * stride;
        // A last odd row is summed twice over and written once.
        quint32* lowerRow = y + 1 < h ? upperRow + stride : nullptr;
        const quint32* upper = padded(upperLine, upperRow);
        const quint32* lower = lowerRow ? padded(lowerLine, lowerRow) : upper;
        __m128i sum = zero;
        for (int i = -r; i <= r; ++i)
            sum = _mm_add_epi16(sum, pair(upper[i], lower[i]));
        for (int x = 0; x < w; ++x) {
            const __m128i out = _mm_packus_epi16(_mm_mulhi_epu16(sum, multiplier), zero);
            upperRow[x] = quint32(_mm_cvtsi128_si32(out));
            if (lowerRow)
                lowerRow[x] = quint32(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
            sum = _mm_sub_epi16(_mm_add_epi16(sum, pair(upper[x + r + 1], lower[x + r + 1])),
                                pair(upper[x - r], lower[x - r]));
        }
    }

    // Columns, as `boxPassLanes` walks them: the rows as they were kept in
    // a ring, a running sum per column.
    const int kept = std::min(r + 1, h);
    std::vector<quint32> ring(static_cast<size_t>(kept) * size_t(w));
    const auto original = [&](int y, int current) -> const quint32* {
        y = std::clamp(y, 0, h - 1);
        return y > current ? bits + y * stride : ring.data() + qsizetype(y % kept) * w;
    };
    // One more column of sums than the picture's, read and never written.
    std::vector<quint64> sums(static_cast<size_t>(w) + 1, 0);
    for (int y = -r; y <= r; ++y) {
        const quint32* in = original(y, -1);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += lanes(in[x]);
    }
    const auto divided16 = [m](quint64 sum) {
        quint32 p = 0;
        for (int c = 0; c < 4; ++c)
            p |= quint32((((sum >> (16 * c)) & 0xFFFF) * m) >> 16) << (8 * c);
        return p;
    };
    for (int y = 0; y < h; ++y) {
        quint32* row = bits + y * stride;
        std::copy(row, row + w, ring.begin() + qsizetype(y % kept) * w);
        const quint32* in = original(y + r + 1, y);
        const quint32* out = original(y - r, y);
        int x = 0;
        for (; x + 2 <= w; x += 2) {
            auto* at = reinterpret_cast<__m128i*>(sums.data() + x);
            const __m128i sum = _mm_loadu_si128(at);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x),
                             _mm_packus_epi16(_mm_mulhi_epu16(sum, multiplier), zero));
            const __m128i added =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x)), zero);
            const __m128i taken =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + x)), zero);
            _mm_storeu_si128(at, _mm_sub_epi16(_mm_add_epi16(sum, added), taken));
        }
        for (; x < w; ++x) {
            quint64& sum = sums[size_t(x)];
            row[x] = divided16(sum);
            sum = sum + lanes(in[x]) - lanes(out[x]);
        }
    }
}
#endif

} // namespace

QImage blurred(QImage source, double radius, QImage into) {
    QImage image = std::move(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull() && into.size() == image.size() &&
        into.format() == QImage::Format_ARGB32_Premultiplied) {
        // The pixels are blurred where they are: copied over once here
        // rather than on the first change of a shared image.
        const qsizetype bytes = qsizetype(image.width()) * 4;
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(into.scanLine(y), image.constScanLine(y), size_t(bytes));
        image = std::move(into);
    }
    const int r = std::max(0, int(std::lround(radius / 2.0)));
    if (r == 0 || image.isNull())
        return image;
#if defined(__SSE2__)
    if (const quint32 m = shortMultiplier(quint32(2 * r + 1))) {
        for (int pass = 0; pass < 3; ++pass)
            boxPassShort(image, r, m);
        return image;
    }
#endif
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
    const int f = std::clamp(factor, 1, kMaxFactor);
    return enlarged(blurred(shrunk(source, f), radius / f), source.size(), f);
}

// ----- Shrinking ----------------------------------------------------------------------

namespace {

/// The blue and red bytes of a pixel (or, shifted by 8, the green and alpha
/// bytes) in two 16-bit lanes.
constexpr quint32 kByteLanes = 0x00FF00FF;

/// Adds the pixels of each whole `F`-wide box of `line` to the lanes of its
/// column.
template <int F> void addBoxes(const quint32* line, int boxes, quint32* low, quint32* high) {
    for (int k = 0; k < boxes; ++k) {
        const quint32* box = line + qsizetype(k) * F;
        quint32 l = 0, h = 0;
        for (int i = 0; i < F; ++i) {
            l += box[i] & kByteLanes;
            h += (box[i] >> 8) & kByteLanes;
        }
        low[k] += l;
        high[k] += h;
    }
}

void addBoxes(const quint32* line, int boxes, int f, quint32* low, quint32* high) {
    switch (f) {
    case 2:
        return addBoxes<2>(line, boxes, low, high);
    case 4:
        return addBoxes<4>(line, boxes, low, high);
    case 8:
        return addBoxes<8>(line, boxes, low, high);
    default:
        break;
    }
    for (int k = 0; k < boxes; ++k) {
        const quint32* box = line + qsizetype(k) * f;
        for (int i = 0; i < f; ++i) {
            low[k] += box[i] & kByteLanes;
            high[k] += (box[i] >> 8) & kByteLanes;
        }
    }
}

/// floor(v / n) == (v * inverse(n)) >> 32 for every v below 256 * n (n below
/// 2^16): the error of the inverse stays below 2^-16 of a step.
quint64 inverse(quint64 n) {
    return ((quint64(1) << 32) + n - 1) / n;
}

} // namespace

QSize Shrinker::shrunkSize(QSize size, int factor) {
    const int f = std::clamp(factor, 1, kMaxFactor);
    return {(std::max(size.width(), 0) + f - 1) / f, (std::max(size.height(), 0) + f - 1) / f};
}

Shrinker::Shrinker(QSize size, int factor, bool opaque, QImage into)
    : size_(size), factor_(std::clamp(factor, 1, kMaxFactor)), opaque_(opaque),
      result_(into.size() == shrunkSize(size, factor) &&
                      into.format() == QImage::Format_ARGB32_Premultiplied
                  ? std::move(into)
                  : QImage(shrunkSize(size, factor), QImage::Format_ARGB32_Premultiplied)),
      low_(size_t(std::max(result_.width(), 0)), 0), high_(low_.size(), 0) {}

void Shrinker::add(const uchar* bits, qsizetype bytesPerLine, int rows) {
    if (result_.isNull())
        return;
    const int w = size_.width();
    const int boxes = w / factor_;
    const int rest = w - boxes * factor_;
    for (int r = 0; r < rows && row_ < size_.height(); ++r) {
        const auto* line = reinterpret_cast<const quint32*>(bits + r * bytesPerLine);
        addBoxes(line, boxes, factor_, low_.data(), high_.data());
        for (int i = 0; i < rest; ++i) {
            const quint32 p = line[boxes * factor_ + i];
            low_[size_t(boxes)] += p & kByteLanes;
            high_[size_t(boxes)] += (p >> 8) & kByteLanes;
        }
        ++row_;
        if (++rowsInBox_ == factor_ || row_ == size_.height())
            finishRow();
    }
}

void Shrinker::finishRow() {
    auto* out = reinterpret_cast<quint32*>(result_.scanLine((row_ - 1) / factor_));
    const int w = size_.width();
    const int columns = result_.width();
    const quint32 whole = quint32(factor_ * rowsInBox_);
    const quint32 last = quint32((w - (columns - 1) * factor_) * rowsInBox_);
    const quint64 wholeInverse = inverse(whole);
    const quint64 lastInverse = inverse(last);
    for (int k = 0; k < columns; ++k) {
        const bool isLast = k == columns - 1;
        const quint32 n = isLast ? last : whole;
        const quint64 inv = isLast ? lastInverse : wholeInverse;
        const quint32 half = n / 2;
        const auto mean = [&](quint32 lanes, int lane) {
            return quint32((quint64(((lanes >> (16 * lane)) & 0xFFFF) + half) * inv) >> 32);
        };
        const quint32 l = low_[size_t(k)];
        const quint32 h = high_[size_t(k)];
        const quint32 alpha = opaque_ ? 255 : mean(h, 1);
        out[k] = mean(l, 0) | (mean(h, 0) << 8) | (mean(l, 1) << 16) | (alpha << 24);
    }
    std::fill(low_.begin(), low_.end(), 0);
    std::fill(high_.begin(), high_.end(), 0);
    rowsInBox_ = 0;
}

QImage shrunk(const QImage& image, int factor) {
    if (image.isNull())
        return {};
    const bool opaque = image.format() == QImage::Format_RGB32;
    const QImage source = opaque || image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Shrinker shrinker(source.size(), factor, opaque);
    shrinker.add(source.constBits(), source.bytesPerLine(), source.height());
    return shrinker.result();
}

// ----- Enlarging ----------------------------------------------------------------------

namespace {

/// Where a pixel of the enlarged picture takes its colour from, along one
/// axis: `weight` parts of `far` and the rest of the whole (2 × factor
/// parts) of `near`.
struct Tap {
    int near;
    int far;
    quint64 weight;
};

/// The taps of the `length` pixels from `start` on.
std::vector<Tap> taps(int start, int length, int sourceLength, int f) {
    const int whole = 2 * f;
    std::vector<Tap> out(size_t(std::max(length, 0)));
    for (int n = 0; n < length; ++n) {
        // The centre of pixel i lies at (2i + 1 - f) / 2f in the small
        // picture's pixel coordinates.
        const int i = start + n;
        const int at = 2 * i + 1 - f;
        const int left = at >= 0 ? at / whole : -((-at + whole - 1) / whole);
        out[size_t(n)] = {std::clamp(left, 0, sourceLength - 1),
                          std::clamp(left + 1, 0, sourceLength - 1), quint64(at - left * whole)};
    }
    return out;
}

#if defined(VELMORA_WIDE_LANES)
/// The vertical mix of `enlargeArea` four small pixels a step: `mixed[k]`
/// gets `upper` parts of `nearRow[k]` and `lower` of `farRow[k]`, channel
/// by channel in 16-bit lanes. Returns how many it mixed (a multiple of
/// four); the caller mixes the rest.
VELMORA_WIDE_FUNCTION size_t mixedDownWide(const quint32* nearRow, const quint32* farRow,
                                           quint64* mixed, size_t count, short upper, short lower) {
    const __m256i keep = _mm256_set1_epi16(upper);
    const __m256i take = _mm256_set1_epi16(lower);
    size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256i a =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(nearRow + k)));
        const __m256i b =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(farRow + k)));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(mixed + k),
            _mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, take)));
    }
    return k;
}

/// The fourfold groups of `enlargeArea` two at a time: from pixel `x` (the
/// start of group `pair`) on, while two whole groups fit before `x1` and
/// read pairs of small pixels below `pairs`. Each group is the 128-bit
/// step's, in one lane each. Returns the pixel it stopped at.
VELMORA_WIDE_FUNCTION int fourfoldWide(const quint64* mixed, int first, int pair, int pairs, int x,
                                       int x1, quint32* line, short half, int shift) {
    const __m256i keepFirst = _mm256_set_epi16(5, 5, 5, 5, 7, 7, 7, 7, 5, 5, 5, 5, 7, 7, 7, 7);
    const __m256i takeFirst = _mm256_set_epi16(3, 3, 3, 3, 1, 1, 1, 1, 3, 3, 3, 3, 1, 1, 1, 1);
    const __m256i keepLast = _mm256_set_epi16(1, 1, 1, 1, 3, 3, 3, 3, 1, 1, 1, 1, 3, 3, 3, 3);
    const __m256i takeLast = _mm256_set_epi16(7, 7, 7, 7, 5, 5, 5, 5, 7, 7, 7, 7, 5, 5, 5, 5);
    const __m256i halves = _mm256_set1_epi16(half);
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (; x + 8 <= x1 && pair + 1 < pairs; pair += 2, x += 8) {
        // Small pixels pair and pair + 1 for the first group, pair + 1 and
        // pair + 2 for the second, each spread over its lane's two halves.
        const __m128i nears =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + (pair - first)));
        const __m128i fars =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + (pair + 1 - first)));
        const __m256i a = _mm256_permute4x64_epi64(_mm256_castsi128_si256(nears), 0x50);
        const __m256i b = _mm256_permute4x64_epi64(_mm256_castsi128_si256(fars), 0x50);
        const __m256i firstTwo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(a, keepFirst), _mm256_mullo_epi16(b, takeFirst)),
            halves);
        const __m256i lastTwo = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(a, keepLast), _mm256_mullo_epi16(b, takeLast)),
            halves);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x),
                            _mm256_packus_epi16(_mm256_srl_epi16(firstTwo, count),
                                                _mm256_srl_epi16(lastTwo, count)));
    }
    return x;
}
#endif

/// The four bytes of the 16-bit lanes of `lanes` (each below 256) as a pixel.
inline quint32 packed(quint64 lanes) {
    lanes &= 0x00FF00FF00FF00FFull;
    lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
    return quint32(lanes | (lanes >> 16));
}

} // namespace

QImage enlarged(const QImage& small, QSize size, int factor) {
    if (small.isNull() || size.isEmpty())
        return {};
    const bool native = small.format() == QImage::Format_RGB32 ||
                        small.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage source =
        native ? small : small.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(size, source.format());
    if (out.isNull())
        return {};
    enlargeInto(source, out.bits(), out.bytesPerLine(), size, factor, 0, size.height());
    return out;
}

void enlargeInto(const QImage& small, uchar* bits, qsizetype bytesPerLine, QSize size, int factor,
                 int from, int to) {
    enlargeArea(small, bits, bytesPerLine, size, factor,
                QRect(0, from, size.width(), std::max(to - from, 0)));
}

void enlargeArea(const QImage& small, uchar* bits, qsizetype bytesPerLine, QSize size, int factor,
                 const QRect& area) {
    const QRect part = area & QRect(QPoint(0, 0), size);
    if (small.isNull() || small.depth() != 32 || part.isEmpty())
        return;
    // Where the part's first pixel goes, as the caller placed `area`'s.
    bits += (part.top() - area.top()) * bytesPerLine + qsizetype(part.left() - area.left()) * 4;
    const int f = std::clamp(factor, 1, kMaxFactor);
    const int x0 = part.left();
    const int x1 = part.right() + 1;
    const std::vector<Tap> across = taps(x0, part.width(), small.width(), f);
    const std::vector<Tap> down = taps(part.top(), part.height(), small.height(), f);
    const quint64 whole = quint64(2 * f);
    // Each lane of a pixel's sum holds at most 255 × whole² + whole² / 2,
    // below 2^16 for factors up to 8.
    const quint64 cells = whole * whole;
    const quint64 half = (cells / 2) * 0x0001000100010001ull;
    const bool power = (cells & (cells - 1)) == 0;
    const int shift = std::countr_zero(cells);
    const quint64 cellsInverse = inverse(cells);
    // The small picture's columns the part reads, mixed down once a line:
    // `mixed[k]` is column `first + k`.
    const int first = across.front().near;
    const int last = across.back().far;
    std::vector<quint64> mixed(size_t(last - first + 1));
    const auto mixedAt = [&](int column) { return mixed[size_t(column - first)]; };
#if defined(__SSE2__)
    // Each tap's weights in four 16-bit lanes, for two pixels at a time:
    // the lanes' sums stay below 2^16 for factors up to 8.
    std::vector<quint64> keep(across.size());
    std::vector<quint64> take(across.size());
    for (size_t i = 0; i < across.size(); ++i) {
        keep[i] = (whole - across[i].weight) * 0x0001000100010001ull;
        take[i] = across[i].weight * 0x0001000100010001ull;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i halves = _mm_set1_epi16(short(cells / 2));
#endif
#if defined(VELMORA_WIDE_LANES)
    const bool wide = WideLanes::available();
#endif
    for (int row = 0; row < part.height(); ++row) {
        const Tap& v = down[size_t(row)];
        const auto* nearRow = reinterpret_cast<const quint32*>(small.constScanLine(v.near)) + first;
        const auto* farRow = reinterpret_cast<const quint32*>(small.constScanLine(v.far)) + first;
        size_t k = 0;
#if defined(VELMORA_WIDE_LANES)
        if (wide)
            k = mixedDownWide(nearRow, farRow, mixed.data(), mixed.size(), short(whole - v.weight),
                              short(v.weight));
#endif
#if defined(__SSE2__)
        const __m128i upper = _mm_set1_epi16(short(whole - v.weight));
        const __m128i lower = _mm_set1_epi16(short(v.weight));
        for (; k + 2 <= mixed.size(); k += 2) {
            const __m128i a = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(nearRow + k)), zero);
            const __m128i b = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(farRow + k)), zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed.data() + k),
                             _mm_add_epi16(_mm_mullo_epi16(a, upper), _mm_mullo_epi16(b, lower)));
        }
#endif
        for (; k < mixed.size(); ++k)
            mixed[k] = (whole - v.weight) * lanes(nearRow[k]) + v.weight * lanes(farRow[k]);
        // Pixel x of the picture goes to line[x].
        auto* line = reinterpret_cast<quint32*>(bits + row * bytesPerLine) - x0;
        const auto tapAt = [&](int x) -> const Tap& { return across[size_t(x - x0)]; };
        if (power) {
            int x = x0;
#if defined(__SSE2__)
            const __m128i count = _mm_cvtsi32_si128(shift);
            if (f == 4) {
                // Pixels 4k + 2 to 4k + 5 all mix small pixels k and k + 1,
                // the second weighing 1, 3, 5 and 7 eighths: one pair read
                // for four pixels. Those before the first such group (the
                // two that read the clamped edge, or the part's start) are
                // made one at a time.
                const int aligned = std::max(x0, 2) + ((2 - std::max(x0, 2)) % 4 + 4) % 4;
                for (; x < std::min(aligned, x1); ++x) {
                    const Tap& t = tapAt(x);
                    line[x] = packed(
                        ((whole - t.weight) * mixedAt(t.near) + t.weight * mixedAt(t.far) + half) >>
                        shift);
                }
                const __m128i keepFirst = _mm_set_epi16(5, 5, 5, 5, 7, 7, 7, 7);
                const __m128i takeFirst = _mm_set_epi16(3, 3, 3, 3, 1, 1, 1, 1);
                const __m128i keepLast = _mm_set_epi16(1, 1, 1, 1, 3, 3, 3, 3);
                const __m128i takeLast = _mm_set_epi16(7, 7, 7, 7, 5, 5, 5, 5);
                const int pairs = small.width() - 1;
#if defined(VELMORA_WIDE_LANES)
                if (wide)
                    x = fourfoldWide(mixed.data(), first, (x - 2) / 4, pairs, x, x1, line,
                                     short(cells / 2), shift);
#endif
                for (int pair = (x - 2) / 4; x + 4 <= x1 && pair < pairs; ++pair, x += 4) {
                    const __m128i nearPixel = _mm_loadl_epi64(
                        reinterpret_cast<const __m128i*>(mixed.data() + (pair - first)));
                    const __m128i farPixel = _mm_loadl_epi64(
                        reinterpret_cast<const __m128i*>(mixed.data() + (pair + 1 - first)));
                    const __m128i a = _mm_unpacklo_epi64(nearPixel, nearPixel);
                    const __m128i b = _mm_unpacklo_epi64(farPixel, farPixel);
                    const __m128i firstTwo = _mm_add_epi16(
                        _mm_add_epi16(_mm_mullo_epi16(a, keepFirst), _mm_mullo_epi16(b, takeFirst)),
                        halves);
                    const __m128i lastTwo = _mm_add_epi16(
                        _mm_add_epi16(_mm_mullo_epi16(a, keepLast), _mm_mullo_epi16(b, takeLast)),
                        halves);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x),
                                     _mm_packus_epi16(_mm_srl_epi16(firstTwo, count),
                                                      _mm_srl_epi16(lastTwo, count)));
                }
            }
            for (; x + 2 <= x1; x += 2) {
                const Tap& t0 = tapAt(x);
                const Tap& t1 = tapAt(x + 1);
                const auto at = [&](int column) {
                    return _mm_loadl_epi64(
                        reinterpret_cast<const __m128i*>(mixed.data() + (column - first)));
                };
                const size_t i = size_t(x - x0);
                const __m128i a = _mm_unpacklo_epi64(at(t0.near), at(t1.near));
                const __m128i b = _mm_unpacklo_epi64(at(t0.far), at(t1.far));
                const __m128i sum = _mm_add_epi16(
                    _mm_add_epi16(
                        _mm_mullo_epi16(
                            a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep.data() + i))),
                        _mm_mullo_epi16(
                            b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(take.data() + i)))),
                    halves);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(line + x),
                                 _mm_packus_epi16(_mm_srl_epi16(sum, count), zero));
            }
#endif
            for (; x < x1; ++x) {
                const Tap& t = tapAt(x);
                const quint64 sum =
                    (whole - t.weight) * mixedAt(t.near) + t.weight * mixedAt(t.far) + half;
                line[x] = packed(sum >> shift);
            }
        } else {
            for (int x = x0; x < x1; ++x) {
                const Tap& t = tapAt(x);
                const quint64 sum =
                    (whole - t.weight) * mixedAt(t.near) + t.weight * mixedAt(t.far) + half;
                line[x] = divided(sum, cellsInverse);
            }
        }
    }
}

} // namespace velmora::Blur
