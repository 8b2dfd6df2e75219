#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

/// Finds the user's documents by a part of their name, most recently used
/// first.
class FileFinder {
public:
    /// Told the absolute paths found, best first.
    using Done = std::function<void(const QStringList& paths)>;

    virtual ~FileFinder() = default;

    /// Gets ready to answer: starts reading the files in the background when
    /// that was never done or was done long enough ago that the answers may
    /// be out of date. Cheap; never waits.
    virtual void prepare() = 0;

    /// Finds at most `limit` files and folders under the home folder whose
    /// name holds `text` (case and diacritics ignored), leaving out hidden
    /// ones, those inside Library and node_modules folders and application
    /// bundles. `done` is called once, on the main thread, after this
    /// returns; it may be called with the empty list when the search could
    /// not run.
    virtual void find(const QString& text, int limit, Done done) = 0;
};

} // namespace velmora
