/*
 * Reports the exception currently being handled. It rethrows that exception to sort it by type,
 * logs a line to the error category and shows its message in an error box. The most specific type
 * is checked first.
 */
#include "ErrorHandler.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "StationLog.h"

#include <QString>
#include <exception>

void ReportEscapedError()
{
    try {
        // Rethrows the active exception; with none active, this ends the program.
        throw;
    } catch (const EPollarisError& error) {
        // The log gets the fuller Explained text, while the box shows only message().
        qCWarning(lcErrors) << "Shown:" << error.Explained();
        TMessageService::ErrorBox(error.message());
    } catch (const std::exception& error) {
        qCWarning(lcErrors) << "Shown:" << error.what();
        // The bytes of what() are read in the local 8-bit encoding.
        TMessageService::ErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        qCWarning(lcErrors) << "Shown: an unknown error";
        TMessageService::ErrorBox(QStringLiteral("Unknown error"));
    }
}
