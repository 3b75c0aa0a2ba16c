/*
 * Gets the vault passphrase for an admin command and refuses to take it as a command-line
 * argument. TakeVaultPassphrase uses the first source that applies: a file named by
 * --passphrase-file, then a terminal prompt with --ask-passphrase, then the environment variable,
 * then VaultPassphrase(). The prompt is written to stderr and the answer read from stdin, with
 * TNoEcho switching echo off for exactly that read.
 */
#include "PassphraseInput.h"
#include "AdminCommand.h"
#include "PollarisError.h"
#include "VaultPassphrase.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

QString ReadPassphraseFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // Only the first line counts, capped at 4096 bytes; LF and CR are both removed, so a file with
    // CRLF endings gives the same passphrase.
    const QByteArray first = file.readLine(4096);
    return QString::fromUtf8(first).remove(u'\n').remove(u'\r');
}

// Echo off on the terminal for as long as it lives.
class TNoEcho
{
public:
    // When stdin is not a console or terminal, its mode cannot be read, fSaved stays false, and
    // the destructor restores nothing.
    TNoEcho()
    {
#ifdef Q_OS_WIN
        fInput = GetStdHandle(STD_INPUT_HANDLE);
        fSaved = GetConsoleMode(fInput, &fMode) != 0;
        if (fSaved)
            SetConsoleMode(fInput, fMode & ~DWORD(ENABLE_ECHO_INPUT));
#else
        fSaved = tcgetattr(STDIN_FILENO, &fMode) == 0;
        if (fSaved) {
            termios quiet = fMode;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also discards input typed before this point, so it is not read as the
            // passphrase.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
#endif
    }
    ~TNoEcho()
    {
#ifdef Q_OS_WIN
        if (fSaved)
            SetConsoleMode(fInput, fMode);
#else
        if (fSaved)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &fMode);
#endif
    }
    TNoEcho(const TNoEcho&) = delete;
    TNoEcho& operator=(const TNoEcho&) = delete;

private:
    bool fSaved = false;
#ifdef Q_OS_WIN
    HANDLE fInput = nullptr;
    DWORD fMode = 0;
#else
    termios fMode{};
#endif
};

QString Ask(const char* prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    QString line;
    {
        // The stream goes out of scope before echo comes back; the newline after the block stands
        // in for the one the hidden Enter did not print.
        const TNoEcho quiet;
        QTextStream in(stdin);
        line = in.readLine();
    }
    std::fputs("\n", stderr);
    return line;
}

} // namespace

QString TakeVaultPassphrase(QStringList& args, bool confirm)
{
    // Any --passphrase argument is an error, checked before any other source is looked at.
    if (args.contains(QStringLiteral("--passphrase")))
        throw EPollarisError(
            QStringLiteral(
                "--passphrase is not taken on the command line, where other users of this machine "
                "can read it: use --passphrase-file FILE, --ask-passphrase or the environment "
                "variable %1")
                .arg(QLatin1String(VaultPassphraseVariable)));
    const QString file = TakeOption(args, QStringLiteral("--passphrase-file"));
    const bool ask = TakeFlag(args, QStringLiteral("--ask-passphrase"));
    QString passphrase;
    if (!file.isEmpty()) {
        passphrase = ReadPassphraseFile(file);
    } else if (ask) {
        passphrase = Ask("Vault passphrase: ");
        // The second prompt is asked only when confirm is set, and only for the interactive
        // source.
        if (confirm && Ask("The same passphrase again: ") != passphrase)
            throw EPollarisError(QStringLiteral("The two passphrases differ"));
    } else if (qEnvironmentVariableIsSet(VaultPassphraseVariable)) {
        passphrase = qEnvironmentVariable(VaultPassphraseVariable);
    } else {
        passphrase = VaultPassphrase();
    }
    // An empty result from any source, such as an empty file or an empty variable, is a usage
    // error.
    if (passphrase.isEmpty())
        throw EUsageError();
    return passphrase;
}
