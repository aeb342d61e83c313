#pragma once
// A rectangular piece added to the design, on the board and current: the common start of
// the board and tool tests.

#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

inline Celement* AddBoxPiece(double x0, double y0, double x1, double y1)
{
    auto* piece = new Celement();
    const int index = Design().PieceArray->AddPiece(piece);
    piece->AppendNewPoint(x0, y0);
    piece->AppendNewPoint(x0, y1);
    piece->AppendNewPoint(x1, y1);
    piece->AppendNewPoint(x1, y0);
    piece->SetOnBoard(1);
    SetCurrentPieceIndex(index);
    return piece;
}
