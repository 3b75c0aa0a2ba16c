#include "DatabaseInstaller.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlScript, SplitsAtTheDelimiterInForce)
{
    const QString script = "-- a comment\n"
                           "CREATE TABLE a (x INT);\n"
                           "\n"
                           "INSERT INTO a\n"
                           "  VALUES (1);\n"
                           "DELIMITER $$\n"
                           "CREATE PROCEDURE p()\n"
                           "BEGIN\n"
                           "    SELECT 1; SELECT 2;\n"
                           "END $$\n"
                           "DELIMITER ;\n"
                           "DROP TABLE a;\n";
    const QStringList statements = SplitSqlScript(script);
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], "CREATE TABLE a (x INT)");
    EXPECT_EQ(statements[1], "INSERT INTO a\n  VALUES (1)");
    EXPECT_EQ(statements[2], "CREATE PROCEDURE p()\nBEGIN\n    SELECT 1; SELECT 2;\nEND");
    EXPECT_EQ(statements[3], "DROP TABLE a");
}

} // namespace
