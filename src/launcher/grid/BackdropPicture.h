#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace velmora {

/// The backdrop picture, read and blurred once off the main thread and kept
/// by path, size and modification time: a frame of the launcher only draws
/// the prepared picture. A picture that cannot be read is remembered as
/// missing until its file changes.
class BackdropPicture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// The prepared picture for `path` filling `size` (blurred, radius 24),
    /// or a null image while it is being prepared or when it cannot be read.
    /// A new path or size starts the preparation.
    QImage picture(const QString& path, const QSize& size);
    /// Looks again (off the main thread) whether the file changed since it
    /// was read, and reads it again when it did.
    void recheck();
    /// True while a preparation runs.
    bool busy() const { return running_ > 0; }

    /// The most bytes a backdrop picture may decode to.
    static constexpr int kAllocationLimitMB = 256;
    /// Reads, fills and blurs the picture; null when it cannot be read.
    static QImage prepare(const QString& path, const QSize& size, QDateTime* modified);

signals:
    /// A preparation finished: `picture` gives its result now.
    void ready();

private:
    void start(bool onlyIfChanged);

    QString path_;
    QSize size_;
    QDateTime modified_;
    QImage image_;
    bool loaded_ = false;
    quint64 generation_ = 0;
    int running_ = 0;
};

} // namespace velmora
