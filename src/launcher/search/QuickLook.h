#pragma once

#include "core/base/Shared.h"
#include "launcher/search/PreviewWindow.h"

#include <QPointer>
#include <QUrl>

namespace velmora {

/// Previews one found file in the app's own preview window (this desktop has
/// no system-wide preview panel). One shared instance; main thread only.
class QuickLook {
public:
    static QuickLook& shared();
    ~QuickLook();

    /// Remembers `url`, hides the launcher and shows the preview window for
    /// it (made on first use and kept).
    void show(const QUrl& url);

    /// The preview window's item count: always 1.
    int numberOfPreviewItems() const { return 1; }
    /// The file to preview for any index: the last shown one, else the root
    /// folder.
    QUrl previewItem(int index) const;

    /// The window, once made.
    PreviewWindow* window() const { return window_; }

private:
    friend class Shared<QuickLook>;
    QuickLook() = default;

    QUrl url_;
    QPointer<PreviewWindow> window_;
};

} // namespace velmora
