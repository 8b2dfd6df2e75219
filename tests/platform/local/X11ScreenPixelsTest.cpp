// The screen read through X's shared memory, on a real X11 display (Xvfb).

#include "platform/local/X11ScreenPixels.h"

#include "support/X11Fixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace velmora;
using namespace velmora::test;

TEST(X11ScreenPixelsTest, BandsHoldWhatTheScreenShowsRowByRow) {
    VELMORA_START_X11(x);
    // A desktop whose every pixel differs from its neighbours.
    Display* display = XOpenDisplay(x->name().constData());
    ASSERT_TRUE(display);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int w = DisplayWidth(display, screen);
    const Pixmap pattern = XCreatePixmap(display, root, 150, 120, 24);
    const GC gc = XCreateGC(display, pattern, 0, nullptr);
    for (int y = 0; y < 120; ++y)
        for (int i = 0; i < 150; ++i) {
            XSetForeground(display, gc,
                           (unsigned long)((i * 37 + y * 11) << 16 | (i * 7) << 8 | y));
            XDrawPoint(display, pattern, gc, i, y);
        }
    XSetWindowBackgroundPixmap(display, root, pattern);
    XClearWindow(display, root);
    XSync(display, False);

    const auto pixels = X11ScreenPixels::open(x->name());
    ASSERT_TRUE(pixels);
    // An area that starts off the origin, in bands that do not divide it.
    const QRect area(13, 17, 101, 50);
    QImage read(area.size(), QImage::Format_RGB32);
    int row = 0;
    int bands = 0;
    ASSERT_TRUE(pixels->read(area, 7, [&](const uchar* bits, qsizetype bytesPerLine, int rows) {
        ++bands;
        for (int r = 0; r < rows; ++r, ++row)
            for (int i = 0; i < area.width(); ++i)
                read.setPixel(i, row,
                              reinterpret_cast<const quint32*>(bits + r * bytesPerLine)[i] |
                                  0xFF000000u);
    }));
    EXPECT_EQ(row, area.height());
    EXPECT_EQ(bands, 8); // 7 × 7 rows and the last one
    XImage* expected = XGetImage(display, root, area.x(), area.y(), unsigned(area.width()),
                                 unsigned(area.height()), AllPlanes, ZPixmap);
    ASSERT_TRUE(expected);
    int wrong = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int i = 0; i < area.width(); ++i)
            wrong += (read.pixel(i, y) & 0xFFFFFF) != (XGetPixel(expected, i, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    XDestroyImage(expected);

    // A second reading reuses the segment; an area past the screen's edge
    // is refused before anything is asked.
    int again = 0;
    EXPECT_TRUE(pixels->read(QRect(0, 0, 40, 3), 64,
                             [&](const uchar*, qsizetype, int rows) { again += rows; }));
    EXPECT_EQ(again, 3);
    bool called = false;
    EXPECT_FALSE(pixels->read(QRect(w - 10, 0, 20, 5), 64,
                              [&](const uchar*, qsizetype, int) { called = true; }));
    EXPECT_FALSE(called);
    XFreeGC(display, gc);
    XFreePixmap(display, pattern);
    XCloseDisplay(display);
}
