#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

namespace velmora::Blur {

/// `image` blurred with a radius of about `radius` pixels (three box
/// passes, which come close to a Gaussian), same size, premultiplied ARGB.
/// Made in `into` where that is of the same size and premultiplied ARGB
/// (memory of the caller's choice), in an image of its own otherwise. An
/// `image` handed over (moved) and of that format is blurred where it is,
/// rather than copied first.
QImage blurred(QImage image, double radius, QImage into = {});

/// A cheaper blur for large pictures: shrunk by `factor` first (`shrunk`),
/// blurred, and enlarged back to the original size (`enlarged`).
QImage blurredLarge(const QImage& image, double radius, int factor = 4);

/// The largest factor `shrunk` and `enlarged` take; larger ones are taken
/// as this.
constexpr int kMaxFactor = 8;

/// Averages a picture, handed over a band of rows at a time, into one
/// `factor` times smaller each way (rounded up): each pixel is the rounded
/// mean of a factor × factor box; the boxes of the last column and row
/// take the pixels left over. Bands let a large picture pass through a
/// small buffer.
class Shrinker {
public:
    /// For a picture of `size` (not empty). With `opaque` the alpha byte of
    /// the pixels handed over is ignored (an X screen's padding byte) and
    /// every pixel of the result has full alpha. The result is written
    /// into `into` where that is of the shrunk size and premultiplied ARGB
    /// (memory of the caller's choice), into an image of its own otherwise.
    Shrinker(QSize size, int factor, bool opaque, QImage into = {});

    /// The next `rows` rows of the picture, 32-bit premultiplied ARGB (or
    /// RGB32 when opaque) pixels `bytesPerLine` apart; rows past the
    /// picture's height are ignored.
    void add(const uchar* bits, qsizetype bytesPerLine, int rows);
    /// Rows handed over so far.
    int rows() const { return row_; }
    /// The shrunk picture, premultiplied ARGB; complete once every row of
    /// the picture was handed over.
    const QImage& result() const { return result_; }

    /// The size a picture of `size` shrinks to.
    static QSize shrunkSize(QSize size, int factor);

private:
    void finishRow();

    QSize size_;
    int factor_;
    bool opaque_;
    QImage result_;
    int row_ = 0;
    int rowsInBox_ = 0;
    /// Per shrunk column, the sums of the blue and red (low) and green and
    /// alpha (high) bytes, in 16-bit lanes.
    std::vector<quint32> low_, high_;
};

/// `image` shrunk by `factor` (`Shrinker`), premultiplied ARGB.
QImage shrunk(const QImage& image, int factor);

/// `small` enlarged `factor` times to `size` (about `factor` times its
/// size), bilinear: pixel centres line up, the edges repeat the outermost
/// pixels, each pixel rounded once. Keeps `small`'s 32-bit format (a
/// picture of another format is taken as premultiplied ARGB).
QImage enlarged(const QImage& small, QSize size, int factor);
/// `enlarged` of a 32-bit `small`, rows [`from`, `to`) of a picture of
/// `size`, written from `bits` on (where row `from` goes): the bands of one
/// picture can be enlarged at once on threads of their own, and a band can
/// be made on its own.
void enlargeInto(const QImage& small, uchar* bits, qsizetype bytesPerLine, QSize size, int factor,
                 int from, int to);
/// `enlarged` of a 32-bit `small`, the pixels of `area` of a picture of
/// `size` (the part within it), written from `bits` on (where `area`'s top
/// left pixel goes), every pixel as the whole picture has it: the parts a
/// frame repaints can be made where they are shown.
void enlargeArea(const QImage& small, uchar* bits, qsizetype bytesPerLine, QSize size, int factor,
                 const QRect& area);

} // namespace velmora::Blur
