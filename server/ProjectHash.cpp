#include "ProjectHash.h"
#include "PollarisError.h"

#include <openssl/evp.h>

QString ProjectHashText(const QByteArray& project)
{
    // OpenSSL's digest uses the processor's SHA instructions where there are any: on a 20 MB
    // project about 13 ms against 170 ms for QCryptographicHash, and the station hashes every
    // project it downloads between acceptance and the first question.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(project.constData(), size_t(project.size()), digest, &length, EVP_sha256(),
                   nullptr) != 1)
        throw EPollarisError(QStringLiteral("Cannot compute the SHA-256 of the exam project"));
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QString Sha256Text(const QByteArray& bytes)
{
    return ProjectHashText(bytes);
}

void CheckProjectHash(const QByteArray& project, const QString& expected)
{
    if (expected.isEmpty())
        throw EPollarisError(QStringLiteral(
            "The exam has no published project fingerprint: publish it again"));
    const QString actual = ProjectHashText(project);
    if (actual.compare(expected.trimmed(), Qt::CaseInsensitive) != 0)
        throw EPollarisError(QStringLiteral("The exam project does not match the published one "
                                            "(SHA-256 %1, published %2)")
                                 .arg(actual, expected));
}
