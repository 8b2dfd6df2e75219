#pragma once

#include "platform/ScreenPixels.h"

#include <QImage>

#include <algorithm>

namespace velmora::test {

/// A screen reading that serves `screen` in bands, as the shared-memory
/// reading hands it over, or fails; records the area last asked for.
class FakeScreenPixels : public ScreenPixels {
public:
    QImage screen;
    bool fails = false;
    QRect asked;

    bool read(const QRect& area, int bandRows, const Band& take) override {
        asked = area;
        if (fails)
            return false;
        const QImage part = screen.copy(area);
        for (int y = 0; y < part.height(); y += bandRows)
            take(part.constScanLine(y), part.bytesPerLine(), std::min(bandRows, part.height() - y));
        return true;
    }
};

} // namespace velmora::test
