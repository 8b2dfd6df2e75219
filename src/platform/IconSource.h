#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace velmora {

/// The pictures apps bring along (a bundle's icon file, a desktop entry's
/// theme icon or picture file) and the user's own pictures.
///
/// Called on worker threads, several at once: implementations keep no state
/// that calls share without synchronisation.
class IconSource {
public:
    virtual ~IconSource() = default;

    /// The icon of the app at `location` (an application bundle folder or a
    /// desktop entry file), decoded from the smallest picture the app offers
    /// that is at least `pixels` wide, else from its largest one; not scaled.
    /// A null image when the app has no icon that can be read.
    virtual QImage appIcon(const QString& location, int pixels) const = 0;

    /// The icon of a desktop entry whose "Icon" value `icon` (an icon name,
    /// or an absolute picture path) was read already, as `appIcon` finds it
    /// for that entry, without reading the entry again. A null image when
    /// no picture by that name can be read.
    virtual QImage entryIcon(const QString& icon, int pixels) const = 0;

    /// A picture file of the user's own (a custom app icon, a folder cover)
    /// at `path`, decoded at about `pixels`; not scaled. A null image when
    /// the path is no regular file of a readable size or holds no picture.
    virtual QImage picture(const QString& path, int pixels) const = 0;

    /// The desktop theme's icon of the first of `names` (icon names, best
    /// first) the theme has, decoded at about `pixels`; not scaled. A null
    /// image when it has none of them.
    virtual QImage themeIcon(const QStringList& names, int pixels) const {
        Q_UNUSED(names);
        Q_UNUSED(pixels);
        return {};
    }
};

} // namespace velmora
