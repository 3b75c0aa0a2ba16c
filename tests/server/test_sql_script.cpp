/*
 * Checks SplitSqlScript's handling of comments and DELIMITER switches, and that DropDeployment
 * refuses names that would change its statements, all without reaching a server.
 */
#include "DatabaseInstaller.h"
#include "ServerErrors.h"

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
    // Four statements are expected, because the comment line and blank lines are dropped. Each
    // statement loses its delimiter and outer whitespace but keeps its inner newlines. Under
    // DELIMITER $$ the semicolons in the procedure body do not split it.
    const QStringList statements = SplitSqlScript(script);
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], "CREATE TABLE a (x INT)");
    EXPECT_EQ(statements[1], "INSERT INTO a\n  VALUES (1)");
    EXPECT_EQ(statements[2], "CREATE PROCEDURE p()\nBEGIN\n    SELECT 1; SELECT 2;\nEND");
    EXPECT_EQ(statements[3], "DROP TABLE a");
}

// The names a deployment is dropped by go into the statements as text: one that could change
// them is refused before any server is asked (none is here).
TEST(SqlScript, DroppingADeploymentTakesOnlyPlainNames)
{
    TDatabaseSettings nowhere;
    nowhere.Server = QStringLiteral("127.0.0.1");
    // No database server is expected on port 1, so a refusal has to come before any connection
    // attempt.
    nowhere.Port = 1;
    const struct
    {
        QString Database;
        QStringList Users;
    } cases[] = {
        {QStringLiteral("db`; drop database mysql; --"), {QStringLiteral("u")}},
        {QStringLiteral("db"), {QStringLiteral("u'@'%'; drop user root; --")}},
        {QStringLiteral("db"), {QStringLiteral("u"), QString()}},
    };
    // The three cases are a database name with a backtick, a user name with quotes, and an empty
    // user name.
    for (const auto& c : cases) {
        try {
            DropDeployment(nowhere, c.Database, c.Users);
            ADD_FAILURE() << c.Database.toStdString() << " was not refused";
        } catch (const EDatabaseError& error) {
            // Every refusal message begins with "Invalid ", which tells it apart from a failed
            // connection.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Invalid ")))
                << error.message().toStdString();
        }
    }
}

} // namespace
