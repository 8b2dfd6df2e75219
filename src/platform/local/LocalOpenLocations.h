#pragma once

#include "platform/OpenLocations.h"

#include <QMap>

#include <functional>
#include <optional>

namespace velmora {

/// The file manager's open folders from the `OpenWindowsWithLocations`
/// property of `org.freedesktop.FileManager1` on the session bus (asked only
/// when a file manager has the name: nothing is started), and Firefox's tabs
/// from its session file. Chromium-family browsers keep no documented,
/// stable record of open tabs: they give nothing.
class LocalOpenLocations : public OpenLocations {
public:
    /// The property's answer: each window's locations (URIs) by window.
    using Answer = QMap<QString, QStringList>;
    using AskBus = std::function<std::optional<Answer>()>;

    /// Asks the session bus, and reads the profiles under the user's home.
    LocalOpenLocations();
    /// Takes the answer from `askBus` instead (tests).
    explicit LocalOpenLocations(AskBus askBus) : askBus_(std::move(askBus)) {}

    QStringList fileManagerFolders() const override;
    QStringList browserTabs(Browser browser) const override;

    /// The local folders of an answer: every location that is a local file
    /// URI, windows in key order, each path once.
    static QStringList folders(const Answer& answer);

private:
    AskBus askBus_;
};

} // namespace velmora
