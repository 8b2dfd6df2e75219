#include "platform/local/LocalFileFinder.h"

#include "core/search/RecentlyUsed.h"

#include <QDir>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace velmora {

LocalFileFinder::LocalFileFinder(QString home, QString recentList, qint64 refreshAgeMs)
    : home_(home.isEmpty() ? QDir::homePath() : std::move(home)),
      recentList_(recentList.isEmpty() ? RecentlyUsed::defaultPath() : std::move(recentList)),
      refreshAgeMs_(refreshAgeMs) {}

LocalFileFinder::~LocalFileFinder() {
    if (cancel_)
        cancel_->store(true);
}

void LocalFileFinder::prepare() {
    if (building_)
        return;
    if (index_ && age_.isValid() && age_.elapsed() < refreshAgeMs_)
        return;
    startBuild();
}

void LocalFileFinder::startBuild() {
    building_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const QString home = home_;
    const QString list = recentList_;
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    QtConcurrent::run([home, list, cancel] {
        const QHash<QString, QDateTime> recent = RecentlyUsed::load(list);
        return std::make_shared<const FileIndex>(
            FileIndex::build(home, recent, FileIndex::kMaxEntries, cancel.get()));
    }).then(this, [this](std::shared_ptr<const FileIndex> index) {
        building_ = false;
        index_ = std::move(index);
        age_.start();
        emit built();
        auto waiting = std::exchange(waiting_, {});
        for (auto& [text, request] : waiting)
            runQuery(text, request.first, std::move(request.second));
    });
}

void LocalFileFinder::find(const QString& text, int limit, Done done) {
    if (!index_) {
        waiting_.emplace_back(text, std::make_pair(limit, std::move(done)));
        prepare();
        return;
    }
    runQuery(text, limit, std::move(done));
}

void LocalFileFinder::runQuery(const QString& text, int limit, Done done) {
    const std::shared_ptr<const FileIndex> index = index_;
    QtConcurrent::run([index, text, limit] {
        return index->query(text, limit);
    }).then(this, [done = std::move(done)](const QStringList& paths) {
        if (done)
            done(paths);
    });
}

} // namespace velmora
