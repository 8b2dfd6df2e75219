#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace velmora {

/// The names of the files and folders under a home folder, for finding
/// documents by a part of their name. Built once by walking the folder (on a
/// worker thread) and then only read, so any number of threads may query
/// one index at once.
///
/// The walk leaves out hidden files and folders, every folder named
/// "Library" or "node_modules", application bundles (folders ending in
/// ".app"), and does not follow links to folders. It stops at `kMaxEntries`.
class FileIndex {
public:
    static constexpr int kMaxEntries = 200000;

    /// One name to add without walking (benchmarks, tests).
    struct Item {
        QString path;
        QDateTime lastUsed; ///< invalid when never recorded
        QDateTime modified;
    };

    FileIndex() = default;

    /// Walks `home` breadth first. `lastUsed` gives the recorded last-use
    /// date by absolute path. A set `cancel` stops the walk early (the index
    /// then holds what was found so far).
    static FileIndex build(const QString& home, const QHash<QString, QDateTime>& lastUsed,
                           int maxEntries = kMaxEntries, const std::atomic<bool>* cancel = nullptr);
    /// An index of the given items, in that order, at most `maxEntries`.
    static FileIndex fromItems(const std::vector<Item>& items, int maxEntries = kMaxEntries);

    /// True for a folder the walk does not enter or list: hidden,
    /// "Library", "node_modules" or an application bundle.
    static bool prunedFolder(const QString& name);
    /// True for a path inside a Library or node_modules folder or a hidden
    /// file or folder ("/Library/", "/node_modules/" or "/." anywhere).
    static bool excludedPath(const QString& path);

    /// The paths whose name holds `text` (case, diacritics and width
    /// ignored; spaces and tabs at both ends trimmed), most recently used
    /// first, then most recently modified, at most `limit`. Only the first
    /// `inspect` of that order are looked at; excluded paths among them are
    /// skipped. Empty for an empty text.
    QStringList query(const QString& text, int limit = 8, int inspect = 60) const;

    /// The same index with the last-use dates taken from `lastUsed`.
    FileIndex withLastUsed(const QHash<QString, QDateTime>& lastUsed) const;

    qsizetype size() const { return qsizetype(entries_.size()); }
    /// True when the walk stopped at the entry cap.
    bool full() const { return full_; }
    QStringList paths() const;

private:
    struct Entry {
        qint32 folder = 0; ///< index into folders_
        qint32 name = 0;   ///< start of the name in names_
        qint32 nameLength = 0;
        qint32 folded = 0;   ///< start of the folded name in folded_
        qint64 lastUsed = 0; ///< ms since the epoch, 0 when never recorded
        qint64 modified = 0;
    };

    void add(qint32 folder, const QString& name, qint64 lastUsed, qint64 modified);
    QString path(const Entry& e) const;

    /// The walked folder; excluded paths are judged below it only.
    QString root_;
    QStringList folders_;
    QString names_;
    /// The folded names, each followed by a line break, which no name holds
    /// after folding and no query matches across.
    QString folded_;
    std::vector<Entry> entries_;
    bool full_ = false;
};

} // namespace velmora
