#pragma once

#include <QString>

#include <vector>

namespace velmora::Versions {

/// True when version `a` is strictly newer than `b`. Both are read as lists
/// of numbers split at "." (empty pieces dropped); each piece counts by its
/// leading run of numeric characters read as a base-10 integer, 0 when there
/// is none or it cannot be read. A missing position counts as 0.
bool isNewer(const QString& a, const QString& b);

/// The numbers a version string is compared by.
std::vector<qint64> components(const QString& version);

} // namespace velmora::Versions
