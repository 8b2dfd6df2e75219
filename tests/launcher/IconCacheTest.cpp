#include "launcher/IconCache.h"

#include "core/base/FileIO.h"
#include "core/grid/AppDiscovery.h"
#include "core/host/VelmoraPaths.h"
#include "launcher/LauncherState.h"
#include "launcher/grid/PagedGrid.h"
#include "platform/local/GioDesktopApps.h"
#include "platform/local/LocalBundleReader.h"
#include "platform/local/LocalIconSource.h"
#include "support/FakeIconSource.h"
#include "support/ModelFixture.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

/// A model with apps whose icons come from a fake source, and an emptied
/// cache. The cache outlives each test, so every test starts from clear().
struct IconFixture {
    ModelFixture f;
    std::shared_ptr<FakeIconSource> source = std::make_shared<FakeIconSource>();
    PlatformScope<IconSource> sourceScope{source};

    IconFixture() {
        f.makeModel();
        // A grid of an earlier test may have laid out pages of its own.
        IconCache::shared().setOpeningTiles(IconCache::kOpeningTiles);
        IconCache::shared().clear();
        IconCache::shared().waitUntilIdle(kWaitMs);
    }
    ~IconFixture() {
        IconCache::shared().setBudget(IconCache::kDefaultBudget);
        source->hold = false;
        source->release();
        IconCache::shared().waitUntilIdle(kWaitMs);
    }

    /// Adds apps "com.example.<name>" with a location of the same name.
    void addApps(const QStringList& names, const QColor& colour = Qt::red) {
        QHash<QString, InstalledApp> apps = f.model().apps();
        for (const QString& name : names) {
            const QString id = QStringLiteral("com.example.") + name;
            const QString location = QStringLiteral("/apps/") + name + QStringLiteral(".app");
            apps.insert(id, InstalledApp{id, name, location});
            source->colours.insert(location, colour);
        }
        f.model().setApps(apps);
    }
    static QString id(const QString& name) { return QStringLiteral("com.example.") + name; }
    QString iconsFolder() const {
        return QDir(VelmoraPaths::support()).filePath(QStringLiteral("Icons"));
    }
    /// A picture file of one colour at `path`.
    static void writePicture(const QString& path, const QColor& colour) {
        QDir().mkpath(QFileInfo(path).path());
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    }
};

QColor centre(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(IconCacheTest, MainThreadNeverWaitsAndEachIconIsDecodedOnce) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    t.source->hold = true;
    t.addApps({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QSignalSpy ready(&cache, &IconCache::iconReady);

    cache.warm();
    // Every decode is held on its worker: lookups answer at once with the
    // placeholder and start nothing more.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cache.icon(IconFixture::id(QStringLiteral("a"))).cacheKey(),
                  cache.placeholder().cacheKey());
    cache.warm();
    EXPECT_TRUE(cache.busy());
    EXPECT_FALSE(cache.holds(IconFixture::id(QStringLiteral("a"))));

    t.source->release();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(t.source->lookups.load(), 3);
    EXPECT_EQ(ready.count(), 3);

    const QPixmap first = cache.icon(IconFixture::id(QStringLiteral("a")));
    EXPECT_EQ(cache.icon(IconFixture::id(QStringLiteral("a"))).cacheKey(), first.cacheKey());
    EXPECT_EQ(centre(first), QColor(Qt::red));
    cache.warm();
    EXPECT_FALSE(cache.busy());
    EXPECT_EQ(t.source->lookups.load(), 3);
}

TEST(IconCacheTest, QuittingDropsQueuedDecodesAndWaitsOnlyForRunningOnes) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    t.source->hold = true;
    t.source->side = 64;
    QStringList names;
    for (int i = 0; i < 200; ++i)
        names << QStringLiteral("app%1").arg(i);
    t.addApps(names);
    // Room for every icon, so that a warm-up decodes them all.
    cache.setBudget(qint64(400) * cache.pixelSize() * cache.pixelSize() * 4);
    cache.warm();
    ASSERT_TRUE(waitUntil([&] { return t.source->lookups.load() > 0; }));

    // The held decodes go on once the cancel has dropped the work (it says
    // so with `idle`); every worker stops after the picture it holds.
    const auto letGo = QObject::connect(&cache, &IconCache::idle, [&] {
        t.source->hold = false;
        t.source->release();
    });
    cache.cancelDecoding();
    QObject::disconnect(letGo);
    EXPECT_FALSE(cache.busy());
    EXPECT_LE(t.source->lookups.load(), 4) << "only the decodes under way ran";

    // The cache still works: a later warm-up decodes the rest.
    cache.warm();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_TRUE(cache.holds(IconFixture::id(QStringLiteral("app199"))));
}

TEST(IconCacheTest, KeepsOnlyTheDrawnSizeOfLargeIcons) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    t.source->side = 1024;
    // Enough icons that keeping even one at its full 4 MiB breaks the bound
    // of about 66 kB per icon (20 MB for 300), few enough to decode quickly.
    constexpr int kIcons = 32;
    QStringList names;
    for (int i = 0; i < kIcons; ++i)
        names.append(QStringLiteral("app%1").arg(i));
    t.addApps(names);
    cache.warm();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));

    const int pixels = cache.pixelSize();
    EXPECT_EQ(pixels, IconCache::pixelSizeFor(88, 1.0)); // default tile size, ratio 1 offscreen
    EXPECT_EQ(cache.icon(IconFixture::id(QStringLiteral("app7"))).size(), QSize(pixels, pixels));
    EXPECT_LE(cache.pixelBytes(), kIcons * 66'000LL);
}

TEST(IconCacheTest, StaysWithinItsBudgetFirstPagesFirstAndDecodesDroppedIconsAgain) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    t.source->side = 64;
    QStringList names;
    Board board;
    for (int i = 0; i < 40; ++i) {
        names.append(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0')));
        board.tiles.push_back(Tile::app(IconFixture::id(names.last())));
    }
    t.addApps(names);
    t.f.model().setBoard(board);
    const qint64 each = qint64(cache.pixelSize()) * cache.pixelSize() * 4;
    cache.setBudget(10 * each, 0);
    const auto held = [&] {
        return cache.pixelBytes() - cache.placeholder().width() * cache.placeholder().height() * 4;
    };

    // Warming decodes the first tiles in grid order, and only what fits.
    cache.clear();
    ASSERT_TRUE(cache.waitUntilIdle(10000));
    EXPECT_TRUE(cache.holds(IconFixture::id(QStringLiteral("app00"))));
    EXPECT_TRUE(cache.holds(IconFixture::id(QStringLiteral("app05"))));
    EXPECT_FALSE(cache.holds(IconFixture::id(QStringLiteral("app39"))));
    EXPECT_LE(held(), 10 * each);

    // Pages asked for ahead are decoded; the least recently used go.
    cache.icon(IconFixture::id(QStringLiteral("app01"))); // in use: kept
    QStringList later;
    for (int i = 36; i < 40; ++i)
        later.append(IconFixture::id(names.at(i)));
    cache.prefetch(later);
    ASSERT_TRUE(cache.waitUntilIdle(10000));
    EXPECT_LE(held(), 10 * each);
    EXPECT_TRUE(cache.holds(IconFixture::id(QStringLiteral("app39"))));
    EXPECT_TRUE(cache.holds(IconFixture::id(QStringLiteral("app01"))));
    EXPECT_FALSE(cache.holds(IconFixture::id(QStringLiteral("app00"))));

    // A dropped icon is decoded again when it is asked for.
    QSignalSpy ready(&cache, &IconCache::iconReady);
    EXPECT_EQ(cache.icon(IconFixture::id(QStringLiteral("app00"))).cacheKey(),
              cache.placeholder().cacheKey());
    ASSERT_TRUE(cache.waitUntilIdle(10000));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(centre(cache.icon(IconFixture::id(QStringLiteral("app00")))), QColor(Qt::red));
    EXPECT_LE(held(), 10 * each);
}

TEST(IconCacheTest, WarmingDecodesTheOpeningPagesAndTheGridTheRestAsItsPagesTurn) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    QStringList names;
    Board board;
    for (int i = 0; i < 20; ++i) {
        names.append(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0')));
        if (i < 18)
            board.tiles.push_back(Tile::app(IconFixture::id(names.last())));
    }
    t.addApps(names); // app18 and app19 are installed but not on the grid
    t.f.model().setBoard(board);
    const qint64 each = qint64(cache.pixelSize()) * cache.pixelSize() * 4;
    cache.setBudget(100 * each, 0);
    const auto held = [&](int from, int to) {
        QList<int> out;
        for (int i = from; i < to; ++i)
            if (cache.holds(IconFixture::id(names.at(i))))
                out.append(i);
        return out;
    };
    const auto range = [](int from, int to) {
        QList<int> out;
        for (int i = from; i < to; ++i)
            out.append(i);
        return out;
    };

    // However much room there is, only the first two pages' tiles are
    // decoded, and the apps off the grid only when the grid fits there.
    cache.setOpeningTiles(8);
    cache.clear();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(held(0, 20), range(0, 8));
    cache.setOpeningTiles(18);
    cache.clear();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(held(0, 20), range(0, 20));

    // The paged grid asks for its page and the pages beside it, and says
    // how many tiles its first two pages hold. Pages of 2 x 2 tiles, with
    // room for no more than what is asked for.
    cache.setOpeningTiles(IconCache::kOpeningTiles);
    cache.setBudget(each, 0);
    cache.clear();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    LauncherState state;
    state.setColumns(2);
    state.setRows(2);
    PagedGrid grid(t.f.model(), state);
    state.setPresented(true);
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(cache.openingTiles(), 8);
    EXPECT_EQ(held(0, 20), range(0, 8)); // pages 0 and 1
    state.setPage(2);
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(held(0, 20), range(4, 16)); // pages 1 to 3
}

TEST(IconCacheTest, PagesAskedForAheadStayHoweverSmallTheBudget) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names.append(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0')));
    t.addApps(names);
    const qint64 each = qint64(cache.pixelSize()) * cache.pixelSize() * 4;
    cache.setBudget(2 * each, 0);
    const auto ids = [&](int from, int to) {
        QStringList out;
        for (int i = from; i < to; ++i)
            out.append(IconFixture::id(names.at(i)));
        return out;
    };
    const auto heldAll = [&](const QStringList& wanted) {
        return std::all_of(wanted.cbegin(), wanted.cend(),
                           [&](const QString& id) { return cache.holds(id); });
    };

    // Six pictures asked for ahead outlast a budget of two, while other
    // views ask for ten more pictures.
    const QStringList pages = ids(0, 6);
    cache.prefetch(pages);
    ASSERT_TRUE(cache.waitUntilIdle(10000));
    for (const QString& id : ids(6, 16))
        cache.icon(id);
    ASSERT_TRUE(cache.waitUntilIdle(10000));
    EXPECT_TRUE(heldAll(pages));
    EXPECT_FALSE(heldAll(ids(6, 16)));

    // Once other pages are asked for, the first ones may go.
    const QStringList next = ids(14, 20);
    cache.prefetch(next);
    ASSERT_TRUE(cache.waitUntilIdle(10000));
    EXPECT_TRUE(heldAll(next));
    EXPECT_FALSE(heldAll(pages));
}

TEST(IconCacheTest, KeptSizeFollowsTheLargestTileAndPixelRatio) {
    struct Case {
        double points;
        double ratio;
        int pixels;
    };
    for (const Case c :
         {Case{88, 1, 88}, Case{88, 2, 176}, Case{88, 3, 176}, Case{64.5, 1.5, 97}, Case{0, 1, 1}})
        EXPECT_EQ(IconCache::pixelSizeFor(c.points, c.ratio), c.pixels)
            << c.points << " " << c.ratio;
}

TEST(IconCacheTest, ClearDecodesAgainAndDropsResultsDecodedBefore) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    t.addApps({QStringLiteral("a")});
    t.source->hold = true;
    cache.warm();
    // The first decode is still held when the cache is emptied: its result,
    // red, must not land in the new cache, which decodes blue.
    t.source->colours.insert(QStringLiteral("/apps/a.app"), Qt::blue);
    cache.clear();
    t.source->hold = false;
    t.source->release();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(t.source->lookups.load(), 2);
    EXPECT_EQ(centre(cache.icon(IconFixture::id(QStringLiteral("a")))), QColor(Qt::blue));
}

TEST(IconCacheTest, AChosenIconAndItsResetShowAtOnce) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    t.addApps({QStringLiteral("a")});
    const QString a = IconFixture::id(QStringLiteral("a"));
    cache.warm();
    ASSERT_TRUE(cache.waitUntilIdle(5000));
    ASSERT_EQ(centre(cache.icon(a)), QColor(Qt::red));

    const QString picture = t.f.home.file(QStringLiteral("green.png"));
    IconFixture::writePicture(picture, Qt::green);
    t.f.dialogs->answers = {picture};
    t.f.model().chooseIcon(a);
    ASSERT_TRUE(cache.waitUntilIdle(5000));
    EXPECT_EQ(centre(cache.icon(a)), QColor(Qt::green));

    t.f.model().resetIcon(a);
    ASSERT_TRUE(cache.waitUntilIdle(5000));
    EXPECT_EQ(centre(cache.icon(a)), QColor(Qt::red));
}

TEST(IconCacheTest, UnknownAppsKeepThePlaceholderUntilCleared) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    const QString late = IconFixture::id(QStringLiteral("late"));
    EXPECT_EQ(cache.icon(late).cacheKey(), cache.placeholder().cacheKey());
    EXPECT_TRUE(cache.holds(late));

    t.addApps({QStringLiteral("late")});
    cache.warm();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(cache.icon(late).cacheKey(), cache.placeholder().cacheKey());

    cache.clear();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(centre(cache.icon(late)), QColor(Qt::red));
}

TEST(IconCacheTest, StoredPictureNeedsNoLookup) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    QImage demo(300, 300, QImage::Format_ARGB32);
    demo.fill(Qt::green);
    cache.store(demo, QStringLiteral("com.example.demo"));
    EXPECT_EQ(centre(cache.icon(QStringLiteral("com.example.demo"))), QColor(Qt::green));
    EXPECT_EQ(t.source->lookups.load(), 0);
    EXPECT_FALSE(cache.busy());
}

TEST(IconCacheTest, CustomIconsAreReadOnlyFromRegularFilesInTheIconsFolder) {
    IconFixture t;
    IconCache& cache = IconCache::shared();
    const QString icons = t.iconsFolder();
    QDir().mkpath(icons);

    const QString good = icons + QStringLiteral("/good.png");
    IconFixture::writePicture(good, Qt::green);
    const QString outside = t.f.home.file(QStringLiteral("elsewhere.png"));
    IconFixture::writePicture(outside, Qt::green);
    const QString link = icons + QStringLiteral("/link.png");
    QFile::link(outside, link);
    const QString fifo = icons + QStringLiteral("/pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = icons + QStringLiteral("/huge.png");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(100LL * 1024 * 1024)); // sparse: costs no disk
    }
    const QString folder = icons + QStringLiteral("/folder.png");
    QDir().mkpath(folder);
    const QString escape = icons + QStringLiteral("/../elsewhere.png");

    struct Case {
        const char* name;
        QString path;
        QColor expected;
    };
    const Case cases[] = {
        {"inside Icons", good, Qt::green},
        {"outside Icons", outside, Qt::red},
        {"link leading out", link, Qt::red},
        {"dot-dot leading out", escape, Qt::red},
        {"named pipe", fifo, Qt::red},
        {"100 MB file", huge, Qt::red},
        {"folder", folder, Qt::red},
        {"missing", icons + QStringLiteral("/gone.png"), Qt::red},
    };
    QStringList names;
    Board board = t.f.model().board();
    for (const Case& c : cases) {
        names.append(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        board.icons.insert(IconFixture::id(names.last()), c.path);
    }
    t.f.model().setBoard(board);
    t.addApps(names);
    cache.warm();
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(centre(cache.icon(IconFixture::id(names[i]))), cases[i].expected)
            << cases[i].name;

    // Folder covers follow the same rule; a refused one is no cover.
    QSignalSpy covers(&cache, &IconCache::coverReady);
    EXPECT_TRUE(cache.cover(good).isNull());
    EXPECT_TRUE(cache.cover(fifo).isNull());
    EXPECT_TRUE(cache.cover(outside).isNull());
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(covers.count(), 3);
    EXPECT_EQ(centre(cache.cover(good)), QColor(Qt::green));
    EXPECT_TRUE(cache.cover(fifo).isNull());
    EXPECT_TRUE(cache.cover(outside).isNull());
}

TEST(IconCacheTest, EntryIconsThatRunToTheEdgesAreHeldInsideTheTile) {
    // What shows of a picture: its bounds at more than a faint alpha.
    const auto shown = [](const QImage& image) {
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > 24)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    const int side = 64;
    const int margin = int(side * IconCache::kTileMargin);
    QImage edgeToEdge(side, side, QImage::Format_ARGB32_Premultiplied);
    edgeToEdge.fill(Qt::red);
    QImage inset(side, side, QImage::Format_ARGB32_Premultiplied);
    inset.fill(Qt::transparent);
    {
        QPainter p(&inset);
        p.fillRect(QRect(10, 10, 44, 44), Qt::blue);
    }
    QImage clear(side, side, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);

    const QRect held = shown(IconCache::intoTile(edgeToEdge));
    EXPECT_GE(held.left(), margin - 1);
    EXPECT_LE(held.right(), side - margin);
    EXPECT_NEAR(held.center().x(), side / 2, 1) << "scaled about its centre";
    EXPECT_GE(held.width(), side - 2 * margin - 2) << "no smaller than the tile";
    EXPECT_EQ(IconCache::intoTile(inset), inset) << "a picture within the tile stays";
    EXPECT_EQ(IconCache::intoTile(clear), clear);

    // In the cache: an entry's icon is held inside the tile, a bundle's
    // icon (made to its own grid) fills its square as it is.
    IconFixture t;
    t.addApps({QStringLiteral("bundle")});
    QHash<QString, InstalledApp> apps = t.f.model().apps();
    const QString entry = QStringLiteral("/share/applications/entry.desktop");
    apps.insert(QStringLiteral("entry"), InstalledApp{QStringLiteral("entry"), "Entry", entry});
    t.source->colours.insert(entry, Qt::green);
    t.f.model().setApps(apps);
    IconCache& cache = IconCache::shared();
    cache.icon(QStringLiteral("entry"));
    cache.icon(IconFixture::id(QStringLiteral("bundle")));
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    EXPECT_EQ(cache.icon(QStringLiteral("entry")).toImage().pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(cache.icon(IconFixture::id(QStringLiteral("bundle"))).toImage().pixelColor(1, 1),
              QColor(Qt::red));
}

// An entry's icon is found from the Icon value the scan read, without
// reading the entry again: one removed after the scan still shows its icon,
// by theme name or by picture path.
TEST(IconCacheTest, EntriesRemovedAfterTheScanStillGetTheirIcon) {
    IconFixture t;
    const QString share = t.f.home.file(QStringLiteral("share"));
    const QString icons = share + QStringLiteral("/icons");
    ASSERT_TRUE(FileIO::writeAtomically(icons + QStringLiteral("/hicolor/index.theme"),
                                        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n"
                                        "[48x48/apps]\nSize=48\n"));
    IconFixture::writePicture(icons + QStringLiteral("/hicolor/48x48/apps/themed.png"), Qt::cyan);
    const QString absolute = t.f.home.file(QStringLiteral("pictures/own.png"));
    IconFixture::writePicture(absolute, Qt::magenta);
    struct Case {
        const char* identifier;
        QString icon;
        QColor colour;
    };
    const Case cases[] = {
        {"themed", QStringLiteral("themed"), Qt::cyan},
        {"absolute", absolute, Qt::magenta},
    };
    QStringList entries;
    for (const Case& c : cases) {
        entries.append(share +
                       QStringLiteral("/applications/%1.desktop").arg(QLatin1String(c.identifier)));
        ASSERT_TRUE(FileIO::writeAtomically(
            entries.last(), QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n"
                                           "Exec=true\nIcon=%2\n")
                                .arg(QLatin1String(c.identifier), c.icon)
                                .toUtf8()));
    }

    const GioDesktopApps desktop;
    LocalBundleReader reader;
    QHash<QString, InstalledApp> apps;
    for (InstalledApp& app : AppDiscovery::snapshot({}, reader, &desktop).installed())
        apps.insert(app.bundleID, std::move(app));
    ASSERT_EQ(apps.size(), qsizetype(std::size(cases)));
    for (const QString& entry : entries)
        ASSERT_TRUE(QFile::remove(entry));

    const PlatformScope<IconSource> local(
        std::make_shared<LocalIconSource>(IconTheme({icons}, {}, QStringLiteral("hicolor"))));
    IconCache& cache = IconCache::shared();
    t.f.model().setApps(apps);
    for (const Case& c : cases)
        cache.icon(QLatin1String(c.identifier));
    ASSERT_TRUE(cache.waitUntilIdle(kWaitMs));
    for (const Case& c : cases) {
        ASSERT_TRUE(cache.holds(QLatin1String(c.identifier))) << c.identifier;
        EXPECT_EQ(centre(cache.icon(QLatin1String(c.identifier))), c.colour) << c.identifier;
    }
}
