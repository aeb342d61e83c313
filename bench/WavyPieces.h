#pragma once
// The benchmarks' board design: wavy circles of corners on a grid of 30 x 30 cm cells,
// 20 to a row, added to the design and put on the board.

#include <cmath>
#include <numbers>

#include "patrona/piece/ContourPoint.h"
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

// A clockwise circle of radius 50 cm with a gentle wave (so curve runs bend) about (ox, oy):
// every fifth point a grade corner, the others curve points, all with a 1 cm seam. Each
// point is handed to `grade` to set its other sizes.
template <class Grade>
void AppendWavySeamedPoints(Celement& piece, int points, double ox, double oy, Grade grade)
{
    for (int i = 0; i < points; ++i) {
        const double a = -2.0 * std::numbers::pi * i / points;
        const double r = 50.0 + 2.0 * std::sin(6.0 * a);
        CContourPoint* p = piece.AppendNewPoint(ox + r * std::cos(a), oy + r * std::sin(a));
        p->SyncSizes();
        p->SetGradePoint(i % 5 == 0 ? 1 : 0);
        p->SetCurve(i % 5 == 0 ? 0 : 1);
        p->SetSeamWidth(1.0);
        grade(*p);
    }
}
