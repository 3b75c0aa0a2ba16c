#include "ProjectHash.h"
#include "PollarisError.h"

#include <QCryptographicHash>

QString ProjectHashText(const QByteArray& project)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(project, QCryptographicHash::Sha256).toHex());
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
