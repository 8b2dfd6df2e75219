#pragma once

#include "platform/FileReveal.h"

#include <functional>

namespace velmora {

/// Asks the file manager over the session bus
/// (`org.freedesktop.FileManager1.ShowItems`); when no file manager answers,
/// opens the folders holding the files through the installed `UrlOpener`.
class LocalFileReveal : public FileReveal {
public:
    /// Sends file URIs to a file manager and tells `reply` whether it
    /// accepted them, once, on the main thread.
    using ShowItems =
        std::function<void(const QStringList& uris, std::function<void(bool ok)> reply)>;

    /// Over the session bus.
    LocalFileReveal();
    /// Over `showItems` (tests stand in for the bus).
    explicit LocalFileReveal(ShowItems showItems);

    void reveal(const QStringList& paths, Done done) override;

    /// The call over the session bus.
    static void showItemsOverDBus(const QStringList& uris, std::function<void(bool ok)> reply);

private:
    ShowItems showItems_;
};

} // namespace velmora
