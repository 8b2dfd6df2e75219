#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velmora::AppUpdates {

/// One outdated Homebrew cask.
struct Outdated {
    QString token;     // the cask's token (the entry's "name")
    QString installed; // last of "installed_versions", or empty
    QString current;   // "current_version"
    bool operator==(const Outdated&) const = default;
};

/// Appcasts larger than this are not read at all.
inline constexpr qsizetype kMaxAppcastBytes = 8 * 1024 * 1024;

/// The newest version an appcast lists (an item's display version, else its
/// build version), or nullopt. A document that breaks off keeps the versions
/// of the items finished before the break. Documents with a DTD are refused:
/// the bytes come from the network, so no entity is ever declared or expanded.
std::optional<QString> appcastLatest(const QByteArray& data);

/// The outdated casks of Homebrew's outdated list (second JSON form), in
/// input order; empty when there are none or the input cannot be read.
std::vector<Outdated> brewOutdated(const QByteArray& data);

} // namespace velmora::AppUpdates
