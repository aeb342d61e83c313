#pragma once
// The benchmarks' board design: wavy circles of corners on a grid of 30 x 30 cm cells,
// 20 to a row, added to the design and put on the board.

#include <cmath>
#include <numbers>

#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

inline void AddWavyPieces(int count, int pointsPerPiece, double radius)
{
    for (int k = 0; k < count; ++k) {
        auto* piece = new Celement();
        const double cx = 15.0 + 30.0 * (k % 20), cy = 15.0 + 30.0 * (k / 20);
        for (int i = 0; i < pointsPerPiece; ++i) {
            const double a = -2.0 * std::numbers::pi * i / pointsPerPiece;
            const double r = radius * (1.0 + 0.05 * std::sin(7.0 * a + k));
            piece->AppendNewPoint(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        piece->SetOnBoard(1);
        Design().PieceArray->AddPiece(piece);
    }
}
