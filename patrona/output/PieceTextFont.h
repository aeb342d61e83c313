#pragma once
// The font of the texts drawn in pieces (the label block, the size list): face, weight
// and slant of the program's "FontFace" setting. The shell reads it at start-up; drawing
// takes the height from the piece and the view.

#include "platform/gdi.h"

platform::Font& PieceTextFont();
void ResetPieceTextFont();
