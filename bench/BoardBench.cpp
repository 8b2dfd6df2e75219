#include "Target.h"
#include "core/base/Uuid.h"
#include "core/grid/Board.h"
#include "core/grid/BoardStore.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// `tileCount` tiles of which 100 are folders of eight apps each, with realistic
// bundle IDs, a few hidden apps, renames and custom icons.
Board makeBoard(int tileCount) {
    Board board;
    int app = 0;
    const auto nextID = [&] {
        const int n = app++;
        return QStringLiteral("com.vendor%1.Application-%2").arg(n % 97).arg(n);
    };
    const int folders = 100;
    const int every = std::max(1, tileCount / folders);
    for (int i = 0; i < tileCount; ++i) {
        if (i % every == 0 && i / every < folders) {
            QStringList apps;
            for (int k = 0; k < 8; ++k)
                apps.append(nextID());
            board.tiles.push_back(
                Tile::folder(Folder{newUuid(), QStringLiteral("Folder %1 ✨").arg(i), apps,
                                    QStringLiteral("#8B5CF6"), std::nullopt, std::nullopt}));
        } else {
            board.tiles.push_back(Tile::app(nextID()));
        }
    }
    for (int i = 0; i < 50; ++i) {
        board.hidden.insert(QStringLiteral("com.vendor%1.Application-%2").arg(i % 97).arg(i * 7));
        board.renames.insert(QStringLiteral("com.vendor%1.Application-%2").arg(i % 97).arg(i * 11),
                             QStringLiteral("Renamed Café %1").arg(i));
        board.icons.insert(
            QStringLiteral("com.vendor%1.Application-%2").arg(i % 97).arg(i * 13),
            QStringLiteral("/Users/me/Library/Application Support/velmora/Icons/%1.png").arg(i));
    }
    return board;
}

// Encode and decode the bytes again, as one save and one load of layout.json
// do (the bytes of the shared encoder, written without a JSON value).
void BM_BoardRoundTrip(benchmark::State& state) {
    bench::target(state, "≤ 5 ms (median)");
    const Board board = makeBoard(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray encoded = BoardStore::encode(board);
        auto decoded = BoardStore::decodeBoard(encoded);
        bytes = static_cast<size_t>(encoded.size());
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK(BM_BoardRoundTrip)->Arg(2000)->Unit(benchmark::kMillisecond);
