#pragma once

#include "platform/FileFinder.h"
#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace velmora::test {

/// A file finder that keeps every request until the test answers it, in any
/// order.
class FakeFileFinder : public FileFinder {
public:
    struct Request {
        QString text;
        int limit = 0;
        Done done;
    };
    QList<Request> requests;
    int prepares = 0;

    void prepare() override { ++prepares; }
    void find(const QString& text, int limit, Done done) override {
        requests.append({text, limit, std::move(done)});
    }
    /// Answers request `i` with `paths`.
    void answer(qsizetype i, const QStringList& paths) {
        const Done done = requests.at(i).done;
        done(paths);
    }
};

/// Records the links and files asked to be opened; refuses none.
class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool open(const QUrl& url) override {
        opened.append(url);
        return true;
    }
};

} // namespace velmora::test
