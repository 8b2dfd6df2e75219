#pragma once

#include "platform/FolderWatcher.h"

namespace velmora {

/// One QFileSystemWatcher per watched folder.
class LocalFolderWatcher : public FolderWatcher {
public:
    std::unique_ptr<Watch> watch(const QString& folder, std::function<void()> changed) override;
};

} // namespace velmora
