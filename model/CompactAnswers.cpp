#include "CompactAnswers.h"

#include "Packing.h"
#include "ValueStream.h"

void TExamCompactAnswers::WriteToStream(QIODevice& stream) const
{
    TWriter writer(&stream, ExamStreamBufferSize);
    writer.WriteListBegin();
    for (const TCompactAnswer& answer : Answers) {
        answer.GUID.WriteTo(writer);
        writer.WriteString(answer.Answer);
    }
    writer.WriteListEnd();
    writer.FlushBuffer();
}

void TExamCompactAnswers::ReadFromStream(QIODevice& stream)
{
    Answers.clear();
    TReader reader(&stream, ExamStreamBufferSize);
    reader.CheckValue(vaList);
    while (!reader.EndOfList()) {
        TCompactAnswer answer;
        answer.GUID = TGUID::ReadFrom(reader);
        answer.Answer = reader.ReadString();
        Answers.append(answer);
    }
    reader.CheckValue(vaNull);
}

QByteArray TExamCompactAnswers::SaveToStreamZip() const
{
    return PackStructure([this](QIODevice& plain) { WriteToStream(plain); });
}

void TExamCompactAnswers::LoadFromStreamZip(const QByteArray& packed)
{
    TExamCompactAnswers loaded;
    UnpackStructure(packed, [&](QIODevice& plain) { loaded.ReadFromStream(plain); });
    Answers = std::move(loaded.Answers);
}

void TExamCompactAnswers::LoadFromStreamZip(QIODevice& input)
{
    LoadFromStreamZip(ReadWholeDevice(input));
}
