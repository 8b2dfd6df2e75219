#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace velmora {

/// The desktop's general clipboard. Each write replaces everything that was
/// on it.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    /// Puts `text` on the clipboard as plain text, and nothing else.
    virtual void setText(const QString& text) = 0;
    /// The plain text on the clipboard; empty when there is none.
    virtual QString text() const = 0;
    /// Puts the files `urls` on the clipboard as file items (for pasting
    /// into a file manager), not as plain-text paths.
    virtual void setFileUrls(const QList<QUrl>& urls) = 0;
    /// The file URLs on the clipboard; empty when there are none.
    virtual QList<QUrl> fileUrls() const = 0;
};

} // namespace velmora
