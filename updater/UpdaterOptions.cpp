/*
 * Builds the options the real updater runs with: folders from the application's location and the
 * system temp folder, the signing key compiled into the build, a modal message box and a detached
 * start.
 */
#include "UpdaterOptions.h"

#include "VersionSignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

TUpdaterOptions TUpdaterOptions::ForRunningProgram()
{
    TUpdaterOptions options;
    // applicationDirPath has no trailing separator, and ProgramFolder must end in one, so one is
    // added here.
    options.ProgramFolder = QCoreApplication::applicationDirPath() + u'/';
    // One lock for every updater of this user, named like the lock of the Windows program.
    options.LockFile = QDir::tempPath() + QStringLiteral("/Pollaris_Mutex");
    options.PublicKey = KeyFromHex(POLLARIS_UPDATE_PUBLIC_KEY, VersionPublicKeyLength);
    options.ShowMessage = [](const QString& text, const QString& caption) {
        QMessageBox::information(nullptr, caption, text);
    };
    options.StartProgram = [](const QString& program, const QStringList& arguments) {
        const QString folder = QFileInfo(program).absolutePath();
        // The program runs in its own folder and is not waited for, so it outlives the updater.
        // The returned bool only says whether it started.
        return QProcess::startDetached(program, arguments, folder);
    };
    return options;
}
