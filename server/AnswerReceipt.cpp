/*
 * Builds, parses, prints and checks answer receipts. FromStored and Parse both check the server's
 * finish time, read as wall-clock digits, and Parse rewrites the typed finish into the server's
 * own format. Text and Matches then compare and print receipts whatever their source.
 */
#include "AnswerReceipt.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

const QString ServerTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The server's wall clock as written, read in no time zone: the receipt carries the same digits
// wherever it is shown or checked. dateLength is where the time of day begins, after one
// separator.
QDateTime WallClock(const QString& text, qsizetype dateLength, const QString& dateFormat,
                    const QString& timeFormat)
{
    // The date is the first dateLength characters; the one character after it is skipped as the
    // separator.
    const QDate date = QDate::fromString(text.left(dateLength), dateFormat);
    const QTime time = QTime::fromString(text.mid(dateLength + 1), timeFormat);
    // UTC here only pins the digits: no zone conversion ever shifts the hour a receipt shows. An
    // invalid date or time gives an invalid QDateTime, which callers test.
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

QDateTime ServerTime(const QString& text)
{
    // Only the exact 19-character server form is accepted: ten date characters, a separator, then
    // the time.
    return text.size() == 19
               ? WallClock(text, 10, QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"))
               : QDateTime();
}

} // namespace

TAnswerReceipt TAnswerReceipt::FromStored(qint64 application, const QString& sha256,
                                          const QString& finish)
{
    // The whole digest must be 64 lowercase hexadecimal digits; capitals fail the pattern.
    static const QRegularExpression hash(QStringLiteral("^[0-9a-f]{64}$"));
    if (application <= 0 || !hash.match(sha256).hasMatch() || !ServerTime(finish).isValid())
        return {};
    return {application, sha256, finish};
}

std::optional<TAnswerReceipt> TAnswerReceipt::Parse(const QString& text)
{
    static const QRegularExpression receipt(
        QStringLiteral("^([1-9][0-9]{0,17})-([0-9a-f]{16,64})-([0-9]{8}t[0-9]{6})$"));
    // The text is lowercased before matching, so the pattern's lowercase "t" and hex digits also
    // accept capitals. The ID has at most 18 digits without a leading zero, so it always fits a
    // qint64.
    const QRegularExpressionMatch match = receipt.match(text.trimmed().toLower());
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime finish =
        WallClock(match.captured(3), 8, QStringLiteral("yyyyMMdd"), QStringLiteral("HHmmss"));
    if (!finish.isValid())
        return std::nullopt;
    // The finish is stored in the server's format, so Matches can compare it with a stored finish
    // as plain text.
    return TAnswerReceipt{match.captured(1).toLongLong(), match.captured(2),
                          finish.toString(ServerTimeFormat)};
}

QString TAnswerReceipt::Text() const
{
    if (IsEmpty())
        return QString();
    return QStringLiteral("%1-%2-%3")
        .arg(Application)
        .arg(Fingerprint.left(FingerprintDigits).toUpper(),
             ServerTime(Finish).toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
}

bool TAnswerReceipt::Matches(const QString& sha256, const QString& finish) const
{
    // A prefix test: a receipt with 16 or more typed digits matches the full lowercase digest; the
    // finish times must be equal strings.
    return !IsEmpty() && Fingerprint.size() >= FingerprintDigits &&
           sha256.toLower().startsWith(Fingerprint) && finish == Finish;
}
