#pragma once

#include "platform/ApplicationLookup.h"

#include <QHash>
#include <QSet>

#include <mutex>
#include <vector>

namespace velmora {

/// The register of applications, kept from the bundles in the standard
/// application folders: each bundle's identifier and the link schemes its
/// Info.plist declares ("CFBundleURLTypes"). The register is read again when
/// the entries of one of those folders (or of their first-level subfolders)
/// have changed; a bundle edited in place is seen after the next such change.
class LocalApplicationLookup : public ApplicationLookup {
public:
    QStringList applicationsOpening(const QUrl& url) const override;
    std::optional<QString> applicationPath(const QString& bundleID) const override;

private:
    struct Entry {
        QString bundleID;
        QString path;
        QSet<QString> schemes;
    };
    void refresh() const;

    mutable std::mutex mutex_;
    mutable QString signature_;
    mutable bool loaded_ = false;
    mutable std::vector<Entry> entries_;
};

} // namespace velmora
