#pragma once

#include "platform/FileOpener.h"

#include <QList>
#include <QPair>

namespace velmora::test {

/// Records each file handed to an app instead of opening it.
class FakeFileOpener : public FileOpener {
public:
    QList<QPair<QUrl, QString>> opened;
    bool open(const QUrl& file, const QString& appPath) override {
        opened.append({file, appPath});
        return true;
    }
};

} // namespace velmora::test
