/*
 * Gives the exam drawing form an accessibility tree. A factory, installed once, makes each
 * TFMXForm report as a picture, or as a table whose children are the cells of the answer grid
 * while the form shows a document's answer panel in edit or view mode. Each cell is created on
 * first request and registered with Qt's accessibility registry. It works out its name, role and
 * checked state from the document's variant count and the examinee's answer string. Pressing a
 * cell through accessibility sends the form the same mouse press and release a click would.
 */
#include "ExamAccessible.h"
#include "AnswerPanel.h"
#include "ExamAids.h"
#include "ExamNodes.h"
#include "FMXForm.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <vector>

namespace {

// The document whose answer grid the form shows, or null.
TExamDocument* GridDocument(const TFMXForm* form)
{
    // Only the two answer paint modes qualify, and the paint node must be a TExamDocument for
    // which AnswerPanelKind gives a value; Cell dereferences that value later.
    if (!form || (form->FormPaintType() != fptDocumentAnswerEditMode &&
                  form->FormPaintType() != fptDocumentAnswerViewMode))
        return nullptr;
    auto* document = dynamic_cast<TExamDocument*>(form->PaintNode());
    return document && AnswerPanelKind(*document) ? document : nullptr;
}

int CellCount(const TFMXForm* form)
{
    // The count of cell rectangles the form last laid out, or 0 when no grid is shown.
    return GridDocument(form) ? int(form->ViewState().AnswerCellRects.size()) : 0;
}

// One cell of the grid, k counted from 1 block by block.
class TAnswerCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TAnswerCellAccessible(TFMXForm* form, int k) : fForm(form), fK(k) {}

    // A cell stays valid only while its form exists and its number is within the current count, so
    // cells made for a larger grid turn invalid when the grid shrinks or the form leaves answer
    // mode.
    bool isValid() const override { return fForm && fK <= CellCount(fForm); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return fForm ? fForm->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(fForm.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        const TCell cell = Cell();
        // Variant cells are named by their symbol, and label cells by their block number.
        return cell.Variant ? AidText(aidAnswerCell, QString(cell.Symbol))
                            : AidText(aidClearBlock, QString::number(cell.Block));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // fK is 1-based, so cell 1 is rectangle 0; isValid above ensures the index is in range.
        const QRectF cell = fForm->ViewState().AnswerCellRects[size_t(fK - 1)];
        // The rectangle is in form coordinates; its top-left is mapped to the screen and both
        // corner and size are rounded to whole pixels.
        return QRect(fForm->mapToGlobal(cell.topLeft().toPoint()), cell.size().toSize());
    }
    QAccessible::Role role() const override
    {
        // Variant cells are check boxes; label cells, and any invalid cell, are buttons.
        return isValid() && Cell().Variant ? QAccessible::CheckBox : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const TCell cell = Cell();
        state.checkable = cell.Variant;
        state.checked = cell.Chosen;
        // In view mode every cell is reported as disabled.
        state.disabled = fForm->FormPaintType() != fptDocumentAnswerEditMode;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid())
            return;
        // Exactly what a click on the cell does.
        const QPointF point = fForm->ViewState().AnswerCellRects[size_t(fK - 1)].center();
        const QPointF global = fForm->mapToGlobal(point);
        // The press carries the left button in its buttons, and the release carries none, matching
        // a real click.
        QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent is synchronous, so the form has handled the click before doAction returns.
        QApplication::sendEvent(fForm.data(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(fForm.data(), &release);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    struct TCell
    {
        bool Variant = false;
        // With no document the defaults stand, and the cell reads as the first block's label cell.
        int Block = 1;
        QChar Symbol;
        bool Chosen = false;
    };

    TCell Cell() const
    {
        TCell cell;
        TExamDocument* document = GridDocument(fForm);
        if (!document)
            return cell;
        const TAnswerPanelKind kind = *AnswerPanelKind(*document);
        const int variants = document->NumberOfVariants();
        // Each block is one label cell followed by one cell per variant. With 4 variants there are
        // 5 cells per block, and k = 7 gives Block 6 / 5 + 1 = 2 and i = 6 % 5 = 1, the first
        // variant of block 2.
        const int perBlock = variants + 1;
        cell.Block = (fK - 1) / perBlock + 1;
        const int i = (fK - 1) % perBlock; // 0: the block's label cell
        cell.Variant = i > 0;
        if (cell.Variant) {
            static const QString letters = QStringLiteral("ABCDEFGHIJK");
            static const QString digits = QStringLiteral("0123456789.");
            // The symbol is the i-th digit or letter, chosen by the panel kind: 'A' or '0' for i =
            // 1.
            cell.Symbol = (kind.Digits ? digits : letters).at(i - 1);
            const QString answer = document->ExamineeAnswer();
            // The answer string holds one character per variant for each block in turn; with 4
            // variants, block 2 and i = 1 read position 4. A shorter string leaves the cell
            // unchosen.
            const qsizetype at = qsizetype(cell.Block - 1) * variants + (i - 1);
            cell.Chosen = at < answer.size() && answer.at(at) == cell.Symbol;
        }
        return cell;
    }

    // QPointer turns null when the form is deleted, which makes the cell invalid instead of
    // dangling.
    QPointer<TFMXForm> fForm;
    int fK;
};

// The drawing surface: a grid of cells while it shows an answer panel, a picture otherwise.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(TFMXForm* form) : QAccessibleWidget(form, QAccessible::Graphic) {}
    ~TFormAccessible() override
    {
        // Cell interfaces are registered by id; each one is deleted together with the form's
        // interface.
        for (const QAccessible::Id id : fCells)
            QAccessible::deleteAccessibleInterface(id);
    }

    TFMXForm* Form() const { return static_cast<TFMXForm*>(widget()); }

    QAccessible::Role role() const override
    {
        // Reports Table only while an answer grid is shown.
        return GridDocument(Form()) ? QAccessible::Table : QAccessible::Graphic;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && GridDocument(Form()))
            return AidText(aidAnswerGrid);
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return CellCount(Form()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Creates cells in order up to the requested index, so fCells[i] always holds cell i + 1.
        // Ids are kept when the grid shrinks and reused when it grows again.
        while (int(fCells.size()) <= index) {
            auto* cell = new TAnswerCellAccessible(Form(), int(fCells.size()) + 1);
            fCells.push_back(QAccessible::registerAccessibleInterface(cell));
        }
        return QAccessible::accessibleInterface(fCells[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (size_t i = 0; i < fCells.size(); ++i) {
            if (QAccessible::accessibleInterface(fCells[i]) == child)
                return int(i) < childCount() ? int(i) : -1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const auto& cells = Form()->ViewState().AnswerCellRects;
        // childAt receives screen coordinates; they are mapped into the form to compare with the
        // cell rectangles, and the first match wins.
        const QPointF point = Form()->mapFromGlobal(QPointF(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (cells[size_t(i)].contains(point))
                return child(i);
        }
        return nullptr;
    }

private:
    // Mutable because the const child() fills it on demand.
    mutable std::vector<QAccessible::Id> fCells;
};

QAccessibleInterface* FormFactory(const QString& className, QObject* object)
{
    // Only widgets whose class name is TFMXForm get this interface; returning null leaves other
    // objects to Qt's other factories.
    if (className == QLatin1StringView("TFMXForm") && object && object->isWidgetType())
        return new TFormAccessible(static_cast<TFMXForm*>(object));
    return nullptr;
}

} // namespace

void InstallExamAccessibility()
{
    // The static flag makes repeat calls do nothing, so the factory is installed only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(FormFactory);
}
