// Programs run for real: what they print, a program that hangs, one that
// prints without end and one that does not exist.

#include "platform/local/LocalProcessRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Ending = ProcessRunner::Result::Ending;

// The runner is local, so it has to outlive the run: the function spins the event loop until the
// callback has stored a result. The callback must not fire inside run() itself, which is checked
// first. If nothing arrives within 20 seconds the check fails and a default result is returned, so
// the caller can go on.
ProcessRunner::Result runToEnd(const ProcessRunner::Request& request) {
    LocalProcessRunner runner;
    std::optional<ProcessRunner::Result> result;
    runner.run(request, [&](const ProcessRunner::Result& r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "reported before returning";
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
    return result.value_or(ProcessRunner::Result{});
}

TEST(LocalProcessRunnerTest, HowARunEnds) {
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        int timeoutMs;
        qint64 maxOutput;
        Ending ending;
        // Compared only when the run ended by exiting; in the other rows the value is not looked
        // at.
        int exitCode;
        QByteArray output;
    };
    // The scripts use exec so that the shell is replaced by sleep or yes. Stopping the started
    // process then stops the program itself, and no child is left holding the output pipe open. In
    // the last row $$ is the shell's own process number, so the shell kills itself.
    const QString sh = QStringLiteral("/bin/sh");
    // What goes to standard error is not part of the output, so the first row expects "out" alone.
    // A run that passes its output limit reports none of it: yes prints far more than 4096 bytes,
    // yet the expected output is empty.
    const std::vector<Case> cases = {
        {"prints and exits",
         sh,
         {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")},
         20000,
         100,
         Ending::exited,
         3,
         "out\n"},
        {"hangs",
         sh,
         {QStringLiteral("-c"), QStringLiteral("exec sleep 30")},
         200,
         100,
         Ending::timedOut,
         -1,
         {}},
        {"prints without end",
         sh,
         {QStringLiteral("-c"), QStringLiteral("exec yes")},
         20000,
         4096,
         Ending::tooMuchOutput,
         -1,
         {}},
        {"missing",
         QStringLiteral("/nonexistent/brew"),
         {},
         20000,
         100,
         Ending::notStarted,
         -1,
         {}},
        {"killed by a signal",
         sh,
         {QStringLiteral("-c"), QStringLiteral("kill -9 $$")},
         20000,
         100,
         Ending::crashed,
         9,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bound of 15 seconds lies below both the 30 seconds of sleep and the 20 second
        // timeouts, so waiting for either to run out would fail the test.
        QElapsedTimer clock;
        clock.start();
        const auto result = runToEnd({c.program, c.arguments, c.timeoutMs, c.maxOutput});
        EXPECT_EQ(result.ending, c.ending);
        if (c.ending == Ending::exited) {
            EXPECT_EQ(result.exitCode, c.exitCode);
        }
        EXPECT_EQ(result.output, c.output);
        // Nothing waits for the program's own end.
        EXPECT_LT(clock.elapsed(), 15000);
    }
}

TEST(LocalProcessRunnerTest, FindsProgramsOnThePath) {
    LocalProcessRunner runner;
    // A missing result becomes an empty string, which fails the comparison instead of reading an
    // empty optional.
    EXPECT_EQ(runner.find(QStringLiteral("sh")).value_or(QString()).endsWith(QStringLiteral("/sh")),
              true);
    EXPECT_EQ(runner.find(QStringLiteral("velmora-no-such-program")), std::nullopt);
}

TEST(LocalProcessRunnerTest, StartsADetachedProgramWithItsArgumentsAsTheyAre) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out"));
    // Holds spaces, a semicolon, a command substitution and a wildcard. Were a shell to interpret
    // it on the way, the text would change and a file "x" would appear in the folder; both are
    // checked below.
    const QString odd = QStringLiteral("a b; $(touch %1/x) *").arg(dir.path());
    // With -c, the first argument after the script becomes $0. The extra "sh" takes that place, so
    // the odd text is $1 and the output path $2.
    LocalProcessRunner runner;
    // The script writes its first argument to a file beside, then moves it
    // in place, so the file is whole once it is there.
    ASSERT_TRUE(runner.startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("printf '%s' \"$1\" > \"$2.part\"; mv \"$2.part\" \"$2\""),
         QStringLiteral("sh"), odd, out}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), odd);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));

    // A program that cannot be started is reported by the return value at once.
    EXPECT_FALSE(runner.startDetached(QStringLiteral("/nonexistent/settings"), {}));
}

} // namespace
} // namespace velmora
