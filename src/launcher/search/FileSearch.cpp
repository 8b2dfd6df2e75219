/*
 * Turns the launcher's changing text into a list of files. update either restarts the delay or
 * empties the list; when the timer fires, or flush is called, run asks the FileFinder, and the
 * answer goes through setResults, which tells the listeners. `generation_` ties each answer to its
 * search: stop raises it, and run begins with stop, so a late answer no longer matches.
 */
#include "launcher/search/FileSearch.h"

#include "core/base/Text.h"
#include "core/search/Calculator.h"
#include "platform/FileFinder.h"
#include "platform/Platform.h"

#include <QPointer>

namespace velmora {

FileSearch& FileSearch::shared() {
    return Shared<FileSearch>::getOrMake();
}

FileSearch::FileSearch() {
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { run(waiting_); });
}

QString FileSearch::searchable(const QString& text) {
    const QString trimmed = Text::trimmedSpaces(text);
    if (Text::graphemeCount(trimmed) < 2 || trimmed.startsWith(QLatin1Char(':')) ||
        Calculator::evaluate(trimmed))
        return {};
    return trimmed;
}

void FileSearch::update(const QString& text) {
    debounce_.stop();
    const QString trimmed = searchable(text);
    if (!trimmed.isEmpty()) {
        waiting_ = trimmed;
        debounce_.start();
        return;
    }
    stop();
    setResults({});
    if (Text::trimmedSpaces(text).isEmpty())
        if (const auto finder = Platform::find<FileFinder>())
            finder->prepare();
}

void FileSearch::flush() {
    if (!debounce_.isActive())
        return;
    debounce_.stop();
    run(waiting_);
}

void FileSearch::run(const QString& text) {
    stop();
    const auto finder = Platform::find<FileFinder>();
    if (!finder)
        return;
    running_ = true;
    const quint64 generation = generation_;
    QPointer<FileSearch> self(this);
    finder->find(text, kLimit, [self, generation, text](const QStringList& paths) {
        // An answer to a search that was stopped or replaced is dropped.
        if (!self || self->generation_ != generation)
            return;
        // Cleared before setResults, so that listeners of `resultsChanged` already see the search
        // as ended.
        self->running_ = false;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        self->setResults(urls, text);
    });
}

void FileSearch::stop() {
    // The finder is not called here: its answer may still come and is then ignored.
    ++generation_;
    running_ = false;
}

void FileSearch::setResults(const QList<QUrl>& results, const QString& query) {
    const QString answered = results.isEmpty() ? QString() : Text::trimmedSpaces(query);
    if (results == results_ && answered == resultsQuery_)
        return;
    // When a longer text finds the same files, say "rep" and then "repo", only `resultsQuery_`
    // moves on: resultsFor accepts the new text, and the rows are not rebuilt for nothing.
    const bool changed = results != results_;
    results_ = results;
    resultsQuery_ = answered;
    if (changed)
        emit resultsChanged();
}

QList<QUrl> FileSearch::resultsFor(const QString& query) const {
    if (results_.isEmpty() || resultsQuery_ != Text::trimmedSpaces(query))
        return {};
    return results_;
}

} // namespace velmora
