#pragma once

#include "core/base/Shared.h"

#include <QObject>

class QTimer;

namespace velmora {

/// Keeps the desktop's search index in step with the saved workspaces and the
/// launcher's top-level folders. Every change that can alter them calls
/// `update()`; one run follows 2.0 s after the last call. A run removes every
/// record and, while the "spotlight" setting is on, indexes the live model's
/// workspaces and folders again. Runs are synchronous (the index is in this
/// process), so one never overlaps another. Main thread only.
class SpotlightIndex : public QObject {
    Q_OBJECT
public:
    static SpotlightIndex& shared();
    ~SpotlightIndex() override;

    /// How many workspace and folder records the last run published.
    struct Counts {
        int workspaces = 0;
        int folders = 0;
        bool operator==(const Counts&) const = default;
    };

    /// Schedules a run 2.0 s from now, replacing a scheduled one. A mode
    /// that must not touch the desktop's index (the self test, the
    /// screenshot mode) installs a stand-in that schedules nothing
    /// (`Shared<SpotlightIndex>`).
    virtual void update();
    /// One full run now ("Index again" in the settings, and the scheduled run).
    void reindex();

    /// The counts of the last run; (0, 0) until one ends. Observed.
    Counts indexed() const { return indexed_; }
    /// Sets the counts (the screenshot mode stages demo figures).
    void setIndexed(Counts counts);

    /// The pending run: single-shot, 2.0 s, restarted by each `update()`.
    QTimer& work() const { return *work_; }
    static constexpr int kDelayMs = 2000;

signals:
    void indexedChanged();

protected:
    SpotlightIndex();

private:
    friend class Shared<SpotlightIndex>;

    QTimer* work_;
    Counts indexed_;
};

} // namespace velmora
