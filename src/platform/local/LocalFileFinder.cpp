/*
 * Answers file name queries from an immutable index that worker threads build and search. The
 * members are changed only in the delivered callbacks and the public calls; workers get copies or
 * shared pointers, so no lock is needed. prepare() chooses between a full walk and a cheaper
 * refresh of the last-use dates, and building_ lets only one of them run at a time. find() queues
 * its request while there is no index, and the end of the build runs the queue.
 */
#include "platform/local/LocalFileFinder.h"

#include "core/base/DeliverLater.h"
#include "core/search/RecentlyUsed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora {

LocalFileFinder::LocalFileFinder(QString home, QString recentList, qint64 refreshAgeMs)
    : home_(home.isEmpty() ? QDir::homePath() : std::move(home)),
      recentList_(recentList.isEmpty() ? RecentlyUsed::defaultPath() : std::move(recentList)),
      refreshAgeMs_(refreshAgeMs) {
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // The worker shares ownership of this flag, so it can still read it after this object
            // is gone.
            if (cancel_)
                cancel_->store(true);
        });
}

LocalFileFinder::~LocalFileFinder() {
    if (cancel_)
        cancel_->store(true);
}

void LocalFileFinder::prepare() {
    if (building_)
        return;
    // With the default age of 600000 ms, an index built 5 minutes ago gets only new dates, while
    // one built 10 minutes ago is walked again.
    if (index_ && age_.isValid() && age_.elapsed() < refreshAgeMs_) {
        startDatesRefresh();
        return;
    }
    startBuild();
}

void LocalFileFinder::startDatesRefresh() {
    building_ = true;
    const std::shared_ptr<const FileIndex> index = index_;
    const QString list = recentList_;
    const QDateTime stamp = listStamp_;
    auto refresh = QtConcurrent::run([index, list, stamp] {
        const QDateTime now = QFileInfo(list).lastModified();
        // A null index tells the callback that the list is unchanged and the current index stays.
        if (now == stamp)
            return std::make_pair(std::shared_ptr<const FileIndex>(), stamp);
        return std::make_pair(
            std::make_shared<const FileIndex>(index->withLastUsed(RecentlyUsed::load(list))), now);
    });
    Later::deliver(refresh, this,
                   [this](const std::pair<std::shared_ptr<const FileIndex>, QDateTime>& result) {
                       building_ = false;
                       if (!result.first)
                           return;
                       // age_ is not restarted here: the names are as old as before, so the next
                       // full build still comes when due.
                       index_ = result.first;
                       listStamp_ = result.second;
                   });
}

void LocalFileFinder::startBuild() {
    building_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const QString home = home_;
    const QString list = recentList_;
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    auto build = QtConcurrent::run([home, list, cancel] {
        // The time is read before the list: if the list is written in between, the stored stamp is
        // older than the file and the next refresh reads it again.
        const QDateTime stamp = QFileInfo(list).lastModified();
        const QHash<QString, QDateTime> recent = RecentlyUsed::load(list);
        return std::make_pair(std::make_shared<const FileIndex>(FileIndex::build(
                                  home, recent, FileIndex::kMaxEntries, cancel.get())),
                              stamp);
    });
    Later::deliver(build, this,
                   [this](const std::pair<std::shared_ptr<const FileIndex>, QDateTime>& result) {
                       building_ = false;
                       index_ = result.first;
                       listStamp_ = result.second;
                       age_.start();
                       emit built();
                       // The index is already set here, so a find() called from now on runs at
                       // once and adds nothing to the queue.
                       auto waiting = std::exchange(waiting_, {});
                       for (auto& [text, request] : waiting)
                           runQuery(text, request.first, std::move(request.second));
                   });
}

void LocalFileFinder::find(const QString& text, int limit, Done done) {
    if (!index_) {
        // Queued before prepare(), which returns at once when a build is already running; that
        // build then answers this request too.
        waiting_.emplace_back(text, std::make_pair(limit, std::move(done)));
        prepare();
        return;
    }
    runQuery(text, limit, std::move(done));
}

void LocalFileFinder::runQuery(const QString& text, int limit, Done done) {
    // The query holds its own reference, so a newer index may replace index_ while the worker
    // still reads this one.
    const std::shared_ptr<const FileIndex> index = index_;
    auto query = QtConcurrent::run([index, text, limit] { return index->query(text, limit); });
    Later::deliver(query, this, [done = std::move(done)](const QStringList& paths) {
        if (done)
            done(paths);
    });
}

} // namespace velmora
