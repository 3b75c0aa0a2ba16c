#pragma once

#include "QVCryptorParam.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <memory>

class TQVCryptorEngine;

// The vault as JSON for pollaris-admin: an array of {"key", "kind", "value"} objects sorted by
// key. Kinds by name ("String", "UInt16", ...; a kind byte without a name as its number).
// Values: null for None, true/false, integers as numbers, Int64 and UInt64 as decimal strings
// (JSON numbers cannot hold them exactly), floats as numbers ("inf", "-inf", "nan" as strings),
// Char and String as strings, Stream as base64.
QJsonArray VaultToJson(const TQVCryptorEngine& vault);
// Replaces the vault's entries with those of the array; raises EPollarisError naming the entry
// that does not fit.
void VaultFromJson(TQVCryptorEngine& vault, const QJsonArray& entries);

QString ParamKindName(TQVCryptorParamType kind);
// Accepts the names with or without the "cpt" prefix, in any letter case, and the numbers 0
// to 255.
TQVCryptorParamType ParseParamKind(const QString& text);
// A parameter of the kind from the text form of its value (as the JSON strings above; numbers
// in decimal, Bool as true/false).
std::unique_ptr<TQVCryptorParam> ParamFromText(TQVCryptorParamType kind, const QString& text);
