#include "ui/RepaintRegion.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace velmora::RepaintRegion {

namespace {

/// A run of columns, first and last.
using Span = std::pair<int, int>;

/// The union of two sorted lists of disjoint spans, spans that touch or
/// overlap made one.
QList<Span> joinedSpans(const QList<Span>& a, const QList<Span>& b) {
    QList<Span> out;
    out.reserve(a.size() + b.size());
    qsizetype i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const Span next = j == b.size() || (i < a.size() && a.at(i).first <= b.at(j).first)
                              ? a.at(i++)
                              : b.at(j++);
        if (!out.isEmpty() && next.first <= out.last().second + 1)
            out.last().second = std::max(out.last().second, next.second);
        else
            out.append(next);
    }
    return out;
}

qint64 length(const QList<Span>& spans) {
    qint64 sum = 0;
    for (const Span& span : spans)
        sum += span.second - span.first + 1;
    return sum;
}

} // namespace

QRegion coarsened(const QRegion& region, double slack) {
    if (region.rectCount() <= 1)
        return region;
    // Bands (rectangles of the same top and height) are joined downwards
    // into strips, each strip's columns the union of its bands' columns,
    // while a strip stays within the slack of the pixels it covers; what
    // slack a strip has left then joins its spans across their gaps.
    QList<QRect> out;
    int top = 0;
    int bottom = -1;
    QList<Span> spans;
    qint64 covered = 0;
    const auto flush = [&] {
        if (spans.isEmpty())
            return;
        // What the strip's slack leaves goes to the gaps between its spans,
        // from the left.
        const qint64 height = bottom - top + 1;
        double room = double(covered) * (1 + slack) - double(length(spans) * height);
        Span joined = spans.first();
        for (qsizetype i = 1; i < spans.size(); ++i) {
            const double gap = double(spans.at(i).first - joined.second - 1) * double(height);
            if (gap <= room) {
                room -= gap;
                joined.second = spans.at(i).second;
                continue;
            }
            out.append(QRect(QPoint(joined.first, top), QPoint(joined.second, bottom)));
            joined = spans.at(i);
        }
        out.append(QRect(QPoint(joined.first, top), QPoint(joined.second, bottom)));
        spans.clear();
    };
    const auto end = region.end();
    for (auto it = region.begin(); it != end;) {
        const int bandTop = it->top();
        const int bandBottom = it->bottom();
        QList<Span> band;
        for (; it != end && it->top() == bandTop && it->bottom() == bandBottom; ++it)
            band.append({it->left(), it->right()});
        const qint64 bandCovered = length(band) * (bandBottom - bandTop + 1);
        if (!spans.isEmpty() && bandTop == bottom + 1) {
            QList<Span> joined = joinedSpans(spans, band);
            const double joinedArea = double(length(joined)) * (bandBottom - top + 1);
            if (joinedArea <= double(covered + bandCovered) * (1 + slack)) {
                spans = std::move(joined);
                bottom = bandBottom;
                covered += bandCovered;
                continue;
            }
        }
        flush();
        top = bandTop;
        bottom = bandBottom;
        spans = std::move(band);
        covered = bandCovered;
    }
    flush();
    return united(out);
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

} // namespace velmora::RepaintRegion
