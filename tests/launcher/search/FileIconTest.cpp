// File-result icons are looked up off the main thread: a row paints at once
// with the stand-in symbol and takes the theme's icon when it arrives.

#include "launcher/search/FileIcon.h"
#include "launcher/search/FileRow.h"

#include "platform/Platform.h"
#include "support/FakeIconSource.h"
#include "support/Wait.h"

#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST(FileIconTest, RowsPaintBeforeTheThemeAnswersAndTakeItsIconAfter) {
    auto source = std::make_shared<FakeIconSource>();
    source->side = 64;
    source->themeColours.insert(QStringLiteral("application-pdf"), QColor(Qt::red));
    source->hold = true;
    PlatformScope<IconSource> scope{source};
    FileIcon& icons = FileIcon::shared();
    icons.clear();

    const QString pdf = QStringLiteral("/home/someone/Papers/report.PDF");
    // The lookup is held on its worker: the row is built and painted anyway.
    FileRow row(QUrl::fromLocalFile(pdf));
    row.resize(row.sizeHint().expandedTo(QSize(400, 40)));
    EXPECT_EQ(redPixels(row.grab().toImage()), 0);
    EXPECT_FALSE(icons.holds(pdf, FileRow::kIcon, 1.0));

    source->release();
    ASSERT_TRUE(icons.waitUntilIdle(kWaitMs));
    EXPECT_TRUE(icons.holds(pdf, FileRow::kIcon, 1.0));
    EXPECT_GT(redPixels(row.grab().toImage()), 100) << "the row took the arrived icon";

    // The kind is judged by name: another PDF gets the held icon at once.
    const int lookups = source->lookups;
    EXPECT_GT(
        redPixels(icons.icon(QStringLiteral("/tmp/other.pdf"), FileRow::kIcon, 1.0).toImage()),
        100);
    EXPECT_EQ(source->lookups, lookups);

    // A kind the theme has no icon for keeps the stand-in symbol.
    const QString odd = QStringLiteral("/tmp/notes.zzqq");
    icons.icon(odd, FileRow::kIcon, 1.0);
    ASSERT_TRUE(icons.waitUntilIdle(kWaitMs));
    EXPECT_TRUE(icons.holds(odd, FileRow::kIcon, 1.0));
    EXPECT_EQ(redPixels(icons.icon(odd, FileRow::kIcon, 1.0).toImage()), 0);
    EXPECT_EQ(FileIcon::kindOf(QStringLiteral("/a/Makefile")), QStringLiteral("/Makefile"));
    EXPECT_EQ(FileIcon::kindOf(pdf), QStringLiteral("pdf"));
}
