#pragma once

#include <QString>

namespace velmora::test {

/// The fixture system the screenshot mode's demo is drawn from: app
/// bundles with the names, bundle IDs, categories and document types of a
/// Mac's own apps, each with an icon of its own (a coloured rounded square
/// with a symbol), under "<root>/System/Applications" (the utilities in its
/// "Utilities"), Safari in "<root>/Applications"; and a home folder holding
/// the documents the demo and the self test's file searches name.
/// `scripts/fixture-root` writes it; the tests use it as `VELMORA_SYSTEM_ROOT`
/// and `HOME`.
struct FixtureRoot {
    /// Writes the bundles under `root`; false with the reason when a file
    /// could not be written.
    static bool writeSystem(const QString& root, QString* error = nullptr);
    /// Writes the home folder's documents under `home`.
    static bool writeHome(const QString& home, QString* error = nullptr);
    /// The number of bundles `writeSystem` writes.
    static int appCount();
};

} // namespace velmora::test
