#pragma once

#include <QString>
#include <QStringView>
#include <array>

// Ticket numbers and group work numbers: eight characters of the alphabet below, the eighth a
// check character over the first seven. The organizer's generator (pollaris-admin) and the
// station's local check both use these functions, so the weights live only here.

inline constexpr QStringView TicketAlphabet =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr int TicketLength = 8;
// Odd and below 62, so every weight is invertible modulo 62 and any single changed character
// changes the check character.
inline constexpr std::array<int, TicketLength - 1> TicketWeights = {3, 7, 11, 13, 17, 19, 23};

// The check character of seven alphabet characters; a null QChar when body is not seven
// characters of the alphabet.
QChar TicketCheckCharacter(QStringView body);

// True when value is eight characters of the alphabet (case-sensitive) whose eighth is the
// check character of the first seven.
bool IsValidTicketOrWorkNumber(QStringView value);

// A new random valid number, drawn from the system's secure random source.
QString NewTicketNumber();
