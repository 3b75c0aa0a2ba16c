#pragma once

#include "ExamNodes.h"

#include <QPointer>
#include <QStringList>

class QIODevice;

// One exam parameter the examinee picks a value for before finishing.
class TExamProperty
{
public:
    explicit TExamProperty(const QString& name = {}) : fName(name) {}
    ~TExamProperty();
    TExamProperty(const TExamProperty&) = delete;
    TExamProperty& operator=(const TExamProperty&) = delete;

    const QString& Name() const { return fName; }
    void SetName(const QString& name) { fName = name; }
    QStringList& Strings() { return fStrings; }
    const QStringList& Strings() const { return fStrings; }
    // The control a window shows for this parameter; owned: destroyed with the property unless
    // its window destroyed it first.
    QObject* Control() const { return fControl; }
    void SetControl(QObject* control);

private:
    QString fName;
    QStringList fStrings;
    QPointer<QObject> fControl;
};

class TExamProperties
{
public:
    std::vector<std::unique_ptr<TExamProperty>> Values;

    TExamProperty& Add(const QString& name);
    // A list of (name, values) records; every value is followed by CR LF in one text.
    void WriteTo(TWriter& writer) const;
    void ReadFrom(TReader& reader);
};

// Filled by the station after the answers are stored; shown on the result sheet.
struct TResultHeader
{
    QString Organizer;
    QString Examiner;
    TDateTime StartDateTime = 0;
    TDateTime FinishDateTime = 0;
    // The receipt of the stored answers (TAnswerReceipt's line) and the server's finish time as
    // its clock wrote it; both empty when there is none to show (the organizer's copies).
    QString Receipt;
    QString ReceiptFinish;
};

enum TExamUploadAbleState : quint8
{
    eusEmpty,
    eusEmptySubject,
    eusEmptyQuestion,
    eusEmptyAnswer,
    eusOk
};

struct TExamUploadAbleError
{
    TExamUploadAbleState State = eusOk;
    int SubjectIndex = 0; // 1-based
    QString SubjectName;
    int QuestionIndex = 0; // 1-based
    QString QuestionName;
};

// The exam: subjects as children, exam-wide settings, parameters and advert pages.
class TExamTreeBase : public TExamContainer
{
public:
    explicit TExamTreeBase(bool createGUID = false);

    void WriteTo(TWriter& writer) const override;
    void ReadFrom(TReader& reader, bool canReadType) override;
    void Clear(bool createGUID) override;
    // Shuffles every subject that allows it, then numbers the questions.
    void MakeMixer() override;

    bool SubjectInternalNumbering() const { return fSubjectInternalNumbering; }
    // A changed value renumbers the questions.
    void SetSubjectInternalNumbering(bool value);
    bool AutoShowExamResult() const { return fAutoShowExamResult; }
    void SetAutoShowExamResult(bool value) { fAutoShowExamResult = value; }
    const TDefaultDocumentParams& DefaultDocumentParams() const { return fDefaultDocumentParams; }
    void SetDefaultDocumentParams(const TDefaultDocumentParams& p) { fDefaultDocumentParams = p; }
    TExamProperties& ExamProperties() { return *fExamProperties; }
    const TExamProperties& ExamProperties() const { return *fExamProperties; }
    TBody& ExamAdvert() { return *fExamAdvert; }
    const TBody& ExamAdvert() const { return *fExamAdvert; }
    bool Changed() const { return fChanged; }
    void SetChanged(bool changed) { fChanged = changed; }
    const QString& FileName() const { return fFileName; }
    void SetFileName(const QString& name) { fFileName = name; }
    TResultHeader& ResultHeader() { return fResultHeader; }
    const TResultHeader& ResultHeader() const { return fResultHeader; }

    void MakeNumbering(bool subjectInternalNumbering);
    // Marks every question of every subject as counting.
    void MakeAnswerable();
    TExamUploadAbleError UploadAble() const;

    void WriteToStream(QIODevice& stream) const;
    void ReadFromStream(QIODevice& stream);
    QByteArray SaveToStreamZip() const;
    // Reads a packed project. On any failure the tree is left exactly as it was.
    void LoadFromStreamZip(QIODevice& input);
    void LoadFromStreamZip(const QByteArray& packed);
    // Replaces the file atomically: a failed save leaves the previous copy in place.
    void SaveToFile(const QString& fileName) const;
    // A file that does not exist leaves the tree unchanged; an unreadable one raises EFileError.
    void LoadFromFile(const QString& fileName);

private:
    friend class TExamJson;
    void ClearOwn();
    // Takes over a root read elsewhere, with the same result as reading it into this root.
    void AdoptRoot(TExamTreeBase&& loaded);

    bool fSubjectInternalNumbering = true;
    bool fAutoShowExamResult = true;
    TDefaultDocumentParams fDefaultDocumentParams;
    std::unique_ptr<TExamProperties> fExamProperties = std::make_unique<TExamProperties>();
    std::unique_ptr<TBody> fExamAdvert = std::make_unique<TBody>();
    bool fChanged = true;
    QString fFileName;
    TResultHeader fResultHeader;
};
