#pragma once

#include "platform/Trash.h"

#include <QByteArray>

namespace velmora {

/// The freedesktop trash. An item is moved by renaming it, never followed
/// when it is a symbolic link (the link goes, its target stays), and never
/// copied. An item on the file system of the user's home trash
/// ("$XDG_DATA_HOME/Trash") goes there; one on another file system goes to
/// that file system's own trash (".Trash/<uid>" or ".Trash-<uid>" at its
/// top folder). Each item's ".trashinfo" file records its path
/// percent-encoded and the time it was trashed.
class LocalTrash : public Trash {
public:
    std::optional<QString> moveToTrash(const QString& path) override;

    /// The "Path=" value of a ".trashinfo" file for the path `native`:
    /// every byte but letters, digits, "-", ".", "_", "~" and "/" written as
    /// "%XX", so that no line break or other control character gets in.
    static QByteArray infoPath(const QByteArray& native);
};

} // namespace velmora
