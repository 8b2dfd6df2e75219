/*
 * Indexes file and folder names and answers substring queries on them, most recently used first.
 * build() and fromItems() both feed add(), which appends each name to one long text, its folded
 * form to another, and a small record of offsets to the entry list. query() searches the folded
 * text in one pass, maps the hits back to entries, ranks them by date and only then joins folder
 * and name into paths. Once an index is built, its const methods only read it.
 */
#include "core/search/FileIndex.h"

#include "core/base/Text.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <deque>

namespace velmora {

namespace {

qint64 ms(const QDateTime& t) {
    // An invalid date becomes 0, so entries without a recorded use tie with each other in query()
    // and are ordered by their modification date.
    return t.isValid() ? t.toMSecsSinceEpoch() : 0;
}

/// A name as the index compares it; line breaks (which a file name may
/// hold) become spaces so that they cannot join two names.
QString foldedName(const QString& name) {
    QString f = Text::fold(name);
    f.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return f;
}

} // namespace

bool FileIndex::prunedFolder(const QString& name) {
    // The comparisons are case-sensitive: a folder named "library" is walked.
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("Library") ||
           name == QLatin1String("node_modules") || name.endsWith(QLatin1String(".app"));
}

bool FileIndex::excludedPath(const QString& path) {
    // The patterns need a slash before the folder name, so the path passed in must keep its
    // leading slash. "/Library" itself does not match, only what lies inside it, whereas "/." also
    // matches the hidden entry itself.
    return path.contains(QLatin1String("/Library/")) || path.contains(QLatin1String("/.")) ||
           path.contains(QLatin1String("/node_modules/"));
}

void FileIndex::add(qint32 folder, const QString& name, qint64 lastUsed, qint64 modified) {
    Entry e;
    e.folder = folder;
    // Both offsets are read before the texts grow. After "a.txt", an entry "b" gets name 5 and
    // folded 6, the extra one being the line break. They are 32-bit, so each text must stay below
    // 2^31 characters.
    e.name = qint32(names_.size());
    e.nameLength = qint32(name.size());
    e.folded = qint32(folded_.size());
    e.lastUsed = lastUsed;
    e.modified = modified;
    names_ += name;
    folded_ += foldedName(name);
    folded_ += QLatin1Char('\n');
    entries_.push_back(e);
}

QString FileIndex::path(const Entry& e) const {
    const QString& folder = folders_.at(e.folder);
    const QStringView name = QStringView(names_).mid(e.name, e.nameLength);
    QString out;
    out.reserve(folder.size() + 1 + name.size());
    out += folder;
    // A folder such as "/" already ends in a slash: "/" and "etc" give "/etc", not "//etc".
    if (!folder.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    out += name;
    return out;
}

FileIndex FileIndex::build(const QString& home, const QHash<QString, QDateTime>& lastUsed,
                           int maxEntries, const std::atomic<bool>* cancel) {
    FileIndex index;
    index.root_ = home;
    std::deque<QString> pending{home};
    while (!pending.empty()) {
        // Checked once per folder, so a folder already being listed is finished before the walk
        // stops.
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        // Taking folders from the front and adding them at the back lists shallow levels first, so
        // reaching the cap costs the deepest entries.
        const QString folder = pending.front();
        pending.pop_front();
        const qint32 folderIndex = qint32(index.folders_.size());
        index.folders_.append(folder);
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const QString name = info.fileName();
            if (name.startsWith(QLatin1Char('.')))
                continue;
            const bool folderEntry = info.isDir();
            if (folderEntry && prunedFolder(name))
                continue;
            // Tested before adding, so the index never exceeds the cap. A tree with exactly
            // maxEntries entries does not count as full; it takes one more.
            if (index.size() >= maxEntries) {
                index.full_ = true;
                return index;
            }
            const QString path = info.filePath();
            // A path missing from the hash yields an invalid date, stored as 0. The keys must be
            // spelled as the walk spells paths, starting with home as given.
            index.add(folderIndex, name, ms(lastUsed.value(path)), ms(info.lastModified()));
            // isDir() is also true for a link to a folder, so such a link is listed but not
            // queued; following it could loop or list files twice.
            if (folderEntry && !info.isSymLink())
                pending.push_back(path);
        }
    }
    return index;
}

FileIndex FileIndex::fromItems(const std::vector<Item>& items, int maxEntries) {
    FileIndex index;
    QHash<QString, qint32> folders;
    for (const Item& item : items) {
        if (index.size() >= maxEntries) {
            index.full_ = true;
            break;
        }
        const qsizetype slash = item.path.lastIndexOf(QLatin1Char('/'));
        // "/a/b.txt" splits into "/a" and "b.txt". A slash at position 0, or none at all, puts the
        // item in "/".
        const QString folder = slash <= 0 ? QStringLiteral("/") : item.path.left(slash);
        auto at = folders.constFind(folder);
        if (at == folders.constEnd()) {
            at = folders.insert(folder, qint32(index.folders_.size()));
            index.folders_.append(folder);
        }
        index.add(*at, item.path.mid(slash + 1), ms(item.lastUsed), ms(item.modified));
    }
    // root_ stays empty here, so query() judges the whole path of each item for exclusion.
    return index;
}

QStringList FileIndex::query(const QString& text, int limit, int inspect) const {
    QStringList out;
    const QString needle = foldedName(Text::trimmedSpaces(text));
    if (needle.isEmpty() || limit <= 0 || inspect <= 0 || entries_.empty())
        return out;

    // One search over all folded names; each hit is mapped to its entry by the
    // entries' start offsets, which grow with the entry index.
    std::vector<qint32> hits;
    const QStringView all(folded_);
    std::size_t entry = 0;
    qsizetype from = 0;
    while ((from = all.indexOf(needle, from)) >= 0) {
        // Hits come in rising order, so this cursor only moves forward. With entries starting at 0
        // and 6, a hit at 7 moves it to entry 1.
        while (entry + 1 < entries_.size() && entries_[entry + 1].folded <= from)
            ++entry;
        hits.push_back(qint32(entry));
        if (entry + 1 >= entries_.size())
            break;
        // Jumps to the next name, so one that holds the needle twice is still a single hit.
        from = entries_[entry + 1].folded;
    }

    const auto newer = [this](qint32 a, qint32 b) {
        const Entry& x = entries_[std::size_t(a)];
        const Entry& y = entries_[std::size_t(b)];
        if (x.lastUsed != y.lastUsed)
            return x.lastUsed > y.lastUsed;
        if (x.modified != y.modified)
            return x.modified > y.modified;
        // The position settles ties, because partial_sort does not keep the order of equal
        // elements.
        return a < b;
    };
    const std::size_t looked = std::min<std::size_t>(hits.size(), std::size_t(inspect));
    std::partial_sort(hits.begin(), hits.begin() + qsizetype(looked), hits.end(), newer);
    for (std::size_t i = 0; i < looked && out.size() < limit; ++i) {
        const QString p = path(entries_[std::size_t(hits[i])]);
        // Cutting off the root keeps a home folder that itself lies below a hidden folder from
        // excluding everything. Skipped paths are not replaced from beyond `looked`, so fewer than
        // `limit` may be returned.
        if (!excludedPath(p.mid(root_.size())))
            out.append(p);
    }
    return out;
}

FileIndex FileIndex::withLastUsed(const QHash<QString, QDateTime>& lastUsed) const {
    FileIndex copy = *this;
    // Works on a copy, so threads still querying this index are not disturbed. Entries absent from
    // the hash drop to 0 and lose their earlier date.
    for (Entry& e : copy.entries_)
        e.lastUsed = ms(lastUsed.value(path(e)));
    return copy;
}

QStringList FileIndex::paths() const {
    QStringList out;
    out.reserve(size());
    for (const Entry& e : entries_)
        out.append(path(e));
    return out;
}

} // namespace velmora
