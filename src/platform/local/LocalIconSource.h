#pragma once

#include "platform/IconSource.h"
#include "platform/local/IconTheme.h"

namespace velmora {

/// App icons on this machine. A bundle's icon is the file its Info.plist
/// names under "CFBundleIconFile" in "Contents/Resources" (".icns" added
/// when the name has no extension). A desktop entry's "Icon" key is either
/// an absolute picture path or an icon name looked up in the icon theme.
class LocalIconSource : public IconSource {
public:
    explicit LocalIconSource(IconTheme theme);

    QImage appIcon(const QString& location, int pixels) const override;
    QImage entryIcon(const QString& icon, int pixels) const override;
    QImage themeIcon(const QStringList& names, int pixels) const override;
    QImage picture(const QString& path, int pixels) const override;

    /// The picture file of the app at `location`; empty when it names none.
    QString iconFile(const QString& location, int pixels) const;
    /// The picture file a desktop entry's "Icon" value names; empty when
    /// it names none the theme has.
    QString entryIconFile(const QString& icon, int pixels) const;

private:
    IconTheme theme_;
};

} // namespace velmora
