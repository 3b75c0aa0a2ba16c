#pragma once

#include "ExamTypes.h"
#include "PageContent.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class TExamContainer;
class TExamDocument;
class TExamCompactAnswers;
class TExamJson;

enum TExamNodeType : quint8
{
    entNone,
    entContainer,
    entDocument
};
enum TQuestionType : quint8
{
    qtNone,
    qtChoice,
    qtMatching
};
enum TAnswerType : quint8
{
    atNone,
    atAlphabet,
    atDigit
};
enum TDescriptionForm : quint8
{
    dfNone,
    dfHorizontal,
    dfVertical
};
enum TQuestionDifficult : quint8
{
    qdVeryEasy,
    qdEasy,
    qdModerate,
    qdDifficult,
    qdVeryDifficult
};

// Question parameters as one record; its 48-byte layout is stored in the root record.
struct TDefaultDocumentParams
{
    static constexpr int Size = 48;

    TQuestionType QuestionType = qtNone;
    TQuestionDifficult QuestionDifficult = qdVeryEasy;
    TAnswerType AnswerType = atNone;
    TDescriptionForm DescriptionForm = dfNone;
    quint8 NumberOfVariants = 0;
    quint8 NumberOfBloks = 0;
    double Numerator = 0;
    double Denominator = 0;
    bool WrongRightLead = false;
    double WrongRightLeadCoef = 0;
    bool Moveable = false;

    // Padding is written as 0 and ignored when read.
    void ToBytes(char* bytes48) const;
    static TDefaultDocumentParams FromBytes(const char* bytes48);
    friend bool operator==(const TDefaultDocumentParams&, const TDefaultDocumentParams&) = default;
};

// A node of the exam tree: the root (the exam), a subject (container) or a question (document).
class TExamNode
{
public:
    explicit TExamNode(bool createGUID = false);
    virtual ~TExamNode() = default;
    TExamNode(const TExamNode&) = delete;
    TExamNode& operator=(const TExamNode&) = delete;

    // A new node of the class a record's type byte names: 1 container, 2 document, else plain.
    static std::unique_ptr<TExamNode> CreateOfType(quint8 nodeType);

    virtual void WriteTo(TWriter& writer) const;
    // canReadType: whether this call reads the record's leading type byte itself (the root);
    // children are read after their container consumed the byte to choose their class.
    virtual void ReadFrom(TReader& reader, bool canReadType);
    virtual void Clear(bool createGUID);
    // Sets Checked of this node and of everything below it.
    virtual void DoRecursiveCheck(bool check);

    // The node as a question or as a container (the exam or a subject), or null: what its
    // class is, whatever type byte it was read with. Cheaper than a dynamic_cast.
    TExamDocument* AsDocument() const;
    TExamContainer* AsContainer() const;

    quint32 ClusterIndex() const { return fClusterIndex; }
    TExamNodeType NodeType() const { return fNodeType; }
    const QString& Name() const { return fName; }
    bool Expanded() const { return fExpanded; }
    const TGUID& GUID() const { return fGUID; }
    TExamContainer* Parent() const { return fParent; }
    bool Checked() const { return fChecked; }
    bool EditMode() const { return fEditMode; }

    void SetClusterIndex(quint32 index) { fClusterIndex = index; }
    void SetName(const QString& name) { fName = name; }
    void SetExpanded(bool expanded) { fExpanded = expanded; }
    void SetGUID(const TGUID& guid) { fGUID = guid; }
    void SetChecked(bool checked) { fChecked = checked; }
    void SetEditMode(bool editMode) { fEditMode = editMode; }

protected:
    void SetNodeType(TExamNodeType type) { fNodeType = type; }
    enum TNodeClass : quint8
    {
        ncPlain,
        ncContainer,
        ncDocument
    };
    void SetNodeClass(TNodeClass nodeClass) { fNodeClass = nodeClass; }

private:
    friend class TExamContainer;
    friend class TExamJson;
    void ClearOwn(bool createGUID);

    TNodeClass fNodeClass = ncPlain;
    quint32 fClusterIndex = 0;
    TExamNodeType fNodeType = entNone;
    QString fName;
    bool fExpanded = false;
    TGUID fGUID;
    TExamContainer* fParent = nullptr;
    bool fChecked = false;
    bool fEditMode = false;
};

class TExamDocument;

// A node with children: a subject, or (as TExamTreeBase) the exam itself.
class TExamContainer : public TExamNode
{
public:
    explicit TExamContainer(bool createGUID = false);

    void WriteTo(TWriter& writer) const override;
    void ReadFrom(TReader& reader, bool canReadType) override;
    void Clear(bool createGUID) override;
    void DoRecursiveCheck(bool check) override;

    bool DoMix() const { return fDoMix; }
    void SetDoMix(bool doMix) { fDoMix = doMix; }

    const std::vector<std::unique_ptr<TExamNode>>& Nodes() const { return fNodes; }
    int NodeCount() const { return int(fNodes.size()); }
    TExamNode& Node(int index) const;
    // Appends node as the last child and makes this container its parent.
    TExamNode& AppendNode(std::unique_ptr<TExamNode> node);
    template <typename T> T& AddNew(bool createGUID = true)
    {
        return static_cast<T&>(AppendNode(std::make_unique<T>(createGUID)));
    }
    // Appends the children of a container read elsewhere, as reading them here would.
    void AdoptNodes(TExamContainer&& other);

    // Calls visit(document) for every document of the subtree, depth-first in child order.
    template <typename F> void ForEachDocument(F&& visit) const;

    // Counts and scores over the whole subtree.
    int PredmetCount() const;
    int DocumentCount() const;
    double MaxScore() const;
    int AnsweredCount() const;
    QString QResultStr() const;
    int CorrectCount() const;
    int InCorrectCount() const;
    int UnansweredCount() const;
    // Sum of the children's scores, clamped at 0 at every container level.
    double Score() const;

    // Shuffles the movable questions among themselves when DoMix is set.
    virtual void MakeMixer();
    void MakeCompactAnswers(TExamCompactAnswers& compactAnswers) const;
    void InstallCompactAnswers(const TExamCompactAnswers& compactAnswers);
    // Puts the documents of every container of the subtree in the order of their first
    // records in compactAnswers, which is the order the examinee's station showed them in
    // after shuffling. Documents without a record keep their places; nothing else moves.
    void ArrangeAsAnswered(const TExamCompactAnswers& compactAnswers);
    // The same with the index of a document's first record given by rank(document), < 0 for
    // none. Returns whether any document moved.
    template <typename Rank> bool ArrangeByRank(const Rank& rank);

    void BuildCheckedDocuments(QList<TExamDocument*>& list, bool onlyIsReady, bool isBaseDoc) const;
    // For every distinct key identifier among the direct child documents, a parentless
    // document with its parameters and no GUID.
    std::map<QString, std::unique_ptr<TExamDocument>> GenerateUnicalDocuments() const;
    bool IsUnicalGUID(const TGUID& guid) const;

private:
    friend class TExamJson;
    void ClearOwn();

    bool fDoMix = false;
    std::vector<std::unique_ptr<TExamNode>> fNodes;
};

// The compact record of a question's parameters that tools copy and the JSON form carries.
struct TDocumentRecord
{
    TQuestionType QuestionType = qtNone;
    TQuestionDifficult QuestionDifficult = qdVeryEasy;
    TAnswerType AnswerType = atNone;
    TDescriptionForm DescriptionForm = dfNone;
    quint8 NumberOfVariants = 5;
    quint8 NumberOfBloks = 1;
    QString TrueAnswer;
    QString ExaminerAnswer;
    double Numerator = 1;
    double Denominator = 1;
    bool WrongRightLead = false;
    double WrongRightLeadCoef = 4;
    bool Moveable = true;
    bool Ready = false;
};

// One question: header, body of pages, footer, answer parameters, key and examinee answer.
class TExamDocument : public TExamNode
{
public:
    static inline const QString AlphabetMarks = QStringLiteral("ABCDEFGHIJK ");
    static inline const QString DigitMarks = QStringLiteral("0123456789. ");

    explicit TExamDocument(bool createGUID = false);

    void WriteTo(TWriter& writer) const override;
    void ReadFrom(TReader& reader, bool canReadType) override;
    void Clear(bool createGUID) override;

    TColon& Header() { return fHeader; }
    const TColon& Header() const { return fHeader; }
    TBody& Body() { return fBody; }
    const TBody& Body() const { return fBody; }
    TColon& Footer() { return fFooter; }
    const TColon& Footer() const { return fFooter; }

    TQuestionType QuestionType() const { return fQuestionType; }
    TAnswerType AnswerType() const { return fAnswerType; }
    TDescriptionForm DescriptionForm() const { return fDescriptionForm; }
    quint8 NumberOfVariants() const { return fNumberOfVariants; }
    quint8 NumberOfBloks() const { return fNumberOfBloks; }
    double Numerator() const { return fNumerator; }
    double Denominator() const { return fDenominator; }
    bool WrongRightLead() const { return fWrongRightLead; }
    double WrongRightLeadCoef() const { return fWrongRightLeadCoef; }
    bool Moveable() const { return fMoveable; }
    // The answer key.
    const QString& Key() const { return fTrueAnswer; }
    // The examinee's answer as stored: empty until it was first read or written.
    const QString& ExaminerAnswer() const { return fExaminerAnswer; }
    bool Ready() const { return fReady; }
    TQuestionDifficult QuestionDifficult() const { return fQuestionDifficult; }

    // The setters of the answer's shape reset the key when the value changes.
    void SetQuestionType(TQuestionType type);
    void SetAnswerType(TAnswerType type);
    void SetNumberOfVariants(quint8 count);
    void SetNumberOfBloks(quint8 count);
    // Values <= 0 become 1.0.
    void SetNumerator(double value);
    void SetDenominator(double value);
    void SetDescriptionForm(TDescriptionForm form) { fDescriptionForm = form; }
    void SetWrongRightLead(bool lead) { fWrongRightLead = lead; }
    void SetWrongRightLeadCoef(double coef) { fWrongRightLeadCoef = coef; }
    void SetMoveable(bool moveable) { fMoveable = moveable; }
    void SetReady(bool ready) { fReady = ready; }
    void SetQuestionDifficult(TQuestionDifficult difficult) { fQuestionDifficult = difficult; }

    // The stored fields as a record is read and written: no setter rules apply.
    TDocumentRecord Record() const;
    void AssignRecord(const TDocumentRecord& record);

    TDefaultDocumentParams DocumentParams() const;
    void SetDocumentParams(const TDefaultDocumentParams& params);

    void CopyDataFrom(const TExamDocument& doc);
    void CopyIdentifierParams(const TExamDocument& doc);
    QString GetKeyIdentifier() const;
    bool IsReadyForUse(bool isBaseDoc) const;
    void ResetTrueAnswer();

    // The examinee's answer as the station works on it: an empty one first becomes as many
    // blanks as the key has characters, and stays so.
    const QString& ExamineeAnswer();
    // The setters take a new answer of the same length that passes the question's checks;
    // anything else is ignored. A new key blanks the examinee's answer.
    void SetExamineeAnswer(const QString& answer);
    void SetKey(const QString& key);
    // Assigns the examinee answer as stored in a compact-answer record, unchecked.
    void SetExaminerAnswerStored(const QString& answer) { fExaminerAnswer = answer; }
    // "+" correct, "-" wrong, " " not counted.
    QChar QResult() const { return QResultOf(fExaminerAnswer); }
    // What QResult would be with answer as the examinee's.
    QChar QResultOf(const QString& answer) const;
    double Score() const { return ScoreOf(QResult()); }
    // The score a result of QResult() gives this question.
    double ScoreOf(QChar result) const;
    QString CompactTrueAnswer() const;
    QString CompactExaminerAnswer() const;
    // The characters a mark may be for this question, blank included; empty when unchecked.
    QString AllowedMarks() const;

private:
    friend class TExamJson;
    void ClearOwn();
    QString CompactAnswer(const QString& answer) const;
    bool IsValidAnswer(const QString& answer) const;
    // A change to old that the question's checks let through.
    bool IsNewAnswer(const QString& answer, const QString& old) const;

    TColon fHeader;
    TBody fBody;
    TColon fFooter;
    TQuestionType fQuestionType = qtNone;
    TAnswerType fAnswerType = atNone;
    TDescriptionForm fDescriptionForm = dfNone;
    quint8 fNumberOfVariants = 5;
    quint8 fNumberOfBloks = 1;
    double fNumerator = 1;
    double fDenominator = 1;
    bool fWrongRightLead = false;
    double fWrongRightLeadCoef = 4;
    bool fMoveable = true;
    QString fTrueAnswer;
    QString fExaminerAnswer;
    bool fReady = false;
    TQuestionDifficult fQuestionDifficult = qdVeryEasy;
};

inline TExamDocument* TExamNode::AsDocument() const
{
    return fNodeClass == ncDocument ? static_cast<TExamDocument*>(const_cast<TExamNode*>(this))
                                    : nullptr;
}

inline TExamContainer* TExamNode::AsContainer() const
{
    return fNodeClass == ncContainer
               ? static_cast<TExamContainer*>(const_cast<TExamNode*>(this))
               : nullptr;
}

template <typename F> void TExamContainer::ForEachDocument(F&& visit) const
{
    for (const auto& node : fNodes) {
        if (auto* doc = node->AsDocument())
            visit(*doc);
        else if (auto* container = node->AsContainer())
            container->ForEachDocument(visit);
    }
}

template <typename Rank> bool TExamContainer::ArrangeByRank(const Rank& rank)
{
    bool moved = false;
    // The places of the documents that have a record, and their records' indices.
    std::vector<size_t> places;
    std::vector<std::pair<qsizetype, size_t>> order; // (record, index into places)
    places.reserve(fNodes.size());
    order.reserve(fNodes.size());
    for (size_t i = 0; i < fNodes.size(); ++i) {
        if (TExamContainer* child = fNodes[i]->AsContainer()) {
            moved = child->ArrangeByRank(rank) || moved;
        } else if (const TExamDocument* doc = fNodes[i]->AsDocument()) {
            const qsizetype at = rank(*doc);
            if (at >= 0) {
                order.emplace_back(at, places.size());
                places.push_back(i);
            }
        }
    }
    // By record, and by place among the documents of one record: a stable order.
    if (std::is_sorted(order.begin(), order.end()))
        return moved;
    std::sort(order.begin(), order.end());
    std::vector<std::unique_ptr<TExamNode>> documents(places.size());
    for (size_t k = 0; k < places.size(); ++k)
        documents[k] = std::move(fNodes[places[k]]);
    for (size_t k = 0; k < places.size(); ++k)
        fNodes[places[k]] = std::move(documents[order[k].second]);
    return true;
}
