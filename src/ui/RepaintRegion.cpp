#include "ui/RepaintRegion.h"

#include <QList>

#include <utility>

namespace velmora::RepaintRegion {

namespace {

qint64 area(const QRect& rect) {
    return qint64(rect.width()) * rect.height();
}

/// Rectangles joined while their bounding rectangle stays within the
/// slack of the area they cover.
class Joiner {
public:
    explicit Joiner(double slack) : slack_(slack) {}

    /// True when `rect` (of `covered` pixels of the region) joined the
    /// rectangle so far.
    bool join(const QRect& rect, qint64 covered) {
        if (joined_.isNull()) {
            joined_ = rect;
            covered_ = covered;
            return true;
        }
        const QRect both = joined_.united(rect);
        if (double(area(both)) > double(covered_ + covered) * (1 + slack_))
            return false;
        joined_ = both;
        covered_ += covered;
        return true;
    }
    /// The rectangle so far, and a new start.
    QRect take() {
        covered_ = 0;
        return std::exchange(joined_, QRect());
    }
    bool empty() const { return joined_.isNull(); }

private:
    double slack_;
    QRect joined_;
    qint64 covered_ = 0;
};

} // namespace

QRegion coarsened(const QRegion& region, double slack) {
    if (region.rectCount() <= 1)
        return region;
    QRegion out;
    Joiner strip(slack); // whole bands joined downwards
    const auto end = region.end();
    for (auto it = region.begin(); it != end;) {
        // One band: the rectangles of the same top and height, left to right.
        auto bandEnd = it;
        while (bandEnd != end && bandEnd->top() == it->top() && bandEnd->height() == it->height())
            ++bandEnd;
        QList<QRect> parts;
        qint64 bandArea = 0;
        Joiner across(slack);
        for (; it != bandEnd; ++it) {
            bandArea += area(*it);
            if (!across.join(*it, area(*it))) {
                parts.append(across.take());
                across.join(*it, area(*it));
            }
        }
        parts.append(across.take());
        if (parts.size() == 1 && strip.join(parts.first(), bandArea))
            continue;
        if (!strip.empty())
            out += strip.take();
        if (parts.size() == 1)
            strip.join(parts.first(), bandArea);
        else
            for (const QRect& part : parts)
                out += part;
    }
    if (!strip.empty())
        out += strip.take();
    return out;
}

QRegion united(const QList<QRect>& rects) {
    QList<QRegion> parts;
    parts.reserve(rects.size());
    for (const QRect& rect : rects)
        if (!rect.isEmpty())
            parts.append(QRegion(rect));
    while (parts.size() > 1) {
        QList<QRegion> joined;
        joined.reserve((parts.size() + 1) / 2);
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            joined.append(parts.at(i).united(parts.at(i + 1)));
        if (parts.size() % 2)
            joined.append(parts.last());
        parts = std::move(joined);
    }
    return parts.isEmpty() ? QRegion() : parts.first();
}

QRegion grown(const QRegion& region, int margin) {
    QList<QRect> rects;
    rects.reserve(region.rectCount());
    for (const QRect& rect : region)
        rects.append(rect.adjusted(-margin, -margin, margin, margin));
    return united(rects);
}

} // namespace velmora::RepaintRegion
