/*
 * Keeps each named board as a JSON file in one folder and holds no state but that folder's path,
 * so every listing looks at the disk again. Saving, loading and removing by name go through
 * `path`, which cleans the name first. Names that come from the listing are deleted by their exact
 * file name instead, since a file put there by other means may have a name that cleaning would
 * change.
 */
#include "core/grid/SavedLayouts.h"

#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/StoreError.h"
#include "core/base/Text.h"
#include "core/grid/BoardStore.h"

#include <QDir>
#include <QFile>
#include <QTextBoundaryFinder>

namespace velmora {
namespace {

const QString kJsonSuffix = QStringLiteral(".json");

// White space around a name: tabs and every space character (no-break and
// ideographic spaces included), but not line breaks. All of them lie in the
// Basic Multilingual Plane, so one UTF-16 unit decides.
bool isTrimmed(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

SavedLayouts::SavedLayouts(QString folder) : folder_(std::move(folder)) {}

// Separators are replaced before the trimming, so "/" cannot lead out of the folder: " Work/Home "
// becomes "Work-Home". Cleaning a cleaned name changes nothing, because neither "-" nor "Layout"
// is altered by a second pass.
QString SavedLayouts::cleanName(const QString& name) {
    QString cleaned = name;
    cleaned.replace(QLatin1Char('/'), QLatin1Char('-'));
    cleaned.replace(QLatin1Char(':'), QLatin1Char('-'));
    qsizetype begin = 0;
    qsizetype end = cleaned.size();
    while (begin < end && isTrimmed(cleaned.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(cleaned.at(end - 1)))
        --end;
    cleaned = cleaned.mid(begin, end - begin);
    return cleaned.isEmpty() ? QStringLiteral("Layout") : cleaned;
}

// Names with the same clean form share one file: "a/b" and "a:b" both lead to "a-b.json", so
// saving one replaces the other.
QString SavedLayouts::path(const QString& name) const {
    return QDir(folder_).filePath(cleanName(name) + kJsonSuffix);
}

QStringList SavedLayouts::names() const {
    QStringList out;
    // Hidden files are included so that a layout whose name starts with a dot is listed too.
    const QStringList files = QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files) {
        if (file.endsWith(kJsonSuffix))
            out.append(file.chopped(kJsonSuffix.size()));
    }
    Text::sortLocalizedStandard(out);
    return out;
}

void SavedLayouts::save(const Board& board, const QString& as) const {
    if (!QDir().mkpath(folder_)) {
        throw StoreError(StoreError::Kind::folder,
                         QStringLiteral("Could not create the folder “%1”.").arg(folder_));
    }
    // Encoded before the existing file is touched; only then is the old file examined, set aside
    // if need be, and replaced.
    const QByteArray encoded = BoardStore::encode(board);
    const QString target = path(as);
    // The test is the decoder that `load` uses: a file that `load` could open is simply replaced,
    // while one it could not decode is kept under another name. If that move fails, the save stops
    // here, so the unreadable data is not overwritten.
    if (!FileIO::setAsideIfUndecodable(target, [](const QByteArray& data) {
            return BoardStore::decodeBoard(data).has_value();
        }))
        throw StoreError(
            StoreError::Kind::setAside,
            QStringLiteral("The unreadable file “%1” could not be set aside.").arg(target));
    QString error;
    if (!FileIO::writeAtomically(target, encoded, &error))
        throw StoreError(StoreError::Kind::write, error);
}

std::optional<Board> SavedLayouts::load(const QString& name) const {
    const auto data = FileIO::readStore(path(name), BoardStore::kMaxFileBytes);
    if (!data)
        return std::nullopt;
    return BoardStore::decodeBoard(*data);
}

void SavedLayouts::remove(const QString& name) const {
    QFile::remove(path(name));
}

bool SavedLayouts::removeListed(const QString& listedName, QString* error) const {
    // A listed name is a file name: it never holds a folder separator.
    if (listedName.isEmpty() || listedName.contains(QLatin1Char('/'))) {
        setError(error, QStringLiteral("No saved layout of that name."));
        return false;
    }
    // Built from the listed name without `path`: for a file "a:b.json", `path` would give
    // "a-b.json" and so delete another layout or none.
    QFile file(QDir(folder_).filePath(listedName + kJsonSuffix));
    if (!file.exists()) {
        setError(error, QStringLiteral("No saved layout of that name."));
        return false;
    }
    if (!file.remove()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

// "Desk (2)" gives "display-desk--2-": the space and both brackets each become a "-". Different
// display names can therefore share a key.
QString SavedLayouts::displayKey(const QString& displayName) {
    const QString lower = displayName.toLower();
    QString key = QStringLiteral("display-");
    // Steps by grapheme, not by UTF-16 unit, so that a symbol made of several code points yields
    // one "-" and a letter keeps its combining marks.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    qsizetype next;
    while ((next = finder.toNextBoundary()) != -1) {
        if (next == start)
            continue;
        // A character counts by its first scalar: "é" written as "e" and a
        // combining accent is one letter.
        const QStringView character = QStringView(lower).mid(start, next - start);
        const char32_t first = character.toUcs4().value(0);
        if (QChar::isLetterOrNumber(first))
            key += character;
        else
            key += QLatin1Char('-');
        start = next;
    }
    return key;
}

} // namespace velmora
