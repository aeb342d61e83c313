#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

using XY = std::pair<double, double>;

class SeamBuilder : public PieceModelFixture {
protected:
    // A piece in the design, clockwise, every point a grade corner with the given width
    // and code.
    static Celement* Piece(std::initializer_list<XY> points, double width, int code = SeamCornerCommon)
    {
        Celement* piece = CreateNewPiece(1);
        for (auto [x, y] : points) {
            CContourPoint* p = piece->AppendNewPoint(x, y);
            p->SetGradePoint(1);
            p->SetSeamWidth(width);
            p->SetCornerCode(code);
        }
        return piece;
    }
    static std::vector<XY> Points(const Ccont& c)
    {
        std::vector<XY> out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.emplace_back(c.GetPointAt(i)->GetX(), c.GetPointAt(i)->GetY());
        return out;
    }
    static std::string Text(const std::vector<XY>& points)
    {
        std::string out;
        char buffer[64];
        for (auto [x, y] : points) {
            std::snprintf(buffer, sizeof buffer, "(%.4g %.4g)", std::fabs(x) < 1e-9 ? 0.0 : x,
                          std::fabs(y) < 1e-9 ? 0.0 : y);
            out += buffer;
        }
        return out;
    }
};

}  // namespace

TEST_F(SeamBuilder, ASquareWithCommonCornersGetsAMitredSquare)
{
    Celement* piece = Piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1.0);
    ReseamPiece(piece, 1, 1);
    Celement* seam = piece->GetSeamPiece();
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(Text(Points(*seam)), "(-1 -1)(-1 11)(11 11)(11 -1)");
}
