#include "AdminCommand.h"
#include "PollarisError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void PrintHelp(QTextStream& stream)
{
    stream << "usage: pollaris-admin COMMAND ...\n\ncommands:\n";
    QList<TAdminCommand> commands = TAdminCommandRegistry::All();
    std::sort(commands.begin(), commands.end(),
              [](const auto& a, const auto& b) { return a.Words < b.Words; });
    for (const TAdminCommand& command : commands)
        stream << "  " << command.Words << ' ' << command.Usage << "\n      " << command.Summary
               << '\n';
    stream << "\nA command that opens a vault (--vault V, vault ...) takes its passphrase from\n"
              "--passphrase-file FILE (its first line), --ask-passphrase (typed, not shown) or\n"
              "the environment variable POLLARIS_VAULT_PASSPHRASE, else the one the programs on\n"
              "this machine use; never from the command line.\n";
}

// The longest registered command whose words begin the argument list.
const TAdminCommand* FindCommand(const QStringList& args, qsizetype& wordCount)
{
    const TAdminCommand* best = nullptr;
    for (const TAdminCommand& command : TAdminCommandRegistry::All()) {
        const QStringList words = command.Words.split(u' ');
        if (words.size() <= args.size() && args.mid(0, words.size()) == words &&
            (!best || words.size() > wordCount)) {
            best = &command;
            wordCount = words.size();
        }
    }
    return best;
}

// Graphical commands get a QApplication; without a display they paint offscreen, which is all a
// command that writes a picture needs.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char* argv[], bool graphical)
{
    if (!graphical)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
    // Arguments reach the database and the file store as text: bytes that are not UTF-8 would
    // arrive as replacement characters, a different name than the one typed.
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        rawArgs << utf8(QByteArrayView(argv[i]));
        if (utf8.hasError()) {
            std::fprintf(stderr, "pollaris-admin: argument %d is not UTF-8 text\n", i);
            return 2;
        }
    }
    qsizetype rawWords = 0;
    const TAdminCommand* wanted = FindCommand(rawArgs, rawWords);
    const auto app = MakeApplication(argc, argv, wanted && wanted->Graphical);
    QTextStream err(stderr);
    // A command's output reaches stdout only when it ends without an error, so a failure never
    // leaves half a document behind.
    QString output;
    QTextStream out(&output);
    QStringList args = app->arguments().mid(1);
    qsizetype wordCount = 0;
    const TAdminCommand* command = FindCommand(args, wordCount);
    if (!command) {
        // Asked-for help goes to stdout (so it pages); a wrong command says what was wrong first.
        if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
            QTextStream stdOut(stdout);
            PrintHelp(stdOut);
            return 0;
        }
        err << "pollaris-admin: unknown command '" << ConsoleField(args.join(u' ')) << "'\n\n";
        PrintHelp(err);
        return 2;
    }
    try {
        const int status = command->Run(args.mid(wordCount), out);
        out.flush();
        // Whatever a command prints from the database or a file, no control character reaches
        // the terminal.
        std::fputs(ConsoleText(output).toUtf8().constData(), stdout);
        return status;
    } catch (const EUsageError&) {
        err << "usage: pollaris-admin " << command->Words << ' ' << command->Usage << '\n';
        return 2;
    } catch (const EPollarisError& e) {
        // One line, whatever the message carries from a file name or the server; then what
        // lies behind a generic message.
        err << ConsoleText(e.message()).replace(u'\n', QStringLiteral("\\n")) << '\n';
        if (!e.cause().isEmpty())
            err << "  cause: " << ConsoleText(e.cause()).replace(u'\n', QStringLiteral("\\n"))
                << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "Out of memory\n";
        return 1;
    }
}
