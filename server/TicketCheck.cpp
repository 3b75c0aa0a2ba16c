/*
 * Computes the weighted check character of ticket numbers, validates complete numbers against it,
 * and draws new random numbers from the same alphabet and weights.
 */
#include "TicketCheck.h"

#include <QRandomGenerator>

QChar TicketCheckCharacter(QStringView body)
{
    if (body.size() != TicketLength - 1)
        return {};
    int sum = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const qsizetype value = TicketAlphabet.indexOf(body[i]);
        if (value < 0)
            return {};
        // Each character's alphabet index is multiplied by its position's weight. For example,
        // "0000001" gives 1 × 23 = 23, so its check character is 'N'.
        sum += TicketWeights[i] * int(value);
    }
    return TicketAlphabet[sum % TicketAlphabet.size()];
}

bool IsValidTicketOrWorkNumber(QStringView value)
{
    if (value.size() != TicketLength)
        return false;
    // first() needs at least seven characters, which the length test above ensures.
    const QChar check = TicketCheckCharacter(value.first(TicketLength - 1));
    return !check.isNull() && check == value[TicketLength - 1];
}

QString NewTicketNumber()
{
    QString number;
    number.reserve(TicketLength);
    for (int i = 0; i < TicketLength - 1; ++i)
        number += TicketAlphabet[QRandomGenerator::system()->bounded(int(TicketAlphabet.size()))];
    // The seven drawn characters all come from the alphabet, so the check character here is not
    // null.
    number += TicketCheckCharacter(number);
    return number;
}
