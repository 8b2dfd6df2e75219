/*
 * Names xdg-open, the freedesktop command, as the program that opens things.
 */
#pragma once

#include "platform/SystemPrograms.h"

namespace velmora {

class LocalSystemPrograms : public SystemPrograms {
public:
    QString opener() const override { return QStringLiteral("xdg-open"); }
};

} // namespace velmora
