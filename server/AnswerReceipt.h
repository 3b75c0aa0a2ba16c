#pragma once

#include <QString>
#include <optional>

// The receipt of an examinee's stored answers: one line the result card shows and a person can
// type, "<application ID>-<fingerprint>-<finish>", for example
// "57-3F2A9C1D7B04E6F1-20261213T140509". The fingerprint is the first 16 hexadecimal digits of
// the SHA-256 of the answer record as the server stored it; the finish is the server's finish
// time by its own clock, to the second. `pollaris-admin results --verify` checks a receipt
// against the stored row.
struct TAnswerReceipt
{
    static constexpr int FingerprintDigits = 16;

    qint64 Application = 0;
    QString Fingerprint; // lowercase hexadecimal: 16 to 64 digits of the SHA-256
    QString Finish;      // "yyyy-MM-dd HH:mm:ss", the server's clock

    // The receipt of a stored record: its whole SHA-256 (hex) and finish time as the server
    // gives them. Empty (no application) when either is missing or malformed.
    static TAnswerReceipt FromStored(qint64 application, const QString& sha256,
                                     const QString& finish);
    // A receipt as typed: case and surrounding blanks do not matter, and more digits of the
    // fingerprint (up to all 64) may be given. Empty when the text is not a receipt.
    static std::optional<TAnswerReceipt> Parse(const QString& text);

    bool IsEmpty() const { return Application <= 0; }
    // The line of the card: the fingerprint's first 16 digits in capitals.
    QString Text() const;
    // True when a stored record with this SHA-256 (hex) and finish time is this receipt's.
    bool Matches(const QString& sha256, const QString& finish) const;
};
