// The answer panel answering by mouse on a real form: toggles for every panel shape, the
// callback, the changed mark and view mode.
#include "AnswerPanel.h"
#include "RenderFixtures.h"
#include "RenderViewState.h"

#include <gtest/gtest.h>

namespace {

// Name becomes the suffix of each instantiated test's name.
struct TPanelCase
{
    const char* Name;
    TQuestionType Type;
    TAnswerType AnswerType;
    TDescriptionForm Form;
};

// A form showing a three-variant, two-block question in edit mode, as the examinee sees it.
class AnswerPanelTest : public ::testing::TestWithParam<TPanelCase>
{
protected:
    // The form paints once before any test so the cell rectangles exist; the callback checks that
    // the sender is this form and counts calls.
    void SetUp() override
    {
        EnsureApplication();
        const TPanelCase& c = GetParam();
        fExam = MakeAnswerExam(c.Type, c.AnswerType, c.Form, 2, 3);
        fForm.resize(600, 400);
        fForm.SetPaintObject(fExam.Document);
        fForm.SetFormPaintType(fptDocumentAnswerEditMode);
        fForm.SetOnCallBackAnswerEvent([this](TFMXForm* sender) {
            EXPECT_EQ(sender, &fForm);
            ++fCallbacks;
        });
        Rendered(fForm);
    }

    // The middle of cell i (1 = label) of block b, as the last paint placed it.
    QPointF Cell(int b, int i) const
    {
        // Each block has four cells, its label and then three variants, so block 2 variant 3 (i =
        // 4) is index 7.
        return fForm.ViewState().AnswerCellRects.at(size_t((b - 1) * 4 + i - 1)).center();
    }
    void ClickCell(int b, int i)
    {
        Click(fForm, Cell(b, i));
        // Re-rendering after each click refreshes the rectangles that Cell reads.
        Rendered(fForm);
    }
    // The answer holds three characters per block, so block 2 is characters 3 to 5.
    QString Block(int b) { return fExam.Document->ExamineeAnswer().mid((b - 1) * 3, 3); }
    QChar Symbol(int variant) const
    {
        // Digit answers start at 0, so variant 1 is "0" there and "A" otherwise.
        return (GetParam().AnswerType == atDigit ? QStringLiteral("012") : QStringLiteral("ABC"))
            .at(variant - 1);
    }
    QString Marks(bool first, bool second, bool third) const
    {
        return QString(first ? Symbol(1) : QChar(u' ')) + (second ? Symbol(2) : QChar(u' ')) +
               (third ? Symbol(3) : QChar(u' '));
    }

    TAnswerExam fExam;
    TFMXForm fForm;
    int fCallbacks = 0;
};

} // namespace

// Changed is already set after the first click, and the three clicks give three callbacks.
TEST_P(AnswerPanelTest, VariantClicksToggleAsTheQuestionTypeSays)
{
    const bool matching = GetParam().Type == qtMatching;
    ClickCell(2, 2); // variant 1 of block 2
    EXPECT_EQ(Block(2), Marks(true, false, false));
    EXPECT_TRUE(fExam.Tree->Changed());
    ClickCell(2, 4); // variant 3: a choice block keeps only it, a matching block both
    EXPECT_EQ(Block(2), Marks(matching, false, true));
    ClickCell(2, 4); // again: off
    EXPECT_EQ(Block(2), Marks(matching, false, false));
    EXPECT_EQ(Block(1), QStringLiteral("   ")); // the other block is untouched
    EXPECT_EQ(fCallbacks, 3);
}

TEST_P(AnswerPanelTest, LabelCellClearsItsBlock)
{
    ClickCell(1, 3);
    // A matching block gets two marks, variants 2 and 3, before the label clears them all.
    if (GetParam().Type == qtMatching)
        ClickCell(1, 4);
    ASSERT_NE(Block(1), QStringLiteral("   "));
    ClickCell(1, 1);
    EXPECT_EQ(Block(1), QStringLiteral("   "));
}

// The press, two small moves with the button held and the release together must toggle variant 1
// exactly once.
TEST_P(AnswerPanelTest, PressMovingInsideTheCellTogglesOnce)
{
    const QPointF middle = Cell(1, 2);
    Press(fForm, middle);
    Rendered(fForm); // the pressed cell is drawn shrunk and not toggled again
    Move(fForm, middle + QPointF(2, 1), Qt::LeftButton);
    Rendered(fForm);
    Move(fForm, middle - QPointF(1, 2), Qt::LeftButton);
    Rendered(fForm);
    Release(fForm, middle);
    Rendered(fForm);
    EXPECT_EQ(Block(1), Marks(true, false, false));
    // A new press of the same cell toggles again.
    ClickCell(1, 2);
    EXPECT_EQ(Block(1), Marks(false, false, false));
}

TEST_P(AnswerPanelTest, ReleaseOutsideEveryCellStillCallsBack)
{
    // Point (2, 2) lies outside every cell: the callback fires, but the answer stays six spaces
    // and the tree unchanged.
    Click(fForm, QPointF(2, 2));
    EXPECT_EQ(fCallbacks, 1);
    EXPECT_EQ(fExam.Document->ExamineeAnswer(), QString(6, u' '));
    EXPECT_FALSE(fExam.Tree->Changed());
}

TEST_P(AnswerPanelTest, ViewModeLooksTheSameAndIgnoresInput)
{
    ClickCell(1, 2);
    const QImage edit = Rendered(fForm);
    fForm.SetFormPaintType(fptDocumentAnswerViewMode);
    // The view mode must paint the same pixels as the edit mode with the same answer.
    EXPECT_EQ(Rendered(fForm), edit);
    const int callbacks = fCallbacks;
    const QString answer = fExam.Document->ExamineeAnswer();
    Move(fForm, Cell(2, 3));
    Click(fForm, Cell(2, 3));
    Click(fForm, Cell(1, 1));
    EXPECT_EQ(fExam.Document->ExamineeAnswer(), answer);
    EXPECT_EQ(fCallbacks, callbacks);
}

TEST_P(AnswerPanelTest, HoverFollowsThePointer)
{
    Move(fForm, Cell(2, 3));
    // HoveredCell is the cell index plus one, so Cell(2, 3), index 6, reads 7, and 0 means no
    // cell.
    EXPECT_EQ(fForm.ViewState().HoveredCell, 7);
    Move(fForm, QPointF(1, 1));
    EXPECT_EQ(fForm.ViewState().HoveredCell, 0);
}

// Eight shapes: both question types by both answer types by both description forms.
INSTANTIATE_TEST_SUITE_P(
    Shapes, AnswerPanelTest,
    ::testing::Values(TPanelCase{"ChoiceLettersRows", qtChoice, atAlphabet, dfHorizontal},
                      TPanelCase{"ChoiceLettersColumns", qtChoice, atAlphabet, dfVertical},
                      TPanelCase{"ChoiceDigitsRows", qtChoice, atDigit, dfHorizontal},
                      TPanelCase{"ChoiceDigitsColumns", qtChoice, atDigit, dfVertical},
                      TPanelCase{"MatchingLettersRows", qtMatching, atAlphabet, dfHorizontal},
                      TPanelCase{"MatchingLettersColumns", qtMatching, atAlphabet, dfVertical},
                      TPanelCase{"MatchingDigitsRows", qtMatching, atDigit, dfHorizontal},
                      TPanelCase{"MatchingDigitsColumns", qtMatching, atDigit, dfVertical}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(AnswerPanelKeys, EleventhDigitVariantWritesADot)
{
    TAnswerExam exam = MakeAnswerExam(qtChoice, atDigit, dfHorizontal, 1, 11);
    // With one block of eleven variants, cell 12 is variant 11; digits 0 to 9 fill the first ten,
    // and the eleventh is written as a dot.
    PressAnswerCell(*exam.Document, 12);
    EXPECT_EQ(exam.Document->ExamineeAnswer(), QString(10, u' ') + u'.');
}

TEST(AnswerPanelKeys, MatchingBlockHoldsSeveralVariants)
{
    TAnswerExam exam = MakeAnswerExam(qtMatching, atAlphabet, dfHorizontal, 2, 3);
    PressAnswerCell(*exam.Document, 6); // block 2, A
    PressAnswerCell(*exam.Document, 8); // block 2, C
    // The two marks sit in the first and third places of block 2, with a space between them.
    EXPECT_EQ(exam.Document->ExamineeAnswer().mid(3), QStringLiteral("A C"));
}

TEST(AnswerPanelKeys, UnknownShapesHaveNoPanel)
{
    TAnswerExam exam = MakeAnswerExam(qtChoice, atAlphabet, dfNone, 1, 3);
    EXPECT_FALSE(AnswerPanelKind(*exam.Document).has_value());
    TDocumentRecord record = exam.Document->Record();
    record.DescriptionForm = dfVertical;
    // A raw AnswerType of 3 with a vertical form also gets no panel.
    record.AnswerType = TAnswerType(3);
    exam.Document->AssignRecord(record);
    EXPECT_FALSE(AnswerPanelKind(*exam.Document).has_value());
}
