/*
 * Keeps one process-wide list of console commands, filled by registration objects during static
 * initialization, plus helpers that take options and flags out of an argument list and escape text
 * for a terminal. The list is a function-local static, so it exists at the first Add whatever
 * order the registration objects are built in.
 */
#include "AdminCommand.h"

namespace {

QList<TAdminCommand>& Commands()
{
    static QList<TAdminCommand> commands;
    return commands;
}

} // namespace

void TAdminCommandRegistry::Add(const TAdminCommand& command)
{
    Commands().append(command);
}

const QList<TAdminCommand>& TAdminCommandRegistry::All()
{
    return Commands();
}

QString TakeOption(QStringList& args, const QString& name, const QString& fallback)
{
    // Only the first occurrence is taken; a repeated option stays in args for the caller's check
    // on leftover arguments.
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    if (at + 1 >= args.size())
        throw EUsageError();
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

bool TakeFlag(QStringList& args, const QString& name)
{
    return args.removeAll(name) > 0;
}

namespace {

bool IsControl(char16_t c)
{
    // C0 controls, DEL and the C1 range 0x80 to 0x9f; each fits the two hex digits that Escape
    // writes.
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f);
}

QString Escape(char16_t c)
{
    switch (c) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
}

} // namespace

QString ConsoleField(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        // Doubling the backslash keeps a literal backslash sequence in the text apart from an
        // escape made here.
        if (c == u'\\')
            safe += QStringLiteral("\\\\");
        else if (IsControl(c.unicode()))
            safe += Escape(c.unicode());
        else
            safe += c;
    }
    return safe;
}

QString ConsoleText(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        if (IsControl(c.unicode()) && c != u'\n' && c != u'\t')
            safe += Escape(c.unicode());
        else
            safe += c;
    }
    return safe;
}
