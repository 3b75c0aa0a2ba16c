#pragma once

#include "PollarisError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <memory>

class TExamTreeBase;
class TExamNode;
class TExamContainer;
class TExamDocument;
class TExamProperties;
class TExamCompactAnswers;
class TColon;
class TBody;
class TPage;
class TPageItem;
class TTextItem;
class TMediaItem;
class TFileItem;
class TFontSettings;
struct TDefaultDocumentParams;

// A JSON text that does not describe a project or an answer record; the message starts with the
// JSON path of the offending value, e.g. "Nodes[1].Nodes[0].NumberOfVariants: expected a
// number 0..255".
class EJsonFormatError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// The JSON form of projects and compact-answer records, for organizers' tools and tests.
//
// Every stored field appears under its property name. A dump carries every field, so building
// it again gives the same record bytes; a hand-written text may leave fields out and gets the
// class defaults for them. Enumerations are written as their names ("qtChoice") and, for values
// without a name, as numbers; both forms are accepted. Colours are "#AARRGGBB". GUIDs are
// lowercase 8-4-4-4-12 text. Media content is base64. Doubles and singles are JSON numbers that
// read back to the same bits; values JSON has no number for are strings: "NaN", "Infinity",
// "-Infinity", "-0", and "0x" followed by the raw bits in hex for any other NaN.
class TExamJson
{
public:
    static QJsonObject ProjectToJson(const TExamTreeBase& tree);
    // Builds a new tree from its JSON form; raises EJsonFormatError.
    static std::unique_ptr<TExamTreeBase> ProjectFromJson(const QJsonObject& json);

    static QJsonObject AnswersToJson(const TExamCompactAnswers& answers);
    // Raises EJsonFormatError, also for an entry whose GUID begins with the byte 00: a reader
    // takes that byte for the end of the list, so the record would silently lose its tail.
    static std::unique_ptr<TExamCompactAnswers> AnswersFromJson(const QJsonObject& json);

    // The number forms of the JSON layer, for other JSON outputs of the same values.
    static QJsonValue DoubleToJson(double value);
    static QJsonValue SingleToJson(float value);

private:
    class TFields;

    static QJsonObject NodeToJson(const TExamNode& node);
    static QJsonObject DocumentToJson(const TExamDocument& doc);
    static void RootToJson(const TExamTreeBase& tree, QJsonObject& json);
    static QJsonObject ParamsToJson(const TDefaultDocumentParams& params);
    static QJsonValue PropertiesToJson(const TExamProperties& properties);
    static QJsonObject ColonToJson(const TColon& colon);
    static QJsonObject BodyToJson(const TBody& body);
    static QJsonObject PageToJson(const TPage& page);
    static QJsonObject ItemToJson(const TPageItem& item);
    static void TextToJson(const TTextItem& item, QJsonObject& json);
    static void MediaToJson(const TMediaItem& item, QJsonObject& json);
    static QJsonObject FontToJson(const TFontSettings& font);

    // Node readers: `fields` holds the node's JSON object. A node without NodeType is of
    // defaultType; childType is that default for the container's children.
    static std::unique_ptr<TExamNode> NodeFromJson(TFields& fields, quint8 defaultType);
    static void HeadFromJson(TFields& fields, TExamNode& node);
    static void ContainerFromJson(TFields& fields, TExamContainer& container, quint8 childType);
    static void DocumentFromJson(TFields& fields, TExamDocument& doc);
    static void RootFromJson(TFields& fields, TExamTreeBase& tree);
    static TDefaultDocumentParams ParamsFromJson(TFields& fields);
    static void PropertiesFromJson(TFields& fields, TExamProperties& properties);
    static void ColonFromJson(TFields& fields, TColon& colon);
    static void BodyFromJson(TFields& fields, TBody& body);
    static std::unique_ptr<TPage> PageFromJson(TFields& fields);
    static std::unique_ptr<TPageItem> ItemFromJson(TFields& fields);
    static void ItemFieldsFromJson(TFields& fields, TPageItem& item);
    static void TextFromJson(TFields& fields, TTextItem& item);
    static void MediaFromJson(TFields& fields, TMediaItem& item);
    static void FontFromJson(TFields& fields, TTextItem& item);
};
