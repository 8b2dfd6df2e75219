/*
 * Composes the app's file paths on top of support(), which prefers a process-wide override and
 * otherwise asks the shared SystemLocations. The override sits behind one mutex, and since no path
 * is cached, a new override takes effect with the next call.
 */
#include "core/host/VelmoraPaths.h"

#include "core/base/Shared.h"
#include "core/host/SystemLocations.h"

#include <QDir>

#include <mutex>

namespace velmora::VelmoraPaths {
namespace {

// Function-local statics are built on first use, so the order in which other statics start does
// not matter.
std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<QString>& overrideValue() {
    static std::optional<QString> value;
    return value;
}

QString inSupport(const QString& name) {
    return QDir(support()).filePath(name);
}

} // namespace

// The copy is made before the lock is released, so callers hold their own value.
std::optional<QString> supportOverride() {
    std::lock_guard lock(overrideMutex());
    return overrideValue();
}

void setSupportOverride(const std::optional<QString>& folder) {
    std::lock_guard lock(overrideMutex());
    overrideValue() = folder;
}

QString support() {
    // supportOverride() takes the lock itself; the mutex is not recursive, so it must not be held
    // here.
    if (auto folder = supportOverride())
        return *folder;
    const auto& locations = Shared<SystemLocations>::get();
    QString base = locations.applicationSupport();
    if (base.isEmpty())
        base = locations.inHome(QStringLiteral("Library/Application Support"));
    return QDir(base).filePath(QStringLiteral("velmora"));
}

QString layout() {
    return inSupport(QStringLiteral("layout.json"));
}
QString layoutHistory() {
    return inSupport(QStringLiteral("LayoutHistory"));
}
QString workspaces() {
    return inSupport(QStringLiteral("workspaces.json"));
}
QString workspacesHistory() {
    return inSupport(QStringLiteral("WorkspacesHistory"));
}
QString usage() {
    return inSupport(QStringLiteral("usage.json"));
}
QString launchLog() {
    return inSupport(QStringLiteral("launches.json"));
}
QString habits() {
    return inSupport(QStringLiteral("habits.json"));
}
QString desk() {
    return inSupport(QStringLiteral("DeskHistory"));
}

} // namespace velmora::VelmoraPaths
