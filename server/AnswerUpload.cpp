/*
 * Sends one examinee's answers and gets a receipt for them. The SHA-256 of the answers is
 * committed first, but a failed or refused commitment is only logged and the upload goes on.
 * Finish stores the answers, and any exception it throws reaches the caller. The server's receipt
 * is kept only when its fingerprint equals the one sent; otherwise the outcome holds no receipt.
 */
#include "AnswerUpload.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "StationBackend.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpload, "pollaris.server.upload")

TUploadOutcome UploadAnswerRecord(IStationBackend& backend, qint64 application,
                                  const QString& secret, const QByteArray& answers)
{
    const QString fingerprint = Sha256Text(answers);
    try {
        if (!backend.CommitAnswers(application, secret, fingerprint))
            qCWarning(lcUpload) << "The server took no commitment of application" << application
                                << "in time";
    } catch (const EPollarisError& error) {
        qCWarning(lcUpload) << "The commitment of application" << application
                            << "did not reach the server:" << error.Explained();
    }
    TUploadOutcome outcome;
    outcome.Stored = backend.Finish(application, secret, answers);
    // Nothing was stored, so no receipt is asked for.
    if (!outcome.Stored)
        return outcome;
    try {
        const TAnswerReceipt receipt = backend.Receipt(application, secret);
        if (receipt.IsEmpty())
            qCWarning(lcUpload) << "The server gave no receipt for application" << application;
        else if (receipt.Fingerprint != fingerprint)
            qCWarning(lcUpload) << "The receipt of application" << application
                                << "is of other answers than the ones sent";
        else
            outcome.Receipt = receipt;
    } catch (const EPollarisError& error) {
        qCWarning(lcUpload) << "The receipt of application" << application
                            << "could not be read:" << error.Explained();
    }
    return outcome;
}
