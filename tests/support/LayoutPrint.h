#pragma once

#include "core/grid/Layout.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

namespace velmora {

/// Prints a layout as compact JSON in GoogleTest failure output.
inline void PrintTo(const Layout& layout, std::ostream* os) {
    *os << QJsonDocument(layout.toJson().toObject()).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace velmora
