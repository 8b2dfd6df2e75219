#pragma once

#include "core/search/FileIndex.h"
#include "platform/FileFinder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace velmora {

/// File search over an index of the names under the home folder. This
/// desktop keeps no index of its own that every machine has, so the
/// index is built here: the walk and the reading of the desktop's
/// recently-used list ("recently-used.xbel", for the last-use order) run on a
/// worker thread, and so does every query, over the one finished index.
///
/// `prepare()` builds the index the first time and rebuilds it when it is
/// older than `refreshAge` (the launcher calls it each time it opens, so a
/// launcher that was hidden for a while gets fresh names); a younger index
/// only takes the last-use dates again when the recently-used list changed
/// since. Until the new index is done, queries answer from the old one. A
/// query that arrives before the first index exists waits for it. No timer
/// runs at rest; quitting stops a walk that is under way.
class LocalFileFinder : public QObject, public FileFinder {
    Q_OBJECT
public:
    /// `home` empty: the user's home folder; `recentList` empty: the
    /// desktop's recently-used list.
    explicit LocalFileFinder(QString home = {}, QString recentList = {},
                             qint64 refreshAgeMs = 10 * 60 * 1000);
    ~LocalFileFinder() override;

    void prepare() override;
    void find(const QString& text, int limit, Done done) override;

    /// True while a build runs.
    bool building() const { return building_; }
    /// The finished index, or null before the first build ends.
    std::shared_ptr<const FileIndex> index() const { return index_; }

signals:
    /// A build finished and its index is in use.
    void built();

private:
    void startBuild();
    void startDatesRefresh();
    void runQuery(const QString& text, int limit, Done done);

    QString home_;
    QString recentList_;
    qint64 refreshAgeMs_;
    std::shared_ptr<const FileIndex> index_;
    QElapsedTimer age_;
    /// Modification time of the recently-used list the dates were read from.
    QDateTime listStamp_;
    bool building_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::vector<std::pair<QString, std::pair<int, Done>>> waiting_;
};

} // namespace velmora
