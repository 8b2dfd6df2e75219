#include "ui/LargeImage.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace velmora {
namespace {

/// Whether any mapping of this process covers `address`.
bool mapped(const void* address) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.split(' ').value(0).split('-');
        if (range.size() == 2 && range[0].toULongLong(nullptr, 16) <= at &&
            at < range[1].toULongLong(nullptr, 16))
            return true;
    }
    return false;
}

TEST(LargeImageTest, IsAWritableImageOfItsSizeAndFormatWhoseMemoryGoesWithTheLastCopy) {
    struct Case {
        QSize size;
        QImage::Format format;
    };
    // A screen, an odd width whose rows are no multiple of any page, the
    // opaque format, and one just past the smallest large picture.
    for (const Case c : {Case{{1920, 1080}, QImage::Format_ARGB32_Premultiplied},
                         Case{{1283, 977}, QImage::Format_ARGB32_Premultiplied},
                         Case{{1920, 1080}, QImage::Format_RGB32},
                         Case{{1024, 513}, QImage::Format_ARGB32_Premultiplied}}) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        QImage image = LargeImage::make(c.size, c.format);
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), qsizetype(c.size.width()) * 4);
        const uchar* bits = image.constBits();
        image.fill(qRgb(10, 20, 30));
        {
            QPainter painter(&image);
            painter.fillRect(QRect(5, 5, 40, 40), QColor(200, 100, 50));
        }
        EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
        EXPECT_EQ(image.pixel(20, 20), qRgb(200, 100, 50));
        const QPoint last(c.size.width() - 1, c.size.height() - 1);
        image.setPixel(last, qRgb(1, 2, 3));
        EXPECT_EQ(image.pixel(last), qRgb(1, 2, 3));

        // A copy shares the pixels and keeps them after the image is gone;
        // a change to either is its own.
        QImage copy = image;
        image = QImage();
        EXPECT_TRUE(mapped(bits));
        EXPECT_EQ(copy.pixel(last), qRgb(1, 2, 3));
        QImage changed = copy;
        changed.setPixel(0, 0, qRgb(9, 9, 9));
        EXPECT_EQ(copy.pixel(0, 0), qRgb(10, 20, 30));
        changed = QImage();
        copy = QImage();
        EXPECT_FALSE(mapped(bits)) << "the memory stayed after the last copy";
    }
}

TEST(LargeImageTest, APixmapTakesItOverAsItIs) {
    QImage image = LargeImage::make({1920, 1080}, QImage::Format_ARGB32_Premultiplied);
    const uchar* bits = image.constBits();
    QPixmap pixmap = QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.fillRect(QRect(0, 0, 10, 10), Qt::red);
    }
    EXPECT_EQ(pixmap.toImage().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(pixmap.toImage().pixel(50, 50), qRgba(0, 0, 0, 0));
    pixmap = QPixmap();
    EXPECT_FALSE(mapped(bits));
}

TEST(LargeImageTest, ABlockHoldsSeveralPicturesUntilItAndTheLastOfThemAreGone) {
    const QSize small(480, 270);
    const qsizetype bytes = qsizetype(small.width()) * 4 * small.height();
    const uchar* first = nullptr;
    QImage kept;
    {
        LargeImage::Block block(2 * bytes + 64);
        QImage a = block.make(small, QImage::Format_ARGB32_Premultiplied);
        QImage b = block.make(small, QImage::Format_RGB32);
        // No room left for a third, nor a block for other formats: plain
        // images of their own.
        const QImage c = block.make(QSize(2048, 1024), QImage::Format_ARGB32_Premultiplied);
        const QImage d = block.make(small, QImage::Format_RGB16);
        ASSERT_EQ(a.size(), small);
        ASSERT_EQ(b.format(), QImage::Format_RGB32);
        first = a.constBits();
        // Apart, each on its own rows, and writable without touching the other.
        EXPECT_GE(b.constBits(), first + bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.constBits()) % 64, 0u);
        a.fill(qRgb(1, 2, 3));
        b.fill(qRgb(4, 5, 6));
        EXPECT_EQ(a.pixel(small.width() - 1, small.height() - 1), qRgb(1, 2, 3));
        EXPECT_EQ(b.pixel(0, 0), qRgb(4, 5, 6));
        EXPECT_EQ(c.size(), QSize(2048, 1024));
        EXPECT_TRUE(c.constBits() < first || c.constBits() >= first + 2 * bytes + 64);
        EXPECT_EQ(d.format(), QImage::Format_RGB16);
        kept = b;
    }
    // The block is gone, one picture still holds its memory.
    EXPECT_TRUE(mapped(first));
    EXPECT_EQ(kept.pixel(1, 1), qRgb(4, 5, 6));
    kept = QImage();
    EXPECT_FALSE(mapped(first)) << "the block's memory stayed after its last picture";
}

/// How many of the pages of `image`'s pixels are in memory.
int residentPages(const QImage& image) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(image.constBits()) & ~(page - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(image.constBits()) + image.sizeInBytes();
    std::vector<unsigned char> pages((to - from + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0)
        return -1;
    return int(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
}

TEST(LargeImageTest, GivenBackItsPagesLeaveMemoryAndItReadsClearInPlaceUntilWrittenAgain) {
    QImage image = LargeImage::make({1920, 1080}, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 255));
    const uchar* bits = image.constBits();
    QImage copy = image; // every copy sees the change
    ASSERT_GT(residentPages(image), 0);

    LargeImage::giveBack(image);
    EXPECT_EQ(residentPages(image), 0);
    EXPECT_EQ(image.constBits(), bits);
    EXPECT_EQ(copy.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(image.pixel(1919, 1079), qRgba(0, 0, 0, 0));
    // Written again in the same place, once it is the only copy.
    copy = QImage();
    image.setPixel(7, 7, qRgba(1, 2, 3, 255));
    EXPECT_EQ(image.constBits(), bits);
    EXPECT_EQ(image.pixel(7, 7), qRgba(1, 2, 3, 255));

    // A null image, and a small one on the heap whose rows share pages with
    // other memory: only its own whole pages go.
    LargeImage::giveBack(QImage());
    QImage small(100, 100, QImage::Format_ARGB32_Premultiplied);
    small.fill(qRgba(5, 6, 7, 255));
    LargeImage::giveBack(small);
    small.setPixel(50, 50, qRgba(8, 9, 10, 255));
    EXPECT_EQ(small.pixel(50, 50), qRgba(8, 9, 10, 255));
}

TEST(LargeImageTest, AClearPictureHoldsOnlyThePagesWrittenToAndReadsZeroElsewhere) {
    // A screen-sized one on memory of its own: no page is had before it is
    // written to, and one line written holds a small part of it.
    QImage large = LargeImage::makeClear({1920, 1080}, QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(large.size(), QSize(1920, 1080));
    EXPECT_EQ(residentPages(large), 0);
    std::fill_n(reinterpret_cast<QRgb*>(large.scanLine(0)), 1920, qRgba(1, 2, 3, 255));
    const long page = sysconf(_SC_PAGESIZE);
    EXPECT_GT(residentPages(large), 0);
    EXPECT_LT(residentPages(large), int(large.sizeInBytes() / page / 2));
    // A plain one (small, or of another depth) is filled: zero all over.
    for (const auto& [size, format] :
         {std::pair{QSize(64, 64), QImage::Format_ARGB32_Premultiplied},
          std::pair{QSize(300, 200), QImage::Format_RGB16}}) {
        const QImage plain = LargeImage::makeClear(size, format);
        ASSERT_EQ(plain.size(), size);
        for (int y = 0; y < plain.height(); ++y) {
            const uchar* line = plain.constScanLine(y);
            ASSERT_TRUE(std::all_of(line, line + plain.bytesPerLine(), [](uchar b) {
                return b == 0;
            })) << y;
        }
    }
    for (const QPoint at : {QPoint(0, 1), QPoint(1919, 1079), QPoint(960, 540)})
        EXPECT_EQ(large.pixel(at), 0u);
}

TEST(LargeImageTest, SmallPicturesAndOtherFormatsArePlainImages) {
    for (const auto& [size, format] :
         {std::pair{QSize(64, 64), QImage::Format_ARGB32_Premultiplied},
          std::pair{QSize(1920, 1080), QImage::Format_RGB16},
          std::pair{QSize(), QImage::Format_RGB32}}) {
        const QImage image = LargeImage::make(size, format);
        if (size.isEmpty()) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), format);
    }
}

} // namespace
} // namespace velmora
