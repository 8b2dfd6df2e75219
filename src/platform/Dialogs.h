#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
        /// JSON documents (".json").
        json,
        /// Property lists (".plist").
        propertyList,
        /// The app's own setup files (".velmora").
        setup,
    };

    /// An alert asking for one line of text.
    struct TextAlert {
        /// Bold text at the top.
        QString message;
        /// Smaller text below it (empty for none).
        QString informative;
        /// What the field holds when the alert opens.
        QString text;
        /// Grey hint shown while the field is empty.
        QString placeholder;
        /// The default button, which confirms ("Rename", "Save").
        QString confirmButton;
        /// The second button, which cancels.
        QString cancelButton;
        /// Width of the field in pixels.
        int fieldWidth = 260;
    };

    virtual ~Dialogs() = default;

    /// A modal alert with one button: `message` in bold and `informative`
    /// below it. Returns when it has been dismissed.
    virtual void alert(const QString& message, const QString& informative) = 0;

    /// A modal alert with several buttons, the first of them the default:
    /// `message` in bold and `informative` below it. The index of the
    /// button pressed; none when the alert was closed without one.
    virtual std::optional<int> choose(const QString& message, const QString& informative,
                                      const QStringList& buttons) = 0;

    /// A modal open panel for one file of the given kinds, with `message`
    /// above the file list (empty for none). The chosen file's path, or none
    /// when the user cancelled.
    virtual std::optional<QString> chooseFile(const QString& message,
                                              const QList<FileKind>& kinds) = 0;

    /// A modal alert with a text field that has the keyboard focus when it
    /// opens. The field's text as typed when the confirm button was
    /// pressed; none when the alert was cancelled.
    virtual std::optional<QString> askText(const TextAlert& alert) = 0;

    /// A modal save panel whose file-name field holds `proposedName`,
    /// offering only files of `kinds` (no restriction when empty). The
    /// chosen path, or none when cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString& proposedName,
                                                  const QList<FileKind>& kinds = {}) = 0;

    /// A modal open panel that may choose files and folders, several at
    /// once, with `message` above the list (empty for none). The chosen
    /// paths in the panel's order, or none when cancelled.
    virtual std::optional<QStringList> chooseFilesAndFolders(const QString& message) = 0;

    /// A modal open panel for one folder (no files), with `message` above
    /// the list (empty for none). The chosen folder's path, or none when
    /// cancelled.
    virtual std::optional<QString> chooseFolder(const QString& message) = 0;
};

} // namespace velmora
