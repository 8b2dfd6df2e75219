#pragma once

#include "core/grid/Board.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// Named copies of the board, one file "<clean name>.json" per name in one
/// folder, written with the shared encoder.
class SavedLayouts {
public:
    /// Touches no file.
    explicit SavedLayouts(QString folder);

    const QString& folder() const { return folder_; }

    /// The saved names (file names ending in ".json", without it), in the
    /// localized standard order.
    QStringList names() const;

    /// Writes the board under the clean form of `as`, replacing a layout of
    /// that name. An existing file of that name that does not decode is moved
    /// aside first. Throws `StoreError`.
    void save(const Board& board, const QString& as) const;

    /// The board saved under the name; none when missing or undecodable.
    std::optional<Board> load(const QString& name) const;

    /// Deletes the layout of that name; errors are ignored.
    void remove(const QString& name) const;

    /// Deletes the layout listed as `listedName` (an entry of `names()`):
    /// exactly "<listedName>.json" in the folder, whatever `cleanName` would
    /// make of it. False with `error` set when there is no such layout or it
    /// cannot be deleted.
    [[nodiscard]] bool removeListed(const QString& listedName, QString* error = nullptr) const;

    /// The file name of a layout without ".json": "/" and ":" become "-",
    /// spaces and tabs are trimmed from both ends, and nothing left gives
    /// "Layout".
    static QString cleanName(const QString& name);

    /// "display-" and the display's name lower-cased, every character that is
    /// neither a letter nor a number replaced by one "-".
    static QString displayKey(const QString& displayName);

private:
    QString path(const QString& name) const;

    QString folder_;
};

} // namespace velmora
