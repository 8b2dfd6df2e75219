#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace velmora {

/// Tells when the list of entries of a folder changes: an entry added,
/// removed or renamed, or the folder itself moved or deleted. Subfolders are
/// not watched.
class FolderWatcher {
public:
    /// One watched folder; destroying it stops the watching.
    class Watch {
    public:
        virtual ~Watch() = default;
    };

    virtual ~FolderWatcher() = default;

    /// Starts watching `folder`; `changed` runs on the main thread after each
    /// change. None when the folder is missing or cannot be read.
    virtual std::unique_ptr<Watch> watch(const QString& folder, std::function<void()> changed) = 0;
};

} // namespace velmora
