#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

/// Finds icons by name in the freedesktop icon themes: the named theme, the
/// themes it inherits, then "hicolor", then any other installed theme (in
/// name order), then the plain pixmap folders.
/// The theme indexes are read once, on the first lookup; lookups may run on
/// several threads at once.
class IconTheme {
public:
    /// `baseFolders`: the folders holding themes ("~/.icons",
    /// "$XDG_DATA_DIRS/icons", ...); `pixmapFolders`: folders of loose
    /// pictures ("/usr/share/pixmaps"); `theme`: the theme in use (empty for
    /// "hicolor" alone).
    IconTheme(QStringList baseFolders, QStringList pixmapFolders, QString theme);

    /// The folders of this desktop: `$HOME/.icons`, `$XDG_DATA_HOME/icons`,
    /// `<each of $XDG_DATA_DIRS>/icons`, and "/usr/share/pixmaps".
    static IconTheme forThisDesktop(const QString& theme);

    /// The file of icon `name` best for `pixels`: the smallest fixed size of
    /// at least `pixels`, else a scalable picture, else the largest size, in
    /// the first theme of the chain that has the icon at all. Empty when no
    /// theme and no pixmap folder has it.
    QString find(const QString& name, int pixels) const;

private:
    struct Folder {
        QString path; ///< "<base>/<theme>/<subfolder>"
        int size = 0; ///< pixels, scale included
        bool scalable = false;
    };
    struct Theme {
        QString name;
        QList<Folder> folders;
        QStringList inherits;
    };
    void load(QList<Theme>& chain) const;
    std::optional<Theme> readTheme(const QString& name) const;

    QStringList baseFolders_;
    QStringList pixmapFolders_;
    QString theme_;
    /// Read once, on the first lookup; shared by copies.
    struct Index {
        std::once_flag loaded;
        QList<Theme> chain;
    };
    std::shared_ptr<Index> index_ = std::make_shared<Index>();
};

} // namespace velmora
