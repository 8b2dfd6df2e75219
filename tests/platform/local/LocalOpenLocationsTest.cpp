// Open folders from a fake answer of the file manager's bus property, and
// Firefox tabs from session files written here.

#include "platform/local/LocalOpenLocations.h"
#include "platform/local/FirefoxSession.h"

#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

#include <sys/resource.h>

namespace velmora {
namespace {

using velmora::test::TempHome;

#if !defined(__SANITIZE_ADDRESS__)
/// The process's data segment and private mappings now, in bytes ("VmData").
qint64 dataBytesInUse() {
    // Reads what the kernel reports for this very process. A result of 0 stands for "could not be
    // told", either because the file did not open or because it has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmData:   1234 kB" loses its seven-character label, is trimmed to "1234 kB"
    // and cut at the space. The 1234 is in units of 1024 bytes, so 1263616 comes back.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}
#endif

// The windows are listed here out of order on purpose: the expected folders follow the window
// paths, so window 1 gives "My Files" and "Docs" before window 2 is looked at. Both mentions of
// "Docs" in window 2 are then repeats, the sftp and trash locations have no local path, and window
// 3 adds nothing.
TEST(LocalOpenLocationsTest, FoldersAreTheLocalLocationsOfTheWindowsEachOnce) {
    const LocalOpenLocations::Answer answer{
        {"/org/fm/window/2", {"file:///home/me/Docs", "sftp://host/srv", "file:///home/me/Docs"}},
        {"/org/fm/window/1", {"file:///home/me/My%20Files", "trash:///", "file:///home/me/Docs"}},
        {"/org/fm/window/3", {}},
    };
    LocalOpenLocations locations([&] { return std::optional(answer); });
    EXPECT_EQ(locations.fileManagerFolders(), QStringList({"/home/me/My Files", "/home/me/Docs"}));
    // An answer that could not be had at all gives an empty list, just as no open windows would.
    LocalOpenLocations none([] { return std::optional<LocalOpenLocations::Answer>(); });
    EXPECT_TRUE(none.fileManagerFolders().isEmpty());
}

/// An LZ4 block of literals only, which every decoder accepts.
QByteArray literalBlock(const QByteArray& data) {
    QByteArray out;
    // The high half of the first byte holds the literal count up to 14. The value 15 there means
    // that further bytes follow and are added to it, up to and including the first one below 255.
    qsizetype rest = data.size();
    if (rest < 15) {
        out.append(char(rest << 4));
    } else {
        out.append(char(0xF0));
        rest -= 15;
        // For 300 bytes, 285 are left after the first 15: one byte of 255 and a last one of 30,
        // since 15 + 255 + 30 = 300.
        for (; rest >= 255; rest -= 255)
            out.append(char(255));
        // Written even when it is 0, as for 15 or 270 bytes of data: without a closing byte below
        // 255 a decoder would take the first literal for more length.
        out.append(char(rest));
    }
    return out + data;
}

// Builds a whole file: eight bytes of magic, the decoded size in four bytes, then the block. A
// negative announced size means the true one; any other value lets a test write a header that
// disagrees with its block.
QByteArray mozLz4(const QByteArray& json, qint64 announced = -1) {
    const quint32 size = quint32(announced < 0 ? json.size() : announced);
    // The length is passed because the magic ends in a zero byte, which a plain string constructor
    // would drop.
    QByteArray file("mozLz40\0", 8);
    // The size goes lowest byte first, so 0x10000000 becomes 00 00 00 10.
    for (int i = 0; i < 4; ++i)
        file.append(char((size >> (8 * i)) & 0xFF));
    return file + literalBlock(json);
}

// Each tab covers one rule. An index counts from 1, so the first tab shows its first entry; a tab
// without an index shows its last entry; a tab with no entries, or with index 7 of one entry,
// gives nothing. Closed windows sit under a key of their own and must not be read.
const QByteArray kSession = R"({"windows":[
  {"tabs":[{"entries":[{"url":"https://one.example/"},{"url":"https://two.example/"}],"index":1},
           {"entries":[{"url":"about:newtab"}]},
           {"entries":[]},
           {"entries":[{"url":"https://far.example/"}],"index":7}]},
  {"tabs":[{"entries":[{"url":"https://a.example/"},{"url":"https://b.example/"}]}]}],
  "_closedWindows":[{"tabs":[{"entries":[{"url":"https://closed.example/"}]}]}]})";

TEST(LocalOpenLocationsTest, MozLz4FilesDecodeOnlyWhenWhole) {
    EXPECT_EQ(FirefoxSession::decode(mozLz4(kSession)), kSession);
    // Each row spoils one thing. The magic differs in its seventh byte only, the sizes are off by
    // a single byte in either direction, and the truncated file lacks ten literals that its block
    // still counts. 0xFFFFFFFF is positive as a 64-bit number, so the helper writes it as it is.
    const struct Row {
        const char* name;
        QByteArray file;
    } bad[] = {
        {"wrong magic", QByteArray("mozLz41") + mozLz4(kSession).mid(7)},
        {"size too large", mozLz4(kSession, kSession.size() + 1)},
        {"size too small", mozLz4(kSession, kSession.size() - 1)},
        {"size past the cap", mozLz4(kSession, 0xFFFFFFFFLL)},
        {"truncated", mozLz4(kSession).chopped(10)},
        {"header only", QByteArray("mozLz40\0", 8)},
        {"empty", QByteArray()},
    };
    for (const Row& row : bad)
        EXPECT_EQ(FirefoxSession::decode(row.file), std::nullopt) << row.name;
}

// A header may announce up to the cap whatever the block holds: what is
// allocated must follow from the block's length, not from the header.
TEST(LocalOpenLocationsTest, AShortFileNeverAllocatesWhatItsHeaderAnnounces) {
    QByteArray tiny("mozLz40\0", 8);
    tiny += QByteArray::fromHex("00000010"); // 256 MiB, the cap
    // A block of a single zero byte: a token that announces no literals. With eight bytes of magic
    // and four of size this makes the 13 checked below.
    tiny += '\0';
    ASSERT_EQ(tiny.size(), 13);
#if !defined(__SANITIZE_ADDRESS__)
    // With room for little more than the process has now, an allocation of
    // the announced size fails (and throws).
    rlimit previous{};
    ::getrlimit(RLIMIT_DATA, &previous);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // back to its previous value afterwards.
    rlimit limited = previous;
    // 64 MiB of headroom is enough for ordinary work, but a single request for 256 MiB cannot fit.
    limited.rlim_cur = rlim_t(dataBytesInUse() + 64 * 1024 * 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_DATA, &limited), 0);
    // Starts with a value so that a throw shows: the assignment would then not happen, and the
    // comparison with nullopt after the limit is lifted would fail as well.
    std::optional<QByteArray> decoded = QByteArray("unset");
    EXPECT_NO_THROW(decoded = FirefoxSession::decode(tiny));
    ::setrlimit(RLIMIT_DATA, &previous);
    EXPECT_EQ(decoded, std::nullopt);
#endif
    // Repeated without the limit, so that address sanitizer builds, which leave out the block
    // above, check the result too.
    EXPECT_EQ(FirefoxSession::decode(tiny), std::nullopt);
    // A real block announcing more than it can expand to.
    EXPECT_EQ(FirefoxSession::decode(mozLz4(kSession, (kSession.size() + 8) * 255)), std::nullopt);
}

TEST(LocalOpenLocationsTest, TabIndexesOutsideTheEntriesAreSkipped) {
    // The index is kept as text and pasted into the JSON unquoted, so that fractions and huge
    // numbers reach the parser as written. 2.5 counts as 2. Values such as 1e30 fit no integer
    // type, and converting them is undefined in C++, so the range has to be checked while the
    // number is still a double.
    const struct Row {
        const char* index;
        const char* tab; // empty: no tab
    } rows[] = {
        {"1", "https://one.example/"},
        {"2", "https://two.example/"},
        {"2.5", "https://two.example/"},
        {"3", ""},
        {"0", ""},
        {"-1", ""},
        {"1e30", ""},
        {"-1e30", ""},
        {"1e308", ""},
        {"9223372036854775807", ""},
    };
    for (const Row& row : rows) {
        const QByteArray session =
            QByteArray(R"({"windows":[{"tabs":[{"entries":[{"url":"https://one.example/"},)"
                       R"({"url":"https://two.example/"}],"index":)") +
            row.index + "}]}]}";
        // An empty tab text means that the tab is skipped, not that it yields an empty address.
        const QStringList expected =
            *row.tab ? QStringList{QString::fromUtf8(row.tab)} : QStringList();
        EXPECT_EQ(FirefoxSession::tabs(session), expected) << row.index;
    }
}

TEST(LocalOpenLocationsTest, TabsAreTheCurrentPagesOfTheOpenWindows) {
    EXPECT_EQ(FirefoxSession::tabs(kSession),
              QStringList({"https://one.example/", "about:newtab", "https://b.example/"}));
    // Text that is no JSON, and JSON whose "windows" is an object instead of an array, both give
    // no tabs.
    EXPECT_TRUE(FirefoxSession::tabs("not json").isEmpty());
    EXPECT_TRUE(FirefoxSession::tabs(R"({"windows":{"tabs":1}})").isEmpty());
}

// Returns void because ASSERT_TRUE needs it. A failed open ends only this helper, and the calling
// test goes on.
void write(const QString& path, const QByteArray& data, const QDateTime& modified) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // The data has to reach the file before its time is set: bytes still buffered would be written
    // on close and move the modification time to the present.
    file.flush();
    file.setFileTime(modified, QFileDevice::FileModificationTime);
}

TEST(LocalOpenLocationsTest, TheNewestSessionOfTheListedProfilesGivesTheTabs) {
    TempHome home;
    const QString base = home.path() + "/.mozilla/firefox";
    // Three profiles are listed, but the folder of the third is never made, which is why two
    // recovery files are expected below.
    write(base + "/profiles.ini",
          "[General]\nStartWithLastProfile=1\n\n"
          "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n\n"
          "[Profile1]\nName=work\nIsRelative=1\nPath=def.work\n\n"
          "[Profile2]\nName=missing\nIsRelative=1\nPath=none\n",
          QDateTime::currentDateTimeUtc());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    write(base + "/abc.default/sessionstore-backups/recovery.jsonlz4",
          mozLz4(R"({"windows":[{"tabs":[{"entries":[{"url":"https://old.example/"}]}]}]})"),
          now.addDays(-3));
    // Three days newer than the other listed session, so its tabs win. The stray one below is
    // newer still by a minute and would win if it were read.
    write(base + "/def.work/sessionstore-backups/recovery.jsonlz4", mozLz4(kSession), now);
    // A profile folder that profiles.ini does not list is not read.
    write(base + "/zzz.stray/sessionstore-backups/recovery.jsonlz4", mozLz4(kSession),
          now.addSecs(60));

    EXPECT_EQ(FirefoxSession::recoveryFiles(home.path()).size(), 2);
    LocalOpenLocations locations([] { return std::optional<LocalOpenLocations::Answer>(); });
    EXPECT_EQ(locations.browserTabs(OpenLocations::Browser::firefox),
              QStringList({"https://one.example/", "about:newtab", "https://b.example/"}));

    // A newest file that does not decode gives way to the next one.
    write(base + "/def.work/sessionstore-backups/recovery.jsonlz4", "garbage", now);
    EXPECT_EQ(FirefoxSession::openTabs(home.path()), QStringList({"https://old.example/"}));
    EXPECT_TRUE(FirefoxSession::openTabs(home.path() + "/nowhere").isEmpty());
}

} // namespace
} // namespace velmora
