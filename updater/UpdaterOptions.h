#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Where the updater finds its files and how it speaks and starts programs. The program uses
// ForRunningProgram(); tests point the folders elsewhere, give their own key, shorten the
// timers and record messages and starts instead of showing and running them.
struct TUpdaterOptions
{
    // The folder of the vault file, ending in a path separator.
    QString ProgramFolder;
    // The lock that lets one updater run at a time.
    QString LockFile;
    // The Ed25519 public key that published versions must be signed with (32 bytes).
    QByteArray PublicKey;
    // The delays of the two timers: the decision after the start, the download after it.
    int StartInterval = 100;
    int UpdateInterval = 100;
    // Shows a message with an OK button and returns when it is closed.
    std::function<void(const QString& text, const QString& caption)> ShowMessage;
    // Starts a program with its arguments; the outcome is only logged.
    std::function<bool(const QString& program, const QStringList& arguments)> StartProgram;

    static TUpdaterOptions ForRunningProgram();
};
