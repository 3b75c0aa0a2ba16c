#pragma once

#include <QtGlobal>

// What a renderer form shows; the value picks the painter and the input handlers.
enum TFMXFormPaintType : quint8
{
    fptNone,
    fptTextItem,
    fptSingleImage,
    fptDocumentAnswerViewMode,
    fptDocumentAnswerEditMode,
    fptShowResult,
    fptViewQuestion,
    fptViewAdvert,
    fptSingleFile,
    fptSelectPage
};
constexpr int FMXFormPaintTypeCount = fptSelectPage + 1;

// The media button of the media view.
enum TMediaButtonState : quint8
{
    mbsNoContent,
    mbsIdle,
    mbsHovered,
    mbsPressed
};
