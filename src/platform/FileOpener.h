#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

/// Opens a file with a chosen application (a file dropped on an app tile).
class FileOpener {
public:
    virtual ~FileOpener() = default;
    /// Asks the app at `appPath` (an application entry or bundle) to open
    /// `file`; false when it cannot be asked.
    [[nodiscard]] virtual bool open(const QUrl& file, const QString& appPath) = 0;
};

} // namespace velmora
