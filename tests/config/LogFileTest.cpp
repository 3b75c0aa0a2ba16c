// The programs' log file: its lines, its generations, and a folder it cannot write.
#include "LogFile.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

Q_LOGGING_CATEGORY(lcLogTest, "pollaris.test.log")

QString Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class LogFileTest : public testing::Test
{
protected:
    void TearDown() override { LogFile::Uninstall(); }

    QTemporaryDir fDir;
};

} // namespace

TEST_F(LogFileTest, WritesInfoAndUpWithLevelAndCategory)
{
    LogFile::Install(fDir.path(), QStringLiteral("Pollaris"));
    ASSERT_EQ(LogFile::Path(), fDir.filePath(QStringLiteral("Pollaris.log")));
    qCWarning(lcLogTest) << "the server said no";
    qCInfo(lcLogTest) << "a detail";
    qCDebug(lcLogTest) << "noise";
    LogFile::Uninstall();
    const QStringList lines =
        Content(fDir.filePath(QStringLiteral("Pollaris.log"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" warning pollaris.test.log: the server said no")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" info pollaris.test.log: a detail")));
    qCWarning(lcLogTest) << "after the end";
    EXPECT_FALSE(Content(fDir.filePath(QStringLiteral("Pollaris.log"))).contains("after"));
}

TEST_F(LogFileTest, AFullFileMovesUpAndTheOldestGoes)
{
    LogFile::Install(fDir.path(), QStringLiteral("Pollaris"), 300, 2);
    for (int i = 0; i < 40; ++i)
        qCWarning(lcLogTest, "line %02d of the log, long enough to fill it", i);
    LogFile::Uninstall();
    const QString base = fDir.filePath(QStringLiteral("Pollaris.log"));
    EXPECT_TRUE(QFile::exists(base + ".1"));
    EXPECT_TRUE(QFile::exists(base + ".2"));
    EXPECT_FALSE(QFile::exists(base + ".3"));
    // A generation passes its size by at most the line that filled it.
    for (const QString& file : {base, base + ".1", base + ".2"})
        EXPECT_LT(QFile(file).size(), 300 + 120) << file.toStdString();
    // Oldest to newest, the generations hold the last lines without a gap; the first ones went.
    const QString kept = Content(base + ".2") + Content(base + ".1") + Content(base);
    QList<int> numbers;
    static const QRegularExpression line(QStringLiteral("line (\\d\\d) of the log"));
    for (auto match = line.globalMatch(kept); match.hasNext();)
        numbers << match.next().captured(1).toInt();
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_GT(numbers.front(), 0);
    EXPECT_EQ(numbers.back(), 39);
    for (qsizetype i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
}

TEST_F(LogFileTest, AFolderThatCannotBeWrittenLeavesStderrAlone)
{
    // A file where the folder would be: no folder can be made there, also as root.
    QFile blocker(fDir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogFile::Install(fDir.filePath(QStringLiteral("data/Pollaris")), QStringLiteral("Pollaris"));
    EXPECT_TRUE(LogFile::Path().isEmpty());
    qCWarning(lcLogTest) << "still said"; // on stderr, nothing breaks
}
