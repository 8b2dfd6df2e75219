#pragma once

#include "platform/Clipboard.h"

namespace velmora {

/// The application's QClipboard (the desktop's CLIPBOARD selection).
class LocalClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void setFileUrls(const QList<QUrl>& urls) override;
    QList<QUrl> fileUrls() const override;
};

} // namespace velmora
