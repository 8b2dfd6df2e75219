#pragma once

#include "platform/IconSource.h"
#include "platform/local/PictureDecoder.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSemaphore>

#include <atomic>

namespace velmora::test {

/// App icons painted in one colour per location, at a size the test sets.
/// Counts its lookups, and can hold every decode until the test lets it go,
/// to show that nothing on the main thread waits for it.
class FakeIconSource : public IconSource {
public:
    /// Side of the pictures handed out (a large icon by default).
    int side = 1024;
    /// Colour of each location's icon; a location not listed has no icon.
    QHash<QString, QColor> colours;
    /// When true, each lookup waits for `release()`.
    std::atomic<bool> hold{false};
    mutable std::atomic<int> lookups{0};

    QImage appIcon(const QString& location, int) const override {
        ++lookups;
        if (hold)
            gate_.acquire();
        return filled(colours, location);
    }

    /// Colour of each theme icon name; a name not listed is not in the theme.
    QHash<QString, QColor> themeColours;

    QImage themeIcon(const QStringList& names, int) const override {
        ++lookups;
        if (hold)
            gate_.acquire();
        for (const QString& name : names)
            if (const QImage image = filled(themeColours, name); !image.isNull())
                return image;
        return {};
    }

    /// An entry's icon by its name, from the theme's colours.
    QImage entryIcon(const QString& icon, int) const override {
        ++lookups;
        if (hold)
            gate_.acquire();
        return filled(themeColours, icon);
    }

    /// The user's pictures are read and decoded as on this computer.
    QImage picture(const QString& path, int pixels) const override {
        const auto bytes = PictureDecoder::readRegularFile(path);
        return bytes ? PictureDecoder::decode(*bytes, pixels) : QImage();
    }

    /// Lets `count` held lookups go on.
    void release(int count = 1 << 20) { gate_.release(count); }

private:
    /// A picture of the colour `table` lists under `key`; null when none.
    QImage filled(const QHash<QString, QColor>& table, const QString& key) const {
        const auto it = table.constFind(key);
        if (it == table.constEnd())
            return {};
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(*it);
        return image;
    }

    mutable QSemaphore gate_;
};

} // namespace velmora::test
