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
