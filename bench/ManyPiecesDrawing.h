#pragma once
// A plain DXF drawing of many separate pieces for the CAD import benchmarks: outlines of
// 40 points (a rounded rectangle) in rows of 25, each with its name text.

#include <cmath>
#include <sstream>
#include <string>

inline std::string ManyPiecesDrawing(int pieces)
{
    std::ostringstream d;
    d << "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < pieces; ++i) {
        const double x0 = (i % 25) * 40.0, y0 = (i / 25) * 60.0;
        d << "  0\nPOLYLINE\n  8\n1\n 66\n1\n 70\n1\n";
        for (int k = 0; k < 40; ++k) {
            const double t = 2 * M_PI * k / 40;
            d << "  0\nVERTEX\n  8\n1\n 10\n"
              << x0 + 15 + 14 * std::cos(t) + (std::cos(t) > 0 ? 3 : -3) << "\n 20\n"
              << y0 + 25 + 20 * std::sin(t) << "\n";
        }
        d << "  0\nSEQEND\n  8\n1\n";
        d << "  0\nTEXT\n  8\n1\n 10\n"
          << x0 + 10 << "\n 20\n"
          << y0 + 25 << "\n 40\n1\n  1\nPiece Name: P" << i << "\n";
    }
    d << "  0\nENDSEC\n  0\nEOF\n";
    return d.str();
}
