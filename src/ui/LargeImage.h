#pragma once

#include <QImage>
#include <QSize>

#include <memory>

namespace velmora::LargeImage {

/// An image of `size` and `format` whose pixels lie in memory of their own,
/// on huge pages where the system hands them out: a screen-sized picture
/// made anew at each showing then costs the system a few page faults
/// rather than thousands (on some virtual machines each of those costs
/// more than filling the page), and its memory goes back to the system as
/// soon as the last copy of the image goes. Smaller pictures, and formats
/// of other than 32 bits a pixel, are plain images.
QImage make(QSize size, QImage::Format format);

/// `make`'s image with every byte of its pixels zero (clear, in the
/// premultiplied formats). Memory of its own comes from the system zero,
/// its pages handed out only where the picture is first written: a large
/// picture drawn into in a few places holds only those pages. A plain
/// image is filled.
QImage makeClear(QSize size, QImage::Format format);

/// Hands the whole pages of `image`'s pixels back to the system while its
/// memory stays where it is: they read as zero (clear) until written again,
/// when the system hands out fresh pages, two megabytes at a time for a
/// picture of `make`. For pictures kept while nothing shows them; every
/// copy of the image sees the change.
void giveBack(const QImage& image);

/// Where the pixels of `make` start from: pictures smaller than this are
/// plain images.
constexpr qsizetype kSmallest = qsizetype(2) << 20;

/// Memory of its own, like `make`'s, shared by several smaller pictures
/// made together (a grab and its blurred copy): one huge page rather than
/// a fault for each page of each picture. The memory goes back to the
/// system when the block and the last copy of every image made on it are
/// gone.
class Block {
public:
    /// Room for `bytes` of pixels (rounded up to whole huge pages).
    explicit Block(qsizetype bytes);
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    /// An image of `size` and `format` on the block; a plain image where
    /// the block has no room left for it or could not be had, or where the
    /// format is of other than 32 bits a pixel. `onBlock`, where given, says
    /// which it is: pixels on the block read zero until written.
    QImage make(QSize size, QImage::Format format, bool* onBlock = nullptr);

    struct Memory;

private:
    std::shared_ptr<Memory> memory_;
    size_t used_ = 0;
};

} // namespace velmora::LargeImage
