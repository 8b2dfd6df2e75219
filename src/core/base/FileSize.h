#pragma once

#include <QString>

namespace velmora::FileSize {

/// A size on disk as file managers show it: decimal units (1 KB is 1000
/// bytes), "Zero KB" for nothing, bytes below 1 KB, whole kilobytes, one
/// decimal for megabytes and two for larger units, trailing zeros dropped
/// ("1 byte", "532 bytes", "12 KB", "4.5 MB", "1.23 GB"). A negative size
/// reads as zero.
QString text(qint64 bytes);

} // namespace velmora::FileSize
