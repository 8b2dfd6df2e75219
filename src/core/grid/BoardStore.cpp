/*
 * Turns boards and backups into JSON and back, and keeps one board file together with a history of
 * the contents it replaced. A save reads the current file, encodes the new board, stores the old
 * bytes as a snapshot when they qualify, prunes the history and only then replaces the board file.
 * The history has no index: time and reason live in each file name, which `historyFileName` builds
 * and `snapshots` parses, so the two must change together. Loading reports failure as an empty
 * optional, while saving throws `StoreError`.
 */
#include "core/grid/BoardStore.h"

#include "core/base/Clock.h"
#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/StoreError.h"
#include "core/base/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

const QString kBoard = QStringLiteral("board");
const QString kVersion = QStringLiteral("version");
const QString kWorkspaces = QStringLiteral("workspaces");
// Appended by `historyFileName` and required by `snapshots`; with another suffix, history files
// already on disk would be neither listed nor pruned.
const QString kJsonSuffix = QStringLiteral(".json");

// The longest file name most file systems accept, in bytes.
constexpr int kMaxFileNameBytes = 255;
constexpr int kMaxReasonGraphemes = 60;

// `mkpath` also creates missing parents and succeeds when the folder already exists, so every save
// can call this unconditionally.
void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        throw StoreError(StoreError::Kind::folder,
                         QStringLiteral("Could not create the folder “%1”.").arg(folder));
    }
}

// Turns a failed write into an exception, which is what stops `save` before the board file is
// replaced when the snapshot could not be written.
void writeFile(const QString& path, const QByteArray& data) {
    QString error;
    if (!FileIO::writeAtomically(path, data, &error))
        throw StoreError(StoreError::Kind::write, error);
}

} // namespace

// MARK: Backup

BoardStore::Backup::Backup(Board board, QList<Workspace> workspaces)
    : version(kFormatVersion), board(std::move(board)), workspaces(std::move(workspaces)) {}

QJsonValue BoardStore::Backup::toJson() const {
    return QJsonObject{{kBoard, board.toJson()},
                       {kVersion, static_cast<double>(version)},
                       {kWorkspaces, Workspace::toJson(workspaces)}};
}

// The checks run in order and stop at the first fault; no partly filled backup is returned.
std::optional<BoardStore::Backup> BoardStore::Backup::fromJson(const QJsonValue& json,
                                                               QString* error) {
    if (!json.isObject()) {
        setError(error, QStringLiteral("Expected an object for a backup."));
        return std::nullopt;
    }
    const QJsonObject o = json.toObject();
    const auto version = Json::requireInteger(o, kVersion, error);
    if (!version)
        return std::nullopt;
    const auto boardObject = Json::requireObject(o, kBoard, error);
    if (!boardObject)
        return std::nullopt;
    auto board = Board::fromJson(*boardObject, error);
    if (!board)
        return std::nullopt;
    // A missing key would reach the list parser as an undefined value; checking here lets the
    // error name the key.
    if (!o.contains(kWorkspaces)) {
        setError(error, QStringLiteral("No value associated with key \"workspaces\"."));
        return std::nullopt;
    }
    auto workspaces = Workspace::listFromJson(o.value(kWorkspaces), error);
    if (!workspaces)
        return std::nullopt;
    // The constructor stamps `kFormatVersion`, so the number read has to be put in afterwards: a
    // file saying 2 yields a backup whose version is 2, not 1.
    Backup backup(std::move(*board), std::move(*workspaces));
    backup.version = *version;
    return backup;
}

// MARK: Store

BoardStore::BoardStore(QString file, QString historyFolder, int keep)
    : file_(std::move(file)), historyFolder_(std::move(historyFolder)), keep_(std::max(keep, 0)) {}

std::optional<QByteArray> BoardStore::encoder(const QJsonValue& value) {
    return Json::encodePretty(value);
}

// `save` compares this result byte for byte with the file. A change in formatting alone therefore
// makes the next save with a reason add a snapshot, even for an unchanged board.
QByteArray BoardStore::encode(const Board& board) {
    Json::Writer out;
    // About the size of an app tile; folders and the per-app keys grow it.
    out.reserve(static_cast<qsizetype>(board.tiles.size()) * 112 + 256);
    board.write(out);
    return out.take();
}

std::optional<Board> BoardStore::decodeBoard(const QByteArray& data) {
    return JsonFile::decode<Board>(data);
}

std::optional<Board> BoardStore::load() const {
    const auto data = FileIO::readStore(file_, kMaxFileBytes);
    if (!data)
        return std::nullopt;
    return decodeBoard(*data);
}

std::optional<Board> BoardStore::board(const Snapshot& in) const {
    const auto data = FileIO::readStore(in.url, kMaxFileBytes);
    if (!data)
        return std::nullopt;
    return decodeBoard(*data);
}

QString BoardStore::historyFileName(qint64 milliseconds, const QString& reason) {
    QString cleaned = reason;
    // Left in place, a slash would be taken as a path separator when the name is joined to the
    // history folder.
    cleaned.replace(QLatin1Char('/'), QLatin1Char('-'));
    cleaned.replace(QLatin1Char('_'), QLatin1Char(' '));
    cleaned = Text::prefixGraphemes(cleaned, kMaxReasonGraphemes);
    const QString number = QString::number(milliseconds);
    // Digits, underscore and suffix are ASCII, so their character count is also their byte count.
    // For 1700000000123 that is 13 + 1 + 5 = 19, leaving 236 bytes for the reason; 60 graphemes
    // can exceed that, since a single emoji sequence may take 25 bytes.
    const int fixedBytes =
        static_cast<int>(number.size()) + 1 + static_cast<int>(kJsonSuffix.size());
    cleaned = Text::prefixUtf8Bytes(cleaned, kMaxFileNameBytes - fixedBytes);
    return number + QLatin1Char('_') + cleaned + kJsonSuffix;
}

void BoardStore::save(const Board& board, const std::optional<QString>& reason) const {
    save(board, reason, Clock::current().now());
}

void BoardStore::save(const Board& board, const std::optional<QString>& reason,
                      const QDateTime& at) const {
    makeFolder(QFileInfo(file_).absolutePath());

    // The current content: kept for the history when it decodes, moved aside
    // when it does not, so that the write below never destroys it.
    std::optional<QByteArray> current;
    if (QFileInfo::exists(file_)) {
        current = FileIO::read(file_, kMaxFileBytes);
        if (!current || !decodeBoard(*current)) {
            current.reset();
            // A failed move matters only while the file is still there; if it has vanished in the
            // meantime, nothing is left to protect and the save goes on.
            if (!FileIO::setAside(file_) && QFileInfo::exists(file_)) {
                throw StoreError(
                    StoreError::Kind::setAside,
                    QStringLiteral("The unreadable file “%1” could not be moved aside.")
                        .arg(file_));
            }
        }
    }

    const QByteArray encoded = encode(board);
    // `current` is empty both for a first save and after a file was moved aside, so neither makes
    // a snapshot. Identical bytes make none either, though the board file is still written below.
    if (reason && current && encoded != *current) {
        makeFolder(historyFolder_);
        const qint64 now = Dates::millisecondsSince1970(at);
        writeFile(QDir(historyFolder_).filePath(historyFileName(now, *reason)), *current);
        prune();
    }
    writeFile(file_, encoded);
}

std::vector<BoardStore::Snapshot> BoardStore::snapshots() const {
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    std::vector<Snapshot> out;
    const QFileInfoList entries =
        QDir(historyFolder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString fileName = entry.fileName();
        if (!fileName.endsWith(kJsonSuffix) || fileName.size() == kJsonSuffix.size())
            continue;
        const QString name = fileName.chopped(kJsonSuffix.size());
        const qsizetype underscore = name.indexOf(QLatin1Char('_'));
        if (underscore < 0)
            continue;
        // Splits at the first underscore, so later ones stay in the reason: "5_a_b" gives the
        // number 5 and the reason "a_b". An empty number fails the pattern.
        const QString digits = name.left(underscore);
        if (!number.match(digits).hasMatch())
            continue;
        // Beyond the range of dates (about 275,000 years) the number names no time.
        const double ms = digits.toDouble();
        if (!std::isfinite(ms) || ms > 8.64e15)
            continue;
        const QDateTime date = Dates::fromSecondsSince1970(ms / 1000.0);
        out.push_back(Snapshot{name, date, name.mid(underscore + 1), entry.filePath()});
    }
    // Snapshots with equal dates keep the name order of the directory listing.
    std::stable_sort(out.begin(), out.end(),
                     [](const Snapshot& a, const Snapshot& b) { return a.date > b.date; });
    return out;
}

// Relies on the newest-first order: with `keep_` 60 and 62 snapshots, indexes 60 and 61, the two
// oldest, go. The constructor's clamp to 0 matters here, as a negative number cast to `size_t`
// would be huge and nothing would be pruned. Files whose names `snapshots` skips are left alone.
void BoardStore::prune() const {
    const std::vector<Snapshot> all = snapshots();
    for (size_t i = static_cast<size_t>(keep_); i < all.size(); ++i)
        QFile::remove(all[i].url);
}

} // namespace velmora
