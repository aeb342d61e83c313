#pragma once
// Fixture of the piece-model tests: Patrona's fresh state with size and notch helpers.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "patrona/notches/Notch.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

// Base positions of the points of a test piece, in order.
using Points = std::vector<std::pair<double, double>>;

class PieceModelFixture : public PatronaTest {
protected:
    // A loose piece (not in the design) through the points, in order.
    static std::unique_ptr<Celement> MakePiece(const Points& points) { return PieceBuilder(points).Loose(); }
    static Cpoint_type At(const CContourPoint& p, int size) { return PositionAt(p, size); }

    // A first size set of n sizes with the base at `base`.
    static void Sizes(int n, int base)
    {
        Design().SizeCount = n;
        Design().BaseSizeIndex = base;
    }

    // A notch on a point with path positions `distances` (one per size).
    static Cnotch* AddNotch(CContourPoint& point, std::initializer_list<double> distances)
    {
        auto* notch = new Cnotch();
        int i = 0;
        for (double d : distances) {
            notch->FirstSetShape.PointDistance.ElementAt(i) = d;
            notch->FirstSetShape.BaseX.ElementAt(i) = d;
            notch->FirstSetShape.ElementAt(i) = 1;
            ++i;
        }
        point.GetNotches().Add(notch);
        return notch;
    }

    // The base positions of a contour's points, in order.
    static std::vector<std::pair<double, double>> ContourXY(const Ccont& c)
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < c.GetPointCount(); ++i)
            out.emplace_back(c.GetPointAt(i)->GetX(), c.GetPointAt(i)->GetY());
        return out;
    }
};
