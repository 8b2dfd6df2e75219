#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora::UpdateFeed {

/// The newest version named by the app's own update manifest: the "version"
/// of the entry of "files" that "latest" names. nullopt for anything else.
std::optional<QString> latestVersion(const QByteArray& manifest);

} // namespace velmora::UpdateFeed
