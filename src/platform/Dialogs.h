#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

/// Modal alerts and file panels. Everything modal goes through here, so a
/// test (or a run without windows) can answer in advance and nothing ever
/// waits for a person who is not there.
class Dialogs {
public:
    /// Kinds of file an open panel accepts.
    enum class FileKind {
        /// Pictures in any format the app can read.
        image,
        /// Icon files (".icns").
        icon,
        /// Any file: JSON documents and other data (themes, setups).
        any,
    };

    virtual ~Dialogs() = default;

    /// A modal alert with one button: `message` in bold and `informative`
    /// below it. Returns when it has been dismissed.
    virtual void alert(const QString& message, const QString& informative) = 0;

    /// A modal open panel for one file of the given kinds, with `message`
    /// above the file list (empty for none). The chosen file's path, or none
    /// when the user cancelled.
    virtual std::optional<QString> chooseFile(const QString& message,
                                              const QList<FileKind>& kinds) = 0;

    /// A modal save panel with its file-name field preset to `suggestedName`
    /// and no restriction on file types. The chosen path, or none when the
    /// user cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& suggestedName) = 0;
};

} // namespace velmora
