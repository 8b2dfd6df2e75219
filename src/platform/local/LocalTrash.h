#pragma once

#include "platform/Trash.h"

namespace velmora {

/// The freedesktop trash of the file's volume, through `QFile::moveToTrash`.
class LocalTrash : public Trash {
public:
    std::optional<QString> moveToTrash(const QString& path) override;
};

} // namespace velmora
