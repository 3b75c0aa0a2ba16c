/*
 * Stores and restores the exam tree. The container's data is written first, then exam-wide flags,
 * default document parameters, parameter lists and advert pages; the result is packed into bytes
 * or into a file. Shuffling runs per subject and is followed by renumbering questions, either per
 * container or across the whole exam. Loading reads into a separate root and only then moves its
 * contents into this one. A readiness check walks subjects and questions and reports the first
 * empty subject, question body or key.
 */
#include "ExamTree.h"

#include "Packing.h"
#include "PollarisError.h"
#include "ValueStream.h"

#include <QFile>
#include <QSaveFile>

// ---------------------------------------------------------------------------------------------
// Exam parameters

TExamProperty::~TExamProperty()
{
    // QPointer gives null if the window already destroyed the control, and deleting null does
    // nothing.
    delete fControl.data();
}

void TExamProperty::SetControl(QObject* control)
{
    // Passing a different control deletes the previous one; passing the same object again keeps it
    // alive.
    if (fControl != control)
        delete fControl.data();
    fControl = control;
}

TExamProperty& TExamProperties::Add(const QString& name)
{
    Values.push_back(std::make_unique<TExamProperty>(name));
    // The reference stays valid as Values grows, since each property lives behind its own
    // unique_ptr.
    return *Values.back();
}

void TExamProperties::WriteTo(TWriter& writer) const
{
    writer.WriteListBegin();
    for (const auto& property : Values) {
        writer.WriteString(property->Name());
        QString text;
        for (const QString& value : property->Strings())
            text += value + QStringLiteral("\r\n");
        writer.WriteString(text);
    }
    writer.WriteListEnd();
}

namespace {

// Splits at CR LF, lone CR or lone LF; a last value without a break counts, an empty text is
// no value at all.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF is a single break: "a\r\nb" gives "a","b", while "a\r\rb" gives "a","","b".
            i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // A text that ends in a break adds no empty value, so "a\r\n", as WriteTo writes it, reads
    // back as the single value "a".
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

void TExamProperties::ReadFrom(TReader& reader)
{
    // Existing parameters are dropped before reading.
    Values.clear();
    // The records sit between a list marker checked here and a null marker checked after the loop.
    reader.CheckValue(vaList);
    while (!reader.EndOfList()) {
        TExamProperty& property = Add(reader.ReadString());
        property.Strings() = SplitLines(reader.ReadString());
    }
    reader.CheckValue(vaNull);
}

// ---------------------------------------------------------------------------------------------
// TExamTreeBase

TExamTreeBase::TExamTreeBase(bool createGUID) : TExamContainer(createGUID)
{
    // Exam-wide flags go to their defaults, the file name is cleared, properties and advert start
    // empty, and the tree counts as changed.
    ClearOwn();
}

void TExamTreeBase::ClearOwn()
{
    fSubjectInternalNumbering = true;
    fAutoShowExamResult = true;
    fChanged = true;
    fFileName.clear();
    fExamProperties = std::make_unique<TExamProperties>();
    fExamAdvert = std::make_unique<TBody>();
}

void TExamTreeBase::Clear(bool createGUID)
{
    // The container part is cleared first, then this root's own fields.
    TExamContainer::Clear(createGUID);
    ClearOwn();
}

void TExamTreeBase::WriteTo(TWriter& writer) const
{
    TExamContainer::WriteTo(writer);
    writer.WriteBoolean(fSubjectInternalNumbering);
    writer.WriteBoolean(fAutoShowExamResult);
    // The default parameters travel as a fixed-size raw block; ReadFrom reads the same size at the
    // same place, so the two field orders must match.
    char params[TDefaultDocumentParams::Size];
    fDefaultDocumentParams.ToBytes(params);
    writer.Write(params, sizeof params);
    fExamProperties->WriteTo(writer);
    fExamAdvert->WriteTo(writer);
}

void TExamTreeBase::ReadFrom(TReader& reader, bool canReadType)
{
    TExamContainer::ReadFrom(reader, canReadType);
    fSubjectInternalNumbering = reader.ReadBoolean();
    fAutoShowExamResult = reader.ReadBoolean();
    char params[TDefaultDocumentParams::Size];
    reader.Read(params, sizeof params);
    fDefaultDocumentParams = TDefaultDocumentParams::FromBytes(params);
    fExamProperties->ReadFrom(reader);
    fExamAdvert->ReadFrom(reader);
}

void TExamTreeBase::SetSubjectInternalNumbering(bool value)
{
    // Questions are renumbered only when the setting actually changes.
    if (value == fSubjectInternalNumbering)
        return;
    fSubjectInternalNumbering = value;
    MakeNumbering(value);
}

void TExamTreeBase::MakeMixer()
{
    // Only direct children that are containers shuffle; the order of the subjects themselves
    // stays.
    for (const auto& node : Nodes()) {
        if (auto* subject = dynamic_cast<TExamContainer*>(node.get()))
            subject->MakeMixer();
    }
    // Numbering follows the shuffle, so names match the new order.
    MakeNumbering(fSubjectInternalNumbering);
}

namespace {

// Names every question by its number. The usual numbers are texts made once and shared, since
// scoring many records numbers every examinee's questions again.
void SetNumberName(TExamNode& node, int number)
{
    // Names 0 to 999 are built once; larger numbers are formatted on every call.
    static const QStringList names = [] {
        QStringList list;
        for (int n = 0; n < 1000; ++n)
            list << QString::number(n);
        return list;
    }();
    if (number >= names.size())
        node.SetName(QString::number(number));
    else if (!node.Name().isSharedWith(names[number]))
        node.SetName(names[number]);
}

void NumberPerContainer(const TExamContainer& container)
{
    int number = 0;
    for (const auto& node : container.Nodes()) {
        // Each container restarts at 1 for its own documents, and a nested container does not
        // consume numbers in its parent: doc, (doc, doc), doc gives 1, (1, 2), 2.
        if (node->NodeType() == entDocument && node->AsDocument())
            SetNumberName(*node, ++number);
        else if (const TExamContainer* child = node->AsContainer())
            NumberPerContainer(*child);
    }
}

} // namespace

void TExamTreeBase::MakeNumbering(bool subjectInternalNumbering)
{
    if (subjectInternalNumbering) {
        NumberPerContainer(*this);
        return;
    }
    int number = 0;
    // Across the exam, numbers run from 1 in ForEachDocument order.
    ForEachDocument([&](TExamDocument& doc) { SetNumberName(doc, ++number); });
}

void TExamTreeBase::MakeAnswerable()
{
    for (const auto& node : Nodes()) {
        // Only questions directly inside a subject are marked; deeper ones are left as they are.
        const auto* subject = dynamic_cast<const TExamContainer*>(node.get());
        if (!subject)
            continue;
        for (const auto& child : subject->Nodes()) {
            if (auto* doc = dynamic_cast<TExamDocument*>(child.get()))
                doc->SetReady(true);
        }
    }
}

TExamUploadAbleError TExamTreeBase::UploadAble() const
{
    TExamUploadAbleError result;
    // An exam without subjects reports eusEmpty with no indices.
    if (Nodes().empty()) {
        result.State = eusEmpty;
        return result;
    }
    int subjectIndex = 0;
    for (const auto& node : Nodes()) {
        ++subjectIndex;
        const auto* subject = dynamic_cast<const TExamContainer*>(node.get());
        // A top-level node that is not a container counts as an empty subject.
        const int childCount = subject ? subject->NodeCount() : 0;
        if (childCount == 0) {
            result = {eusEmptySubject, subjectIndex, node->Name(), 0, {}};
            return result;
        }
        int questionIndex = 0;
        for (const auto& child : subject->Nodes()) {
            ++questionIndex;
            const auto* doc = dynamic_cast<const TExamDocument*>(child.get());
            // Non-document children are skipped but still advance the 1-based question index.
            if (!doc)
                continue;
            TExamUploadAbleState state = eusOk;
            // Pages are checked before the key, so a question lacking both reports
            // eusEmptyQuestion.
            if (doc->Body().PageCount() == 0)
                state = eusEmptyQuestion;
            else if (TrimText(doc->Key()).isEmpty())
                state = eusEmptyAnswer;
            if (state != eusOk)
                return {state, subjectIndex, subject->Name(), questionIndex, doc->Name()};
        }
    }
    // With nothing missing, State stays eusOk.
    return result;
}

// ---------------------------------------------------------------------------------------------
// Streams and files

void TExamTreeBase::WriteToStream(QIODevice& stream) const
{
    TWriter writer(&stream, ExamStreamBufferSize);
    WriteTo(writer);
    // Without the flush, the buffered tail would not reach the stream.
    writer.FlushBuffer();
}

void TExamTreeBase::ReadFromStream(QIODevice& stream)
{
    TReader reader(&stream, ExamStreamBufferSize);
    ReadFrom(reader, true);
}

namespace {

template <typename Visit> void ForEachMedia(const TBody& body, const Visit& visit)
{
    for (const auto& page : body.Pages()) {
        for (const auto& item : page->Items()) {
            if (auto* media = dynamic_cast<TMediaItem*>(item.get()))
                visit(*media);
        }
    }
}

template <typename Visit> void ForEachMedia(const TExamTreeBase& tree, const Visit& visit)
{
    // The advert's media come first, then each question's media in ForEachDocument order.
    ForEachMedia(tree.ExamAdvert(), visit);
    tree.ForEachDocument([&](const TExamDocument& doc) { ForEachMedia(doc.Body(), visit); });
}

} // namespace

QByteArray TExamTreeBase::SaveToStreamZip() const
{
    // Media bytes dominate large projects; a little room per question covers the rest.
    qsizetype expected = 4096 + 1024 * qsizetype(DocumentCount());
    ForEachMedia(*this, [&](const TMediaItem& media) { expected += media.Content().size(); });
    return PackStructure([this](QIODevice& plain) { WriteToStream(plain); }, expected);
}

void TExamTreeBase::LoadFromStreamZip(const QByteArray& packed)
{
    // Read into a fresh root first, so a damaged project leaves this tree untouched.
    TExamTreeBase loaded(false);
    UnpackStructure(packed, [&](QIODevice& plain) {
        TReader reader(&plain, ExamStreamBufferSize);
        loaded.ReadFrom(reader, true);
        // Read in place, the large media share the inflated bytes of the whole project. Where
        // they are not most of it, they are copied out, so the rest is not kept for their sake.
        const qint64 shared = reader.SharedBytes();
        // For example, 1000 shared bytes in a 3000-byte stream are copied out, since 2000 < 3000;
        // 2000 shared bytes are kept, since 4000 is not.
        if (shared > 0 && 2 * shared < plain.size()) {
            ForEachMedia(loaded, [](TMediaItem& item) {
                // Contents that no longer share their bytes already own them and are left alone.
                if (!item.Content().isDetached())
                    item.SetContent(QByteArray(item.Content().constData(), item.Content().size()));
            });
        }
    });
    // This is reached only when unpacking and reading succeeded; an exception before it leaves
    // this tree as it was.
    AdoptRoot(std::move(loaded));
}

void TExamTreeBase::LoadFromStreamZip(QIODevice& input)
{
    LoadFromStreamZip(ReadWholeDevice(input));
}

void TExamTreeBase::AdoptRoot(TExamTreeBase&& loaded)
{
    // The root's own node fields are copied first, then its children and exam-wide settings are
    // taken over.
    SetNodeType(loaded.NodeType());
    SetName(loaded.Name());
    SetExpanded(loaded.Expanded());
    SetGUID(loaded.GUID());
    SetDoMix(loaded.DoMix());
    AdoptNodes(std::move(loaded));
    fSubjectInternalNumbering = loaded.fSubjectInternalNumbering;
    fAutoShowExamResult = loaded.fAutoShowExamResult;
    fDefaultDocumentParams = loaded.fDefaultDocumentParams;
    // Swapping hands the old properties to loaded, which destroys them with itself.
    std::swap(fExamProperties, loaded.fExamProperties);
    // The advert object is kept and only its pages are taken over, so references to ExamAdvert()
    // stay valid.
    fExamAdvert->AdoptPages(std::move(*loaded.fExamAdvert));
}

void TExamTreeBase::SaveToFile(const QString& fileName) const
{
    // Packing happens before the file is opened, so a packing failure never touches the file.
    const QByteArray packed = SaveToStreamZip();
    // QSaveFile writes to a temporary file and replaces the target only on commit; without a
    // commit the temporary file is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    if (file.write(packed) != packed.size())
        throw EWriteError(SStreamWriteError);
    // A write that only reached the buffer fails here on a full disk, not silently at commit.
    if (!file.flush() || !file.commit())
        throw EFileError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TExamTreeBase::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // A missing file returns silently, leaving the tree unchanged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // The whole file is read and closed before unpacking, so loading works on the bytes alone.
    const QByteArray packed = file.readAll();
    file.close();
    LoadFromStreamZip(packed);
}
