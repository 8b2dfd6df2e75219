#pragma once

#include <QString>
#include <QVariant>

namespace velmora {

/// The running application's information list: values the build decides,
/// such as "CFBundleShortVersionString", "CFBundleVersion" and
/// "VelmoraSiteURL".
class InfoList {
public:
    virtual ~InfoList() = default;
    /// The value under `key`; an invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
};

} // namespace velmora
