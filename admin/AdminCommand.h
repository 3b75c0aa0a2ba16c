#pragma once

#include <QStringList>
#include <QTextStream>

// One command of pollaris-admin, e.g. "project dump". Each command file registers its commands
// with a static TAdminCommandRegistration; main() finds them by their words.
struct TAdminCommand
{
    QString Words;   // "project dump"
    QString Usage;   // "FILE", shown in the help text
    QString Summary; // one line for the help text
    // Runs with the arguments after the command's words; returns the exit status. Failures are
    // thrown as EPollarisError and end the program with status 1 and their message.
    int (*Run)(const QStringList& args, QTextStream& out);
    // Commands that show or paint widgets run inside a QApplication.
    bool Graphical = false;
};

class TAdminCommandRegistry
{
public:
    static void Add(const TAdminCommand& command);
    static const QList<TAdminCommand>& All();
};

struct TAdminCommandRegistration
{
    explicit TAdminCommandRegistration(const TAdminCommand& command)
    {
        TAdminCommandRegistry::Add(command);
    }
};

// A command line that does not fit the command's usage.
class EUsageError : public std::exception
{
public:
    const char* what() const noexcept override { return "usage"; }
};

// Takes "--name VALUE" out of args; returns fallback when absent.
QString TakeOption(QStringList& args, const QString& name, const QString& fallback = {});
// Takes the flag "--name" out of args; true when it was there.
bool TakeFlag(QStringList& args, const QString& name);

// Text of the database or of a file made safe for one field of a line on a terminal: control
// characters (a tab or line feed would forge a column or a row, an escape sequence would reach
// the terminal) and the backslash become escapes (\n, \t, \x1b, \\).
QString ConsoleField(const QString& text);
// A whole output made safe for a terminal: control characters other than line feed and tab
// become \xNN escapes.
QString ConsoleText(const QString& text);
