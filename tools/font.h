// The demo's labels: text in a 5 x 7 bitmap font of capitals (small letters are drawn as capitals), digits and
// the punctuation _ , . - ( ) : / + =.
#pragma once

#include <cstdint>
#include <string>

#include "canvas.h"

constexpr int kLabelAdvance = 6;  // pixels from one letter to the next
constexpr int kLabelHeight = 7;

void DrawLabel(Canvas* canvas, int x, int y, const std::string& text, uint32_t colour);
