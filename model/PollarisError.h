#pragma once

#include <QString>
#include <exception>

// The one error style of the program: every failure is an exception that carries the text a
// person is shown and, where that text is a generic one ("Unable to connect to the server!"),
// the cause behind it. The global handler of each program displays message() and logs
// Explained(); command-line tools print message(). A cause is for the log: never a secret.
class EPollarisError : public std::exception
{
public:
    explicit EPollarisError(QString message, QString cause = {})
        : fMessage(std::move(message)), fCause(std::move(cause)), fUtf8(fMessage.toUtf8())
    {
    }
    const QString& message() const noexcept { return fMessage; }
    const QString& cause() const noexcept { return fCause; }
    // The message and, when there is one, its cause: what a log line says.
    QString Explained() const
    {
        return fCause.isEmpty() ? fMessage : fMessage + QStringLiteral(" (") + fCause + u')';
    }
    const char* what() const noexcept override { return fUtf8.constData(); }

private:
    QString fMessage;
    QString fCause;
    QByteArray fUtf8;
};

// Reading a tagged value stream failed: too few bytes or an unexpected tag.
class EReadError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// The destination of a tagged value stream did not take all bytes.
class EWriteError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// A packed (zlib) stream could not be inflated; the message is zlib's own.
class EZDecompressionError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// A file or device could not be opened, created or replaced.
class EFileError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// A list index outside the list.
class EListError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// The error of a list read at an index it does not have.
[[noreturn]] inline void RaiseListIndexError(qint64 index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

inline const QString SStreamReadError = QStringLiteral("Stream read error");
inline const QString SInvalidPropertyValue = QStringLiteral("Invalid property value");
inline const QString SStreamWriteError = QStringLiteral("Stream write error");
