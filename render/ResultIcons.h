#pragma once

#include <QImage>

// The legend of the result sheet, 32 x 32 each: 0 the question ("N"), 1 the key (the correct
// answer), 2 a filled answer bubble (the examinee's answer), 3 a plus-minus sign (the result).
constexpr int ResultIconCount = 4;
constexpr int ResultIconSize = 32;
const QImage& ResultIcon(int index);
