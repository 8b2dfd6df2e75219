#include "ui/WindowMemory.h"

#include "support/Wait.h"

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace velmora {
namespace {

class Painted : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 40, 10));
        ++paints;
    }

public:
    int paints = 0;
};

TEST(WindowMemoryTest, MakesTheStoreOfTheWindowsSizeAndChangesNoPixel) {
    // Not shown yet: no window to prepare, nothing happens.
    Painted window;
    window.resize(320, 200);
    WindowMemory::prepare(&window);
    WindowMemory::prepare(nullptr);

    window.show();
    WindowMemory::prepare(&window);
    ASSERT_NE(window.backingStore(), nullptr);
    EXPECT_EQ(window.backingStore()->size(), QSize(320, 200));

    // Once painted, preparing again keeps what the store holds.
    ASSERT_TRUE(test::waitUntil([&] { return window.paints > 0; }));
    const auto* store = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    const QImage before = store->copy();
    WindowMemory::prepare(&window);
    EXPECT_EQ(*store, before);
    EXPECT_EQ(store->pixelColor(10, 10), QColor(200, 40, 10));
}

} // namespace
} // namespace velmora
