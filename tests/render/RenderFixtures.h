#pragma once

#include "ExamTree.h"
#include "FMXForm.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <memory>

// The widgets of these tests need an application; it is made once, on the offscreen platform.
void EnsureApplication();

// PNG bytes of a plain image.
QByteArray PngContent(int width, int height, QColor color);

// An exam with one subject and one question of the given answer shape; the key is all blanks
// but the first variant of every block, so that the examinee's answer starts empty.
struct TAnswerExam
{
    std::unique_ptr<TExamTreeBase> Tree;
    TExamDocument* Document = nullptr;
};
TAnswerExam MakeAnswerExam(TQuestionType type, TAnswerType answerType, TDescriptionForm form,
                           int blocks, int variants);

// What the form draws at the given size, through its own paint.
QImage Rendered(TFMXForm& form);

// Pointer events as the platform delivers them.
void Press(QWidget& widget, QPointF point);
void Move(QWidget& widget, QPointF point, Qt::MouseButtons buttons = Qt::NoButton);
void Release(QWidget& widget, QPointF point);
void Click(QWidget& widget, QPointF point);

// The bounding box of the pixels of an image close to a colour.
QRect ColorBounds(const QImage& image, QColor color, int tolerance = 8);
