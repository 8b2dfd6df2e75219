#pragma once

#include "core/base/Shared.h"
#include <QList>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace velmora {

/// The documents under the home folder whose name holds the launcher's
/// search text: at most eight, most recently used first, shown under the app
/// results. Searching is debounced: each `update` restarts a 0.25 s delay
/// and only the text the user paused at is searched (through the
/// `FileFinder` service, off the main thread). The list carries the text it
/// answers, so that Return never opens a file found for an older text while
/// a newer search is still on its way.
///
/// Main thread only; one shared instance.
class FileSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 8;
    static constexpr int kDebounceMs = 250;

    static FileSearch& shared();

    /// The one entry point: searches `text` after the delay when it
    /// qualifies (at least two characters after trimming spaces and tabs, not
    /// an emoji query beginning with ":", not a calculation); otherwise stops
    /// any search and empties the list at once. The list keeps its old
    /// entries until the new search finishes. An empty text (the launcher
    /// opening) also lets the file index refresh itself in the background.
    void update(const QString& text);

    /// The files found, best first, at most `kLimit`.
    const QList<QUrl>& results() const { return results_; }
    /// The trimmed search text `results` answer.
    const QString& resultsQuery() const { return resultsQuery_; }
    /// Sets the list from outside (the screenshot mode stages one), as the
    /// answer to `query`; stops nothing.
    void setResults(const QList<QUrl>& results, const QString& query = {});
    /// `results` when they answer `query` (compared after trimming spaces
    /// and tabs), else the empty list. What Return opens.
    QList<QUrl> resultsFor(const QString& query) const;

    /// True while a search waits for its delay to pass.
    bool pending() const { return debounce_.isActive(); }
    /// Starts the waiting search now instead of after the delay.
    void flush();
    /// True from the start of a search until its answer arrives.
    bool running() const { return running_; }

    /// The text `update` would search, or empty when it would not search.
    static QString searchable(const QString& text);

signals:
    void resultsChanged();

private:
    friend class Shared<FileSearch>;
    FileSearch();
    void run(const QString& text);
    void stop();

    QList<QUrl> results_;
    QString resultsQuery_;
    QString waiting_;
    QTimer debounce_;
    quint64 generation_ = 0;
    bool running_ = false;
};

} // namespace velmora
