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

TEST(WindowMemoryTest, PreparingMakesTheStoreAtOnceAndTheWholePreparationByItsFinish) {
    // A window made but not shown: its store is of its size at once.
    Painted made;
    made.resize(320, 200);
    made.winId();
    {
        WindowMemory::Preparing preparing(&made);
        ASSERT_NE(made.backingStore(), nullptr);
        EXPECT_EQ(made.backingStore()->size(), QSize(320, 200));
        preparing.finish();
        preparing.finish(); // once is all
    }
    made.show();
    ASSERT_TRUE(test::waitUntil([&] { return made.paints > 0; }));
    const auto* store = dynamic_cast<const QImage*>(made.backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->pixelColor(10, 10), QColor(200, 40, 10));

    // A window with no store yet when the preparing begins, shown before it
    // finishes: the finish prepares it whole. One gone by then is let be.
    Painted later;
    later.resize(160, 100);
    WindowMemory::Preparing preparing(&later);
    later.show();
    preparing.finish();
    ASSERT_NE(later.backingStore(), nullptr);
    EXPECT_EQ(later.backingStore()->size(), QSize(160, 100));
    auto* gone = new Painted;
    WindowMemory::Preparing forGone(gone);
    delete gone;
    forGone.finish();
}

} // namespace
} // namespace velmora
