#pragma once

#include "TranslateTable.h"

// The entries of the station's text table by name; the value is the entry's number.
enum TStationText : qint32
{
    txtOrganizerLogin = 0,
    txtActiveExamPassword = 1,
    txtNoNetwork = 2,
    txtUnableToConnect = 3,
    txtExamNotFound = 4,
    txtColumnOrganizer = 5,
    txtColumnExam = 6,
    txtPassword = 7,
    txtStartTime = 8,
    txtEndTime = 9,
    txtChooseExam = 10,
    txtSendProposal = 11,
    txtEnterInitials = 12,
    txtCouldNotConnect = 13,
    txtGroupStudentProposal = 14,
    txtProposalTitle = 15,
    txtEnterWorkNumber = 16,
    txtInitialsTaken = 17,
    txtWorkNumberUnknown = 18,
    txtWaitForOrganizer = 19,
    txtApplicationRejected = 20,
    txtExpelled = 21,
    txtDownloadTitle = 22,
    txtDownloadInfo = 23,
    txtGetReady = 24,
    txtColumnDuration = 25,
    txtExamTaker = 26,
    txtRemainingTime = 27,
    txtExamName = 28,
    txtSubjectName = 29,
    txtQuestionsCount = 30,
    txtQuestionNumber = 31,
    txtAnsweredCount = 32,
    txtUnansweredCount = 33,
    txtAnswerButton = 34,
    txtExamNotStarted = 35,
    txtExamAlreadyEnded = 36,
    txtExamOver = 37,
    txtFinishEarly = 38,
    txtParametersRequired = 39,
    txtEnterParameters = 40,
    txtResultsFromOrganizer = 41,
    txtOk = 42,
    txtCancel = 43,
    txtTicketEntry = 44,
    txtEnterPhone = 45,
    txtEnterTicket = 46,
    txtWrongWorkNumber = 47,
    txtWrongTicket = 48,
    txtResultsNoInternet = 49,
    txtExportWidth = 50,
    txtJpgQuality = 51,
    txtNewVersion = 52,
};

inline QString Translate(TStationText entry)
{
    return Translate(qint32(entry));
}

// text with its first "%s" (or else its first "%d") replaced by value.
QString FillFormat(QString text, const QString& value);

// The entry with its one "%s" or "%d" replaced by value.
QString TranslateFormat(TStationText entry, const QString& value);
QString TranslateFormat(TStationText entry, qint64 value);

// Texts of the station's own that the text table has no entry for, in the four languages.
enum TStationOwnText
{
    // Under the ticket or work number while a refused number costs its wait.
    otCheckingNumber,
    // Under the waiting card's countdown digit.
    otSecondsToNextCheck,
    // The buttons of a confirmation.
    otYes,
    otNo,
    // Under "Unable to connect to the server!" when the vault ("%s": its path) is missing or
    // names no database.
    otVaultMissing,
    otVaultWithoutDatabase,
    // A ticket whose application was made under other initials.
    otTicketHasOtherInitials,
    // On the exam card: what the station records and reports to the organizer.
    otSignalsRecorded,
    // A second Pollaris started while one runs.
    otAlreadyRunning,
    // An earlier application of the examinee whose secret is on another computer.
    otApplicationElsewhere,
    // The server refuses this station's address for a while after too many wrong numbers.
    otNumbersRefused,
    // The receipt of the stored answers, when the card shows no result sheet: "%s" the server's
    // finish time, then the receipt's line.
    otAnswersStoredAt,
    otYourReceipt,
    // The exam on the server was published before exams were sealed.
    otExamNotSealed,
    // The answer journal cannot be written.
    otAnswersNotSaved,
    // Not a text: how many there are.
    otTextCount,
};

QString Translate(TStationOwnText text);
