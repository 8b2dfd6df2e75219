#pragma once

#include <QStringList>

#include <functional>

namespace velmora {

/// Shows files selected in the desktop's file manager ("Show in Files").
class FileReveal {
public:
    /// Told whether a file manager window was asked to show the files.
    using Done = std::function<void(bool shown)>;

    virtual ~FileReveal() = default;

    /// Asks the file manager to show `paths` selected; when it cannot, opens
    /// the folders that hold them instead. Paths that do not exist are left
    /// out; with none left nothing is opened and `done` hears false. `done`
    /// (which may be empty) is called exactly once, on the main thread,
    /// possibly after this returns.
    virtual void reveal(const QStringList& paths, Done done) = 0;
};

} // namespace velmora
