#pragma once

#include "platform/FileOpener.h"

namespace velmora {

/// Opens files with a desktop application entry through GIO. Application
/// bundles cannot be started on this desktop: those requests are refused.
class GioFileOpener : public FileOpener {
public:
    [[nodiscard]] bool open(const QUrl& file, const QString& appPath) override;
};

} // namespace velmora
