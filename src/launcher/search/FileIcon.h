#pragma once

#include "core/base/WorkerPool.h"
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

namespace velmora {

/// The icons of file results, by kind of file. A kind is judged by the file
/// name alone (nothing is read): its lower-case extension, or the whole name
/// when it has none. The first icon of a kind is looked up (type by name,
/// the theme's icon file, decoding) on a worker; until it arrives the "doc"
/// symbol stands in and `ready` follows, so the first paint of a result list
/// never waits for the icon theme. Main thread only, apart from the lookups
/// it starts itself.
class FileIcon : public QObject {
    Q_OBJECT
public:
    static FileIcon& shared();
    /// Ends the shared instance, if one was made, and its lookups: the quit
    /// does so before the application object goes. A later `shared()` makes
    /// a new one.
    static void endShared();
    ~FileIcon() override;

    /// The icon of the kind of file at `path`, at `points` square for
    /// `devicePixelRatio`: the theme's when held, else the "doc" symbol
    /// (and the theme's is looked up). Never null.
    QPixmap icon(const QString& path, int points, qreal devicePixelRatio);
    /// True when `icon` gives the final picture for that kind and size.
    bool holds(const QString& path, int points, qreal devicePixelRatio) const;
    /// The kind `path` belongs to.
    static QString kindOf(const QString& path);
    /// The "doc" symbol at `points` square.
    static QPixmap placeholder(int points, qreal devicePixelRatio);

    /// Runs the event loop until no lookup is left or `timeoutMs` passed;
    /// true when none is left (tests).
    bool waitUntilIdle(int timeoutMs);
    /// Forgets every picture (tests).
    void clear();

signals:
    /// The icon of `kind` arrived: rows of that kind repaint.
    void ready(const QString& kind);

private:
    FileIcon();
    static QString keyOf(const QString& kind, int pixels);
    void deliver(quint64 generation, const QString& key, const QString& kind, const QImage& image,
                 int points, qreal devicePixelRatio);

    QHash<QString, QPixmap> icons_;
    QSet<QString> pending_;
    quint64 generation_ = 0;
    WorkerPool pool_;
};

} // namespace velmora
