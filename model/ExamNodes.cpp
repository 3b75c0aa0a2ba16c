/*
 * Implements storage and upkeep of the exam tree: a fixed 48-byte parameter record, plus the node,
 * container and document classes that write themselves to a TWriter and read back from a TReader.
 * Each node writes its type byte, name, expanded flag and GUID, then its own fields; readers must
 * follow the same order. A container owns its children through unique_ptr and sets their parent
 * pointer. When reading, it takes each child's type byte first, uses CreateOfType to build the
 * matching class, and then lets the child read the rest. A document's shape setters clear the
 * answer key, while record assignment bypasses them.
 */
#include "ExamNodes.h"

#include "PollarisError.h"
#include "ValueStream.h"

#include <QtEndian>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// TDefaultDocumentParams

void TDefaultDocumentParams::ToBytes(char* b) const
{
    // Zeroing first fixes the padding bytes (6–7, 25–31, 41–47), so equal parameters always give
    // identical 48 bytes.
    std::memset(b, 0, Size);
    b[0] = char(QuestionType);
    b[1] = char(QuestionDifficult);
    b[2] = char(AnswerType);
    b[3] = char(DescriptionForm);
    b[4] = char(NumberOfVariants);
    b[5] = char(NumberOfBloks);
    // Doubles go little-endian at 8-byte offsets 8, 16 and 32 whatever the host byte order;
    // FromBytes reads the same offsets.
    qToLittleEndian(Numerator, b + 8);
    qToLittleEndian(Denominator, b + 16);
    b[24] = WrongRightLead ? 1 : 0;
    qToLittleEndian(WrongRightLeadCoef, b + 32);
    b[40] = Moveable ? 1 : 0;
}

TDefaultDocumentParams TDefaultDocumentParams::FromBytes(const char* b)
{
    TDefaultDocumentParams p;
    // Bytes are cast unchecked, so a value with no enumerator name is kept as that number. A bool
    // reads true for any nonzero byte.
    p.QuestionType = TQuestionType(quint8(b[0]));
    p.QuestionDifficult = TQuestionDifficult(quint8(b[1]));
    p.AnswerType = TAnswerType(quint8(b[2]));
    p.DescriptionForm = TDescriptionForm(quint8(b[3]));
    p.NumberOfVariants = quint8(b[4]);
    p.NumberOfBloks = quint8(b[5]);
    p.Numerator = qFromLittleEndian<double>(b + 8);
    p.Denominator = qFromLittleEndian<double>(b + 16);
    p.WrongRightLead = b[24] != 0;
    p.WrongRightLeadCoef = qFromLittleEndian<double>(b + 32);
    p.Moveable = b[40] != 0;
    return p;
}

// ---------------------------------------------------------------------------------------------
// TExamNode

TExamNode::TExamNode(bool createGUID)
{
    // ClearOwn is not virtual and never touches fNodeClass, so a node stays ncPlain unless a
    // subclass constructor sets its class.
    ClearOwn(createGUID);
}

std::unique_ptr<TExamNode> TExamNode::CreateOfType(quint8 nodeType)
{
    // false skips GUID creation because the GUID comes from the record. Any byte other than 1 or
    // 2, 0 included, yields a plain node.
    switch (nodeType) {
    case entContainer:
        return std::make_unique<TExamContainer>(false);
    case entDocument:
        return std::make_unique<TExamDocument>(false);
    default:
        return std::make_unique<TExamNode>(false);
    }
}

void TExamNode::ClearOwn(bool createGUID)
{
    // fParent and fNodeClass are left as they are, so a cleared node stays in its container with
    // its class.
    fClusterIndex = 0;
    fNodeType = entNone;
    fName.clear();
    fExpanded = false;
    fGUID = createGUID ? TGUID::NewGUID() : TGUID{};
    fChecked = false;
    fEditMode = false;
}

void TExamNode::Clear(bool createGUID)
{
    ClearOwn(createGUID);
}

void TExamNode::DoRecursiveCheck(bool check)
{
    fChecked = check;
}

void TExamNode::WriteTo(TWriter& writer) const
{
    // Cluster index, checked, edit mode and parent are not stored; only these four fields, in this
    // order, which ReadFrom mirrors.
    WriteByteValue(writer, fNodeType);
    writer.WriteString(fName);
    writer.WriteBoolean(fExpanded);
    fGUID.WriteTo(writer);
}

void TExamNode::ReadFrom(TReader& reader, bool canReadType)
{
    // With false, fNodeType keeps the value its constructor set: entContainer, entDocument, or
    // entNone for a plain node.
    if (canReadType)
        fNodeType = TExamNodeType(ReadByteValue(reader));
    fName = reader.ReadString();
    fExpanded = reader.ReadBoolean();
    fGUID = TGUID::ReadFrom(reader);
}

// ---------------------------------------------------------------------------------------------
// TExamContainer

TExamContainer::TExamContainer(bool createGUID) : TExamNode(createGUID)
{
    // The base constructor left the type at entNone; ClearOwn here changes it to entContainer.
    SetNodeClass(ncContainer);
    ClearOwn();
}

void TExamContainer::ClearOwn()
{
    SetNodeType(entContainer);
    fDoMix = false;
    fNodes.clear();
}

void TExamContainer::Clear(bool createGUID)
{
    // Order matters: the base clear sets the type to entNone, and ClearOwn then restores
    // entContainer and frees the children.
    TExamNode::Clear(createGUID);
    ClearOwn();
}

void TExamContainer::DoRecursiveCheck(bool check)
{
    TExamNode::DoRecursiveCheck(check);
    // The calls are virtual, so nested containers recurse in turn and documents just set their
    // flag.
    for (auto& node : fNodes)
        node->DoRecursiveCheck(check);
}

TExamNode& TExamContainer::Node(int index) const
{
    if (index < 0 || index >= NodeCount())
        RaiseListIndexError(index);
    return *fNodes[size_t(index)];
}

TExamNode& TExamContainer::AppendNode(std::unique_ptr<TExamNode> node)
{
    // The returned reference stays valid while the container keeps the node: the vector holds
    // pointers, so reallocation never moves the node itself.
    node->fParent = this;
    fNodes.push_back(std::move(node));
    return *fNodes.back();
}

void TExamContainer::AdoptNodes(TExamContainer&& other)
{
    // Works as ReadFrom does: own children beyond other's count are dropped, then all of other's
    // are appended. For example, 3 own and 2 other give 2 + 2 = 4 children.
    if (fNodes.size() > other.fNodes.size())
        fNodes.resize(other.fNodes.size());
    for (auto& node : other.fNodes)
        AppendNode(std::move(node));
    // The moved-from slots are null pointers; clearing leaves other empty rather than holding
    // nulls.
    other.fNodes.clear();
}

void TExamContainer::WriteTo(TWriter& writer) const
{
    TExamNode::WriteTo(writer);
    writer.WriteBoolean(fDoMix);
    // Each child's record begins with its own type byte, written by TExamNode::WriteTo; ReadFrom
    // reads that byte to choose the class.
    writer.WriteInteger(qint32(fNodes.size()));
    for (const auto& node : fNodes)
        node->WriteTo(writer);
}

void TExamContainer::ReadFrom(TReader& reader, bool canReadType)
{
    TExamNode::ReadFrom(reader, canReadType);
    fDoMix = reader.ReadBoolean();
    const int count = ReadListCount(reader);
    if (fNodes.size() > size_t(count))
        fNodes.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        AppendNode(CreateOfType(ReadByteValue(reader))).ReadFrom(reader, false);
}

void TExamContainer::BuildCheckedDocuments(QList<TExamDocument*>& list, bool onlyIsReady,
                                           bool isBaseDoc) const
{
    // Appends to list without clearing it. The pointers stay owned by the tree; readiness is
    // tested only when onlyIsReady is set.
    ForEachDocument([&](TExamDocument& doc) {
        if (doc.Checked() && (!onlyIsReady || doc.IsReadyForUse(isBaseDoc)))
            list.append(&doc);
    });
}

std::map<QString, std::unique_ptr<TExamDocument>> TExamContainer::GenerateUnicalDocuments() const
{
    std::map<QString, std::unique_ptr<TExamDocument>> unique;
    // Only direct children are searched; documents inside nested containers are not. The first
    // document with a given key wins and later ones are skipped.
    for (const auto& node : fNodes) {
        const auto* doc = dynamic_cast<const TExamDocument*>(node.get());
        if (!doc)
            continue;
        const QString key = doc->GetKeyIdentifier();
        if (unique.count(key))
            continue;
        // Unset fields keep TDocumentRecord defaults: an empty key and examinee answer, numerator
        // and denominator 1, coefficient 4, Ready false.
        TDocumentRecord params;
        params.QuestionType = doc->QuestionType();
        params.AnswerType = doc->AnswerType();
        params.DescriptionForm = doc->DescriptionForm();
        params.NumberOfVariants = doc->NumberOfVariants();
        params.NumberOfBloks = doc->NumberOfBloks();
        params.Moveable = doc->Moveable();
        params.QuestionDifficult = doc->QuestionDifficult();
        auto copy = std::make_unique<TExamDocument>(false);
        copy->AssignRecord(params);
        unique.emplace(key, std::move(copy));
    }
    return unique;
}

bool TExamContainer::IsUnicalGUID(const TGUID& guid) const
{
    for (const auto& node : fNodes) {
        // Descends into nested containers. Among other nodes, only those whose type byte is
        // entDocument are compared.
        if (auto* container = dynamic_cast<const TExamContainer*>(node.get())) {
            if (!container->IsUnicalGUID(guid))
                return false;
        } else if (node->NodeType() == entDocument && node->GUID() == guid) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TExamDocument

TExamDocument::TExamDocument(bool createGUID) : TExamNode(createGUID)
{
    SetNodeClass(ncDocument);
    ClearOwn();
}

void TExamDocument::ClearOwn()
{
    // AssignRecord with a default record sets 5 variants and 1 block with no setter logic, so the
    // key stays empty.
    SetNodeType(entDocument);
    fHeader.Clear();
    fHeader.SetColonType(ctHeader);
    fBody.Clear();
    fFooter.Clear();
    fFooter.SetColonType(ctFooter);
    AssignRecord(TDocumentRecord());
}

void TExamDocument::Clear(bool createGUID)
{
    TExamNode::Clear(createGUID);
    ClearOwn();
}

TDocumentRecord TExamDocument::Record() const
{
    TDocumentRecord r;
    r.QuestionType = fQuestionType;
    r.QuestionDifficult = fQuestionDifficult;
    r.AnswerType = fAnswerType;
    r.DescriptionForm = fDescriptionForm;
    r.NumberOfVariants = fNumberOfVariants;
    r.NumberOfBloks = fNumberOfBloks;
    r.TrueAnswer = fTrueAnswer;
    r.ExaminerAnswer = fExaminerAnswer;
    r.Numerator = fNumerator;
    r.Denominator = fDenominator;
    r.WrongRightLead = fWrongRightLead;
    r.WrongRightLeadCoef = fWrongRightLeadCoef;
    r.Moveable = fMoveable;
    r.Ready = fReady;
    return r;
}

void TExamDocument::AssignRecord(const TDocumentRecord& r)
{
    fQuestionType = r.QuestionType;
    fQuestionDifficult = r.QuestionDifficult;
    fAnswerType = r.AnswerType;
    fDescriptionForm = r.DescriptionForm;
    fNumberOfVariants = r.NumberOfVariants;
    fNumberOfBloks = r.NumberOfBloks;
    fTrueAnswer = r.TrueAnswer;
    fExaminerAnswer = r.ExaminerAnswer;
    fNumerator = r.Numerator;
    fDenominator = r.Denominator;
    fWrongRightLead = r.WrongRightLead;
    fWrongRightLeadCoef = r.WrongRightLeadCoef;
    fMoveable = r.Moveable;
    fReady = r.Ready;
}

// Order: node head, header, body, footer, six bytes, key, examinee answer, then numbers and flags,
// ending with Ready. ReadFrom reads in exactly this order.
void TExamDocument::WriteTo(TWriter& writer) const
{
    TExamNode::WriteTo(writer);
    fHeader.WriteTo(writer);
    fBody.WriteTo(writer);
    fFooter.WriteTo(writer);
    WriteByteValue(writer, fQuestionType);
    WriteByteValue(writer, fQuestionDifficult);
    WriteByteValue(writer, fAnswerType);
    WriteByteValue(writer, fDescriptionForm);
    WriteByteValue(writer, fNumberOfVariants);
    WriteByteValue(writer, fNumberOfBloks);
    writer.WriteString(fTrueAnswer);
    writer.WriteString(fExaminerAnswer);
    writer.WriteDouble(fNumerator);
    writer.WriteDouble(fDenominator);
    writer.WriteBoolean(fWrongRightLead);
    writer.WriteDouble(fWrongRightLeadCoef);
    writer.WriteBoolean(fMoveable);
    writer.WriteBoolean(fReady);
}

void TExamDocument::ReadFrom(TReader& reader, bool canReadType)
{
    TExamNode::ReadFrom(reader, canReadType);
    // The colons are reset to their header and footer types, as in ClearOwn, before reading into
    // them.
    fHeader.Clear();
    fHeader.SetColonType(ctHeader);
    fBody.Clear();
    fFooter.Clear();
    fFooter.SetColonType(ctFooter);
    fHeader.ReadFrom(reader);
    fBody.ReadFrom(reader);
    fFooter.ReadFrom(reader);
    fQuestionType = TQuestionType(ReadByteValue(reader));
    fQuestionDifficult = TQuestionDifficult(ReadByteValue(reader));
    fAnswerType = TAnswerType(ReadByteValue(reader));
    fDescriptionForm = TDescriptionForm(ReadByteValue(reader));
    fNumberOfVariants = ReadByteValue(reader);
    fNumberOfBloks = ReadByteValue(reader);
    fTrueAnswer = reader.ReadString();
    fExaminerAnswer = reader.ReadString();
    fNumerator = reader.ReadDouble();
    fDenominator = reader.ReadDouble();
    fWrongRightLead = reader.ReadBoolean();
    fWrongRightLeadCoef = reader.ReadDouble();
    fMoveable = reader.ReadBoolean();
    fReady = reader.ReadBoolean();
}

// Setting an unchanged value keeps the key; any real change blanks it.
void TExamDocument::SetQuestionType(TQuestionType type)
{
    if (type == fQuestionType)
        return;
    fQuestionType = type;
    ResetTrueAnswer();
}

void TExamDocument::SetAnswerType(TAnswerType type)
{
    if (type == fAnswerType)
        return;
    fAnswerType = type;
    ResetTrueAnswer();
}

void TExamDocument::SetNumberOfVariants(quint8 count)
{
    if (count == fNumberOfVariants)
        return;
    fNumberOfVariants = count;
    ResetTrueAnswer();
}

void TExamDocument::SetNumberOfBloks(quint8 count)
{
    if (count == fNumberOfBloks)
        return;
    fNumberOfBloks = count;
    ResetTrueAnswer();
}

void TExamDocument::SetNumerator(double value)
{
    // For example, -2 or 0 become 1.0, while 0.5 is kept.
    fNumerator = value <= 0 ? 1.0 : value;
}

void TExamDocument::SetDenominator(double value)
{
    fDenominator = value <= 0 ? 1.0 : value;
}

void TExamDocument::ResetTrueAnswer()
{
    // For example, 5 variants and 2 blocks give a key of 10 spaces. A zero count, or either type
    // left at none, gives an empty key.
    if (fQuestionType != qtNone && fAnswerType != atNone)
        fTrueAnswer = QString(int(fNumberOfVariants) * int(fNumberOfBloks), u' ');
    else
        fTrueAnswer.clear();
}

// QuestionDifficult, Moveable and Ready are not carried over; the record's defaults apply to them.
TDefaultDocumentParams TExamDocument::DocumentParams() const
{
    TDefaultDocumentParams p;
    p.QuestionType = fQuestionType;
    p.AnswerType = fAnswerType;
    p.DescriptionForm = fDescriptionForm;
    p.NumberOfVariants = fNumberOfVariants;
    p.NumberOfBloks = fNumberOfBloks;
    p.Numerator = fNumerator;
    p.Denominator = fDenominator;
    p.WrongRightLead = fWrongRightLead;
    p.WrongRightLeadCoef = fWrongRightLeadCoef;
    return p;
}

void TExamDocument::SetDocumentParams(const TDefaultDocumentParams& p)
{
    fQuestionType = p.QuestionType;
    fAnswerType = p.AnswerType;
    fDescriptionForm = p.DescriptionForm;
    fNumberOfVariants = p.NumberOfVariants;
    fNumberOfBloks = p.NumberOfBloks;
    fNumerator = p.Numerator;
    fDenominator = p.Denominator;
    fWrongRightLead = p.WrongRightLead;
    fWrongRightLeadCoef = p.WrongRightLeadCoef;
    // Fields are assigned directly and the key is reset once, even if the shape did not change.
    ResetTrueAnswer();
}

void TExamDocument::CopyDataFrom(const TExamDocument& doc)
{
    // Only page content is copied; parameters, key and GUID are left untouched.
    fHeader.CopyFrom(doc.fHeader);
    fBody.CopyFrom(doc.fBody);
    fFooter.CopyFrom(doc.fFooter);
}

void TExamDocument::CopyIdentifierParams(const TExamDocument& doc)
{
    // Fields are copied without setters, and SetAnswerType comes last, so the key is reset only if
    // the answer type differs.
    SetGUID(doc.GUID());
    fQuestionType = doc.fQuestionType;
    fDescriptionForm = doc.fDescriptionForm;
    fNumberOfVariants = doc.fNumberOfVariants;
    fNumberOfBloks = doc.fNumberOfBloks;
    fMoveable = doc.fMoveable;
    fQuestionDifficult = doc.fQuestionDifficult;
    SetAnswerType(doc.fAnswerType);
}

QString TExamDocument::GetKeyIdentifier() const
{
    // For example, choice, alphabet, vertical, 5 variants, 1 block, movable and moderate give
    // "1.1.1.5.1.1.2". Horizontal and vertical give the same key, and scoring fields play no part.
    return QString::asprintf("%d.%d.%d.%d.%d.%d.%d", int(fQuestionType), int(fAnswerType),
                             fDescriptionForm != dfNone ? 1 : 0, int(fNumberOfVariants),
                             int(fNumberOfBloks), fMoveable ? 1 : 0, int(fQuestionDifficult));
}

bool TExamDocument::IsReadyForUse(bool isBaseDoc) const
{
    // Every shape field must be set and the key must be non-empty after TrimText. A base document
    // needs no body pages; any other needs at least one.
    const bool shaped = fQuestionType != qtNone && fAnswerType != atNone &&
                        fDescriptionForm != dfNone && fNumberOfVariants != 0 &&
                        fNumberOfBloks != 0 && !TrimText(fTrueAnswer).isEmpty();
    return shaped && (isBaseDoc || fBody.PageCount() > 0);
}
