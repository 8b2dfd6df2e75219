#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace velmora {

/// When the user last opened an application, as the system records it.
class LastUsedDates {
public:
    virtual ~LastUsedDates() = default;

    /// The last-used date of the application bundle at `bundlePath`; none
    /// when the system has no record of it.
    virtual std::optional<QDateTime> lastUsed(const QString& bundlePath) const = 0;
};

} // namespace velmora
