#pragma once

#include "core/host/LastUsedDates.h"

namespace velmora {

/// This machine keeps no record of when an application was last opened: a
/// bundle's access time is not one (relatime updates it at most once a day,
/// noatime never, and any backup or indexer that reads the bundle moves it),
/// and a wrong date here would offer a used app for removal. So the answer
/// is always none, which callers treat as "not known".
class LocalLastUsedDates : public LastUsedDates {
public:
    std::optional<QDateTime> lastUsed(const QString& bundlePath) const override;
};

} // namespace velmora
