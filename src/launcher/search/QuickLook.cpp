/*
 * Keeps one parentless preview window, made on the first show, reused for later files and deleted
 * with the shared instance; the QPointer turns null if the window goes earlier, and the next show
 * makes a new one.
 */
#include "launcher/search/QuickLook.h"

#include "app/Navigation.h"
#include "launcher/search/PreviewWindow.h"

namespace velmora {

QuickLook& QuickLook::shared() {
    return Shared<QuickLook>::getOrMake();
}

QuickLook::~QuickLook() {
    delete window_.data();
}

void QuickLook::show(const QUrl& url) {
    url_ = url;
    Navigation::shared().hideLauncher();
    if (!window_)
        window_ = new PreviewWindow;
    window_->showFile(url.toLocalFile());
}

QUrl QuickLook::previewItem(int) const {
    return url_.isEmpty() ? QUrl::fromLocalFile(QStringLiteral("/")) : url_;
}

} // namespace velmora
