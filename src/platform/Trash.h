#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// The user's trash.
class Trash {
public:
    virtual ~Trash() = default;
    /// Moves the file or folder at `path` to the trash. None on success,
    /// else a sentence saying why it stayed where it was.
    virtual std::optional<QString> moveToTrash(const QString& path) = 0;
};

} // namespace velmora
