#pragma once

#include "core/host/DesktopApps.h"

#include <QFileInfo>
#include <QHash>

namespace velmora::test {

/// Desktop entries set by the test. Starting one only records the request,
/// so no test starts a process through it.
class FakeDesktopApps : public DesktopApps {
public:
    std::vector<Entry> listed;
    QStringList folders;
    /// The applications folders, existing or not.
    QStringList roots;
    /// Entry paths asked to start, in order.
    QStringList launched;
    /// The failure every start reports; none for success.
    std::optional<Failure> failure;
    /// The default handlers by link scheme.
    QHash<QString, QStringList> defaults;
    /// The freedesktop categories by entry path.
    QHash<QString, QStringList> categories;

    std::vector<Entry> entries() const override { return listed; }
    std::optional<QString> category(const QString& path) const override {
        for (const Entry& entry : listed)
            if (entry.path == path)
                return entry.category;
        return std::nullopt;
    }
    QStringList watchFolders() const override { return folders; }
    QStringList entryRoots() const override { return roots; }
    QStringList defaultHandlers(const QString& scheme) const override {
        return defaults.value(scheme);
    }
    bool hasCategory(const QString& path, const QString& category) const override {
        return categories.value(path).contains(category);
    }
    Launch launch(const QString& path) override {
        launched.append(path);
        Launch result;
        result.identifier = QFileInfo(path).completeBaseName();
        result.name = result.identifier;
        result.failure = failure;
        return result;
    }
};

} // namespace velmora::test
