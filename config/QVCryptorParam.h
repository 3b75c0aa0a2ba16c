#pragma once

#include "ValueStream.h"

#include <QBuffer>
#include <QString>
#include <QtGlobal>
#include <memory>

// The kind of value a vault parameter holds; stored as one untagged byte in the vault. A byte
// above cptStream reads like cptNone: no value follows it.
enum TQVCryptorParamType : quint8
{
    cptNone = 0,
    cptBool = 1,
    cptInt8 = 2,
    cptUInt8 = 3,
    cptInt16 = 4,
    cptUInt16 = 5,
    cptInt32 = 6,
    cptUInt32 = 7,
    cptInt64 = 8,
    cptUInt64 = 9,
    cptSingle = 10,
    cptDouble = 11,
    cptDateTime = 12,
    cptChar = 13,
    cptString = 14,
    cptStream = 15,
};

// One typed value of the parameter vault. Only the value of the parameter's own kind is
// meaningful: a getter of another kind answers that kind's zero value, a setter of another kind
// does nothing.
class TQVCryptorParam
{
public:
    explicit TQVCryptorParam(TQVCryptorParamType paramType = cptNone);
    TQVCryptorParam(const TQVCryptorParam&) = delete;
    TQVCryptorParam& operator=(const TQVCryptorParam&) = delete;

    TQVCryptorParamType ParamType() const { return fParamType; }

    bool BoolParam() const;
    void SetBoolParam(bool value);
    qint8 Int8Param() const;
    void SetInt8Param(qint8 value);
    quint8 UInt8Param() const;
    void SetUInt8Param(quint8 value);
    qint16 Int16Param() const;
    void SetInt16Param(qint16 value);
    quint16 UInt16Param() const;
    void SetUInt16Param(quint16 value);
    qint32 Int32Param() const;
    void SetInt32Param(qint32 value);
    quint32 UInt32Param() const;
    void SetUInt32Param(quint32 value);
    qint64 Int64Param() const;
    void SetInt64Param(qint64 value);
    quint64 UInt64Param() const;
    void SetUInt64Param(quint64 value);
    float SingleParam() const;
    void SetSingleParam(float value);
    double DoubleParam() const;
    void SetDoubleParam(double value);
    TDateTime DateTimeParam() const;
    void SetDateTimeParam(TDateTime value);
    QChar CharParam() const;
    void SetCharParam(QChar value);
    QString StringParam() const;
    void SetStringParam(const QString& value);
    // The parameter's own memory stream (still owned by the parameter); null for other kinds.
    QBuffer* StreamParam() const;
    // Installs the given stream as the parameter's own; ignored (and released) for other kinds.
    void SetStreamParam(std::unique_ptr<QBuffer> value);

    // The kind byte followed by the value in the form of its kind.
    void WriteToStream(TWriter& writer) const;
    // Replaces kind and value with the next ones of the reader.
    void ReadFromStream(TReader& reader);

private:
    void Reset();

    TQVCryptorParamType fParamType;
    bool fBoolParam = false;
    qint8 fInt8Param = 0;
    quint8 fUInt8Param = 0;
    qint16 fInt16Param = 0;
    quint16 fUInt16Param = 0;
    qint32 fInt32Param = 0;
    quint32 fUInt32Param = 0;
    qint64 fInt64Param = 0;
    quint64 fUInt64Param = 0;
    float fSingleParam = 0;
    double fDoubleParam = 0;
    TDateTime fDateTimeParam = 0;
    QChar fCharParam;
    QString fStringParam;
    std::unique_ptr<QBuffer> fStreamParam;
};

// A new, open, empty memory stream, or one holding bytes, as a stream parameter keeps it.
std::unique_ptr<QBuffer> NewMemoryStream(const QByteArray& bytes = {});
