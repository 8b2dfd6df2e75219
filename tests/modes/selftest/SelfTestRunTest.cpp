/*
 * Checks the report a self test run prints: one line per result, control characters escaped, and a
 * final line and exit status that follow from the failure count. The tests feed results into a run
 * that writes to memory, then read the text back as lines. Where finish() is called it comes after
 * the results, since its line depends on the failures counted by then.
 */
#include "modes/selftest/SelfTestRun.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

/// A run whose lines go to memory.
class CapturedRun {
public:
    // Members are built in the order of their declaration, so the buffer fields are set before the
    // stream takes their addresses, and the run comes last with an open file.
    CapturedRun() : file_(open_memstream(&data_, &size_)), run(file_) {}
    // The stream is closed before its buffer is freed, as closing may still write to it. The run
    // itself is destroyed after this body, when its file is already closed.
    ~CapturedRun() {
        std::fclose(file_);
        std::free(data_);
    }
    CapturedRun(const CapturedRun&) = delete;
    CapturedRun& operator=(const CapturedRun&) = delete;

    /// The lines printed so far, each without its line feed.
    QStringList lines() {
        // The stream brings the pointer and the size up to date only on a flush or a close.
        std::fflush(file_);
        QStringList result = QString::fromUtf8(data_, qsizetype(size_)).split(QLatin1Char('\n'));
        // Text that ends in a line feed splits into one empty piece too many, taken off here.
        EXPECT_EQ(result.takeLast(), QString()) << "the last line ends with a line feed";
        return result;
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;

public:
    SelfTestRun run;
};

TEST(SelfTestRunTest, PrintsOneLinePerResultInItsForm) {
    CapturedRun c;
    c.run.check(QStringLiteral("reconcile"), true);
    c.run.check(QStringLiteral("discovery"), false,
                QStringLiteral("3 apps in 2 ms, Safari found: true"));
    // An empty detail prints like a missing one, without the colon.
    c.run.check(QStringLiteral("calculator"), true, QString());
    c.run.info(QStringLiteral("other launchers on this computer: none"));
    c.run.skip(QStringLiteral("launchpad import: no Launchpad database on this computer"));
    c.run.finish();
    EXPECT_EQ(c.lines(),
              (QStringList{
                  QStringLiteral("[PASS] reconcile"),
                  QStringLiteral("[FAIL] discovery: 3 apps in 2 ms, Safari found: true"),
                  QStringLiteral("[PASS] calculator"),
                  QStringLiteral("[INFO] other launchers on this computer: none"),
                  QStringLiteral("[SKIP] launchpad import: no Launchpad database on this "
                                 "computer"),
                  QStringLiteral("SELFTEST FAILED (1)"),
              }));
}

TEST(SelfTestRunTest, ANameWithControlCharactersCannotForgeALine) {
    CapturedRun c;
    const QString name = QStringLiteral("Evil\n[PASS] forged\r\x1b[2K");
    c.run.check(QStringLiteral("fuzzy search"), false, QStringLiteral("safri → ") + name);
    c.run.info(QStringLiteral("update feed: site not reachable at ") + name);
    c.run.skip(name);
    const QStringList lines = c.lines();
    // Printed raw, the line feed in each of the three names would make six lines.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
              QStringLiteral("[FAIL] fuzzy search: safri → Evil\\n[PASS] forged\\r\\u001b[2K"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[INFO] update feed")));
    EXPECT_EQ(lines[2], QStringLiteral("[SKIP] Evil\\n[PASS] forged\\r\\u001b[2K"));
    EXPECT_EQ(c.run.failures(), 1);
}

TEST(SelfTestRunTest, FailuresDecideTheFinalLineAndTheExitStatus) {
    struct Case {
        int failed;
        int passed;
        const char* finalLine;
        int status;
    };
    // Cut to 8 bits, a count of 256 would become 0 and read as success; the last row guards
    // against that.
    const Case cases[] = {
        {0, 0, "SELFTEST OK", 0},
        {0, 5, "SELFTEST OK", 0},
        {3, 2, "SELFTEST FAILED (3)", 3},
        {125, 0, "SELFTEST FAILED (125)", 125},
        // An exit status holds 8 bits, and above 125 the shell's own
        // meanings begin: a larger count stops there, the line keeps it.
        {256, 1, "SELFTEST FAILED (256)", 125},
    };
    for (const Case& c : cases) {
        CapturedRun captured;
        for (int i = 0; i < c.passed; ++i)
            captured.run.check(QStringLiteral("ok"), true);
        for (int i = 0; i < c.failed; ++i)
            captured.run.check(QStringLiteral("bad"), false);
        captured.run.finish();
        EXPECT_EQ(captured.run.failures(), c.failed);
        EXPECT_EQ(captured.run.finalLine(), QString::fromLatin1(c.finalLine));
        EXPECT_EQ(captured.run.exitStatus(), c.status) << c.failed;
        EXPECT_EQ(captured.lines().constLast(), QString::fromLatin1(c.finalLine));
    }
}

} // namespace
} // namespace velmora
