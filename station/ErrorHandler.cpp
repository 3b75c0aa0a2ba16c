#include "ErrorHandler.h"
#include "MessageService.h"
#include "PollarisError.h"

#include <QString>
#include <exception>

void ReportEscapedError()
{
    try {
        throw;
    } catch (const EPollarisError& error) {
        TMessageService::ErrorBox(error.message());
    } catch (const std::exception& error) {
        TMessageService::ErrorBox(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        TMessageService::ErrorBox(QStringLiteral("Unknown error"));
    }
}
