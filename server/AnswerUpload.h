#pragma once

#include "AnswerReceipt.h"

#include <QByteArray>
#include <QString>

class IStationBackend;

// What an upload of a finished exam's answers came to.
struct TUploadOutcome
{
    bool Stored = false;
    // The server's receipt of the stored answers; empty when it gave none, or one of other bytes
    // than the ones sent.
    TAnswerReceipt Receipt;
};

// The upload of a finished exam's packed answer record, the one road of every station: first
// the commitment to the record by its fingerprint, so that a record held up past the deadline
// still counts as on time when its commitment came in time; then the record; then the server's
// receipt of what it stored, checked against the bytes sent. The commitment and the receipt are
// sent again with every retry, and their failures are logged and cost the upload nothing; the
// record's own failure raises as IStationBackend::Finish does.
TUploadOutcome UploadAnswerRecord(IStationBackend& backend, qint64 application,
                                  const QString& secret, const QByteArray& answers);
