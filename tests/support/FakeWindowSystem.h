/*
 * An in-memory window system: a test fills it through `add`, the code under test reads and moves
 * the windows through the interface, and the test then looks at the recorded calls. With `trusted`
 * false the queries come back empty and `setFrame` refuses, but `raise` and the request log go on
 * recording.
 */
#pragma once

#include "platform/WindowSystem.h"

#include <QMap>

namespace velmora::test {

/// Windows set by the test, keyed by handle.
class FakeWindowSystem : public WindowSystem {
public:
    struct Entry {
        qint64 pid = 0;
        std::optional<QRectF> frame;
        std::optional<QString> title;
        /// False makes `setFrame` refuse (a window of fixed size).
        bool movable = true;
    };

    bool trusted = true;
    /// Handles in the system's order.
    QList<Window> order;
    QMap<Window, Entry> entries;
    QList<Window> raised;
    QList<QPair<Window, QRectF>> frameRequests;

    Window add(qint64 pid, std::optional<QRectF> frame, std::optional<QString> title) {
        // Handles count up from 1, so the first window is 1 and the second 2. This relies on
        // `order` not shrinking, or a handle would repeat.
        const Window handle = Window(order.size() + 1);
        order.append(handle);
        entries.insert(handle, Entry{pid, frame, title, true});
        return handle;
    }

    bool isTrusted() const override { return trusted; }
    QList<Window> windows(qint64 pid) const override {
        QList<Window> out;
        if (!trusted)
            return out;
        for (const Window w : order)
            if (entries.value(w).pid == pid)
                out.append(w);
        return out;
    }
    std::optional<QRectF> frame(Window window) const override {
        // An unknown handle yields a default `Entry`, whose frame is empty.
        return trusted ? entries.value(window).frame : std::nullopt;
    }
    bool setFrame(const QRectF& frame, Window window) override {
        // Logged before the checks, so refused requests are seen too.
        frameRequests.append({window, frame});
        const auto it = entries.find(window);
        if (!trusted || it == entries.end() || !it->movable)
            return false;
        it->frame = frame;
        return true;
    }
    std::optional<QString> title(Window window) const override {
        return trusted ? entries.value(window).title : std::nullopt;
    }
    void raise(Window window) override { raised.append(window); }
};

} // namespace velmora::test
