#include "platform/local/LocalClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace velmora {

void LocalClipboard::setText(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

QString LocalClipboard::text() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // QMimeData::hasText() also answers for file URLs; only real text counts.
    return data && data->hasFormat(QStringLiteral("text/plain")) ? data->text() : QString();
}

void LocalClipboard::setFileUrls(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    // "text/uri-list" only: QMimeData::setUrls would add a plain-text copy.
    QByteArray list;
    QByteArray copied("copy");
    for (const QUrl& url : urls) {
        const QByteArray encoded = url.toEncoded();
        list += encoded + "\r\n";
        copied += '\n' + encoded;
    }
    data->setData(QStringLiteral("text/uri-list"), list);
    // File managers of GNOME lineage paste files from this form.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    QGuiApplication::clipboard()->setMimeData(data);
}

QList<QUrl> LocalClipboard::fileUrls() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url);
    return files;
}

} // namespace velmora
