// The organizer's backend: the published exams and station versions, on the file store with
// their records in the database.
#include "ExamSeal.h"
#include "FtpClient.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "PublishedVersion.h"
#include "SqlOrganizerBackend.h"

#include <QBuffer>

namespace {

// The stations download from this same folder name (SqlStationBackend uses the literal
// "QZ_EXAMS"), so the two must match.
const QString ExamFolder = QStringLiteral("QZ_EXAMS");

QVariant TextOrNull(const QString& text)
{
    // Empty text becomes a string-typed null QVariant, which binds as SQL NULL instead of an empty
    // string.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Uploads under a temporary name, then renames: a reader sees the whole file or the old one.
void StoreWhole(TFtpClient& client, const QByteArray& bytes, const QString& file)
{
    const QString temporary = file + QStringLiteral(".upload");
    // QBuffer needs a non-const byte array, so the bytes are copied into one it can read from.
    QByteArray copy = bytes;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    // A failure of either step is handled here. The error is saved before Delete, because Delete
    // can replace the client's last error. The temporary is removed, and the final file is left as
    // it was.
    if (!client.Put(source, temporary, {}) || !client.Rename(temporary, file)) {
        const QString error = client.LastError();
        client.Delete(temporary);
        throw EPollarisError(QStringLiteral("Upload of %1 failed: %2").arg(file, error));
    }
}

} // namespace

TPublication TSqlOrganizerBackend::Publication(qint64 exam)
{
    TPublication publication;
    // The left joins make an exam without a seal row or key row still return a row, with empty
    // keys and a null AnswerKeys. An unknown exam returns a default TPublication rather than
    // raising.
    QSqlQuery current =
        Run("select x.ProjectHash, k.SealKey, k.AdvertKey, a.AnswerKeys from QZ_Exams x "
            "left join QZ_ExamSeals k on k.ExamID = x.ID left join QZ_ExamKeys a on a.EID = x.ID "
            "where x.ID = ?",
            {exam});
    if (current.next()) {
        publication.Hash = current.value(0).toString();
        publication.SealKey = current.value(1).toString();
        publication.AdvertKey = current.value(2).toString();
        publication.AnswerKeys = current.value(3);
    }
    return publication;
}

void TSqlOrganizerBackend::RecordPublication(qint64 exam, const TPublication& publication)
{
    // The hash, the seal and the answer keys are written in one transaction, so either all three
    // change or none does.
    InTransaction([&] {
        Run("update QZ_Exams set ProjectHash = ? where ID = ?",
            {TextOrNull(publication.Hash), exam});
        // An empty SealKey deletes the seal row. Otherwise the row keyed by ExamID is inserted or
        // has both keys updated.
        if (publication.SealKey.isEmpty())
            Run("delete from QZ_ExamSeals where ExamID = ?", {exam});
        else
            Run("insert into QZ_ExamSeals (ExamID, SealKey, AdvertKey) values (?, ?, ?) "
                "on duplicate key update SealKey = values(SealKey), AdvertKey = values(AdvertKey)",
                {exam, publication.SealKey, publication.AdvertKey});
        // A null AnswerKeys is bound as a string-typed null, so the column is stored as NULL.
        Run("insert into QZ_ExamKeys (EID, AnswerKeys) values (?, ?) "
            "on duplicate key update AnswerKeys = values(AnswerKeys)",
            {exam, publication.AnswerKeys.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                   : publication.AnswerKeys});
    });
}

QString TSqlOrganizerBackend::PublishExam(qint64 exam, const QByteArray& sealedFile,
                                          const TPublication& publication)
{
    // The file name is "<organizer>_<exam>"; for example, organizer 7 and exam 42 give "7_42".
    // ExamOrganizer raises for an unknown exam before anything is uploaded.
    const QString file = QStringLiteral("%1_%2").arg(ExamOrganizer(exam)).arg(exam);
    QByteArray bytes = sealedFile;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // Step one uploads the sealed file under a unique temporary name. If this fails, neither the
    // file store nor the database has changed.
    const QString temporary = fCloud.StoreTemporary(stream, ExamFolder, file);
    if (temporary.isEmpty())
        throw EPollarisError(QStringLiteral("Upload of %1 failed: %2; the published exam is "
                                            "unchanged")
                                 .arg(file, fCloud.LastError()));
    // dropTemporary deletes the uploaded copy. It returns an empty suffix when the delete
    // succeeds, or a note naming the leftover copy that is appended to the error message.
    const auto dropTemporary = [&] {
        return fCloud.DeleteCloudFile(ExamFolder, temporary)
                   ? QString()
                   : QStringLiteral(" (the uploaded copy %1 is left on the file store)")
                         .arg(temporary);
    };

    // Step two saves the current records, then writes the new ones. RecordPublication is
    // transactional, so a failure here leaves the old records in place, and only the temporary
    // upload has to be dropped.
    TPublication before;
    try {
        before = Publication(exam);
        RecordPublication(exam, publication);
    } catch (const EPollarisError& error) {
        throw EPollarisError(QStringLiteral("Storing the project's fingerprint, seal and answer "
                                            "keys failed: %1; the published exam is unchanged%2")
                                 .arg(error.message(), dropTemporary()));
    }
    // Step three renames the temporary copy over the published file and checks its size. On
    // failure, the saved records are written back.
    if (!fCloud.MoveOver(ExamFolder, temporary, file, sealedFile.size())) {
        const QString why = fCloud.LastError();
        QString restored;
        try {
            RecordPublication(exam, before);
        } catch (const EPollarisError& error) {
            // If writing back also fails, the new fingerprint stays on record next to the old
            // file. The message says so.
            restored = QStringLiteral("; putting back the old fingerprint and keys failed too "
                                      "(%1), so stations refuse the old file until the exam is "
                                      "published again")
                           .arg(error.message());
        }
        throw EPollarisError(QStringLiteral("Replacing %1 failed: %2; the published exam is "
                                            "unchanged%3%4")
                                 .arg(file, why, restored, dropTemporary()));
    }
    // The returned path is relative to the file store's base path, e.g. "QZ_EXAMS/7_42".
    return ExamFolder + u'/' + file;
}

QByteArray TSqlOrganizerBackend::PublishedProject(qint64 exam)
{
    // The left join keeps an exam without a seal row, and its key is then empty.
    QSqlQuery owner = Run("select x.CID, x.ProjectHash, k.SealKey from QZ_Exams x "
                          "left join QZ_ExamSeals k on k.ExamID = x.ID where x.ID = ?",
                          {exam});
    if (!owner.next())
        throw EPollarisError(QStringLiteral("There is no exam %1").arg(exam));
    const QString file = QStringLiteral("%1_%2").arg(owner.value(0).toLongLong()).arg(exam);
    const QString hash = owner.value(1).toString();
    const QByteArray key = ExamSeal::KeyFromText(owner.value(2).toString());
    // Releases the result before the download, which may take a while.
    owner = QSqlQuery();
    // An empty hash means the exam was never published, and this is checked before any download.
    if (hash.isEmpty())
        throw EPollarisError(QStringLiteral("Exam %1 has no published project").arg(exam));
    // DownloadStream always returns a buffer. Empty data counts as a failure, including a file of
    // zero bytes.
    const QByteArray sealed = fCloud.DownloadStream(ExamFolder, file)->data();
    if (sealed.isEmpty())
        throw EPollarisError(
            QStringLiteral("Cannot download %1/%2: %3").arg(ExamFolder, file, fCloud.LastError()));
    // Both a missing key and bytes that are not sealed raise EExamNotSealed.
    if (key.isEmpty() || !ExamSeal::IsSealed(sealed))
        throw EExamNotSealed(ExamNotSealedText(exam));
    const QByteArray project = ExamSeal::Open(sealed, ExamSeal::spProject, key);
    // Scores count only against the project the stations were given.
    CheckProjectHash(project, hash);
    return project;
}

QString TSqlOrganizerBackend::PublishStationVersion(quint32 version, const QByteArray& signature,
                                                    const QByteArray& packedExecutable)
{
    // The signature first: until the executable is renamed into place nothing new is offered,
    // and until the version row exists no updater asks for either file.
    const TCloudSettings settings = fCloudSettings();
    TFtpClient client(settings, TFtpTimeouts{});
    const QString folder = VersionsRemoteFolder(settings.Path);
    // The result is ignored on purpose.
    client.ChangeDir(folder); // created by the first upload when it is missing
    StoreWhole(client, signature, VersionSignatureName(version));
    StoreWhole(client, packedExecutable, VersionFileName(version));
    // On a duplicate the row is left as it is, so publishing the same version again only replaces
    // its two files.
    Run("insert into QZ_Pollaris_versions (version) values (?) "
        "on duplicate key update version = version",
        {version});
    return folder + u'/' + VersionFileName(version);
}
