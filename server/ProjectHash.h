#pragma once

#include <QByteArray>
#include <QString>

// The fingerprint of a published exam project: SHA-256 of its packed bytes as 64 lower-case
// hexadecimal digits, stored with the exam by `pollaris-admin exam publish`. Whoever reads the
// project from the file store (the station before loading it, the organizer's results before
// scoring with it) checks the bytes against it, since the file store is not the place to trust.
QString ProjectHashText(const QByteArray& project);

// The SHA-256 of any bytes in the same form, as the server's SHA2(..., 256) writes it: the
// fingerprint of a packed answer record, for its commitment and receipt.
QString Sha256Text(const QByteArray& bytes);

// Raises EPollarisError when project is not the published one: another hash, or no hash stored
// for the exam (expected empty).
void CheckProjectHash(const QByteArray& project, const QString& expected);
