#pragma once

// The cards of CardPanelMain, in card order.
enum TCardIndex : int
{
    ciStart = 0,
    ciSelectExam = 1,
    ciSendProposal = 2,
    ciWaitAccept = 3,
    ciWaitExam = 4,
    ciExamProcess = 5,
    ciFinish = 6,
    ciViewQuestion = 7,
    ciAdvert = 8,
};
