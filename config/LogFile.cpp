/*
 * One process-wide TLog holds the log's state, and Write is installed as Qt's message handler.
 * Install fills that state under the lock and opens the file. Write appends one line under the
 * lock, rotates when the file reaches its limit, and then forwards the message once the lock is
 * released. Uninstall puts the earlier handler back and then closes the file. Path reports the
 * path only while a file is open.
 */
#include "LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>
#include <memory>

namespace {

// Lock guards Path, MaxBytes, Generations and File; Installed and Previous are set outside it by
// Install and Uninstall.
struct TLog
{
    QMutex Lock;
    QString Path;
    qint64 MaxBytes = 0;
    int Generations = 0;
    std::unique_ptr<QFile> File;
    bool Installed = false;
    // Null when it was Qt's own.
    QtMessageHandler Previous = nullptr;
};

TLog& Log()
{
    static TLog log;
    return log;
}

const char* LevelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    // A value outside the five enumerators falls through the switch and gets "?".
    return "?";
}

bool OpenFile(TLog& log)
{
    // The new QFile replaces and closes any earlier one; when opening fails File is left null,
    // which Write reads as "no file".
    log.File = std::make_unique<QFile>(log.Path);
    if (log.File->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return true;
    log.File.reset();
    return false;
}

// <name>.log becomes <name>.log.1, each older one moves up, the oldest goes.
void Rotate(TLog& log)
{
    // The file is closed before the renames so they act on a file no longer being written.
    log.File.reset();
    const auto generation = [&log](int n) { return log.Path + u'.' + QString::number(n); };
    // With Generations 3: .3 is removed, .2 becomes .3, .1 becomes .2, the log becomes .1, and an
    // empty log is opened; with 0 the log itself is removed and reopened empty.
    QFile::remove(generation(log.Generations));
    for (int n = log.Generations - 1; n >= 1; --n)
        QFile::rename(generation(n), generation(n + 1));
    if (log.Generations > 0)
        QFile::rename(log.Path, generation(1));
    else
        QFile::remove(log.Path);
    // If reopening fails, File stays null and later messages only reach the earlier handler.
    OpenFile(log);
}

void Write(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    TLog& log = Log();
    {
        QMutexLocker locker(&log.Lock);
        // Debug messages never reach the file, but they are still forwarded below.
        if (log.File && type != QtDebugMsg) {
            const QString line =
                QStringLiteral("%1 %2 %3: %4\n")
                    .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                         QLatin1StringView(LevelName(type)),
                         QLatin1StringView(context.category ? context.category : "default"), text);
            log.File->write(line.toUtf8());
            log.File->flush();
            // The check comes after the write, so a file can pass MaxBytes by one line; with
            // MaxBytes 1, every line rotates.
            if (log.File->size() >= log.MaxBytes)
                Rotate(log);
        }
    }
    // This runs after the lock is released, so the earlier handler never runs while Lock is held.
    if (log.Previous)
        log.Previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

namespace LogFile {

void Install(const QString& folder, const QString& name, qint64 maxBytes, int generations)
{
    // Restoring the earlier handler first keeps Previous, taken below, from ever being Write
    // itself when Install is called twice.
    Uninstall();
    TLog& log = Log();
    {
        QMutexLocker locker(&log.Lock);
        log.Path = QDir(folder).filePath(name + QStringLiteral(".log"));
        log.MaxBytes = qMax<qint64>(maxBytes, 1);
        log.Generations = qMax(generations, 0);
        // On failure File is already null (Uninstall reset it), and the cleared Path reports that.
        if (!QDir().mkpath(folder) || !OpenFile(log))
            log.Path.clear();
    }
    // The handler is installed even without a file, so messages are still forwarded.
    log.Previous = qInstallMessageHandler(Write);
    log.Installed = true;
    // This warning passes through Write, so it reaches only the earlier handler or stderr.
    if (log.Path.isEmpty())
        qWarning("The log cannot be written in %s; it goes to stderr alone", qPrintable(folder));
}

void Uninstall()
{
    TLog& log = Log();
    if (log.Installed) {
        // A null Previous restores Qt's default handler.
        qInstallMessageHandler(log.Previous);
        log.Previous = nullptr;
        log.Installed = false;
    }
    QMutexLocker locker(&log.Lock);
    log.File.reset();
    log.Path.clear();
}

QString Path()
{
    TLog& log = Log();
    QMutexLocker locker(&log.Lock);
    // This is also empty after a rotation whose reopen failed.
    return log.File ? log.Path : QString();
}

} // namespace LogFile
