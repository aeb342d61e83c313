#pragma once
// The pieces of the tests, made by one chain of calls: the outline's points with their
// curve, grade, seam and corner values and their places in other sizes; how the piece
// is made (a plain piece, or the program's new piece with its defaults); and where it
// goes (loose, into the design, current, on the board). For example
//     PieceBuilder().Box(0, 0, 10, 5).Grade(1).Seam(1.0).Current().Add();
// Each point is set up in the order the values are listed above; the places in other
// sizes are set once every point is on the outline.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/ScratchContour.h"

class PieceBuilder {
public:
    using XY = std::pair<double, double>;

    PieceBuilder() = default;
    explicit PieceBuilder(const std::vector<XY>& points) { Through(points); }

    // ---- the outline ----
    PieceBuilder& Point(double x, double y)
    {
        points.push_back({x, y, false, {}});
        return *this;
    }
    // A point with its own grade flag.
    PieceBuilder& Point(double x, double y, int gradeFlag)
    {
        points.push_back({x, y, false, gradeFlag});
        return *this;
    }
    PieceBuilder& Curve(double x, double y)
    {
        points.push_back({x, y, true, {}});
        return *this;
    }
    PieceBuilder& Through(const std::vector<XY>& at)
    {
        for (const auto& [x, y] : at)
            Point(x, y);
        return *this;
    }
    // The four corners clockwise from (x0, y0): up, across, down.
    PieceBuilder& Box(double x0, double y0, double x1, double y1)
    {
        return Point(x0, y0).Point(x0, y1).Point(x1, y1).Point(x1, y0);
    }
    PieceBuilder& CurveAt(const std::vector<int>& indices)
    {
        for (int i : indices)
            points.at(static_cast<size_t>(i)).curve = true;
        return *this;
    }

    // ---- values of every point (a point's own value wins) ----
    PieceBuilder& Grade(int flag)
    {
        grade = flag;
        return *this;
    }
    PieceBuilder& GradeAt(int index, int flag)
    {
        points.at(static_cast<size_t>(index)).grade = flag;
        return *this;
    }
    PieceBuilder& Seam(double width)
    {
        seam = width;
        return *this;
    }
    PieceBuilder& Corner(int code)
    {
        corner = code;
        return *this;
    }
    // Every point holds n sizes (n < 0: the design's size count).
    PieceBuilder& SizeCount(int n)
    {
        sizeCount = n;
        return *this;
    }
    // Every point takes the design's sizes.
    PieceBuilder& SyncSizes()
    {
        syncSizes = true;
        return *this;
    }

    // ---- places in other sizes ----
    PieceBuilder& At(int index, int size, double x, double y)
    {
        sized.push_back({index, size, x, y, true, true});
        return *this;
    }
    PieceBuilder& XAt(int index, int size, double x)
    {
        sized.push_back({index, size, x, 0.0, true, false});
        return *this;
    }

    // ---- the piece ----
    // Made the way the program makes a new piece (quantity 1, grain line, ...).
    PieceBuilder& AsNewPiece()
    {
        asNew = true;
        return *this;
    }
    // Named before it joins the design.
    PieceBuilder& Name(std::string text)
    {
        name = std::move(text);
        return *this;
    }
    PieceBuilder& Closed()
    {
        closed = true;
        return *this;
    }
    PieceBuilder& Quantity(int n)
    {
        quantity = n;
        return *this;
    }
    PieceBuilder& OnBoard(bool on = true)
    {
        onBoard = on ? 1 : 0;
        return *this;
    }
    // Added to the design as its current piece.
    PieceBuilder& Current()
    {
        current = true;
        return *this;
    }
    // The paths cached while building are dropped at the end.
    PieceBuilder& FreshPaths()
    {
        freshPaths = true;
        return *this;
    }

    // A piece of the test's own, outside the design.
    std::unique_ptr<Celement> Loose() const
    {
        std::unique_ptr<Celement> piece(asNew ? CreateNewPiece(0) : new Celement());
        if (name)
            piece->SetName(*name);
        Fill(*piece);
        return piece;
    }
    // A piece of the design (a plain piece joins the design before its points).
    Celement* Add() const
    {
        Celement* piece = asNew ? CreateNewPiece(1) : new Celement();
        if (name)
            piece->SetName(*name);
        if (!asNew)
            Design().PieceArray->AddPiece(piece);
        Fill(*piece);
        if (current)
            SetCurrentPieceIndex(Design().PieceArray->IndexOfExact(piece));
        return piece;
    }

    // An unattached internal contour through the points, made the way the program turns
    // a run of points into one; the caller owns it.
    CspContour* InternalContour(int closedContour) const
    {
        ScratchContour source;
        FillPoints(source);
        return NewInternalContourFrom(source, closedContour);
    }

private:
    struct BuiltPoint {
        double x, y;
        bool curve = false;
        std::optional<int> grade;
    };
    struct SizedPlace {
        int index, size;
        double x, y;
        bool setX, setY;
    };

    void Fill(Celement& piece) const
    {
        FillPoints(piece);
        if (closed)
            piece.SetClosed(1);
        if (quantity)
            piece.SetQuantity(*quantity);
        if (onBoard)
            piece.SetOnBoard(*onBoard);
        if (freshPaths)
            piece.InvalidatePaths();
    }
    void FillPoints(Ccont& contour) const
    {
        for (const BuiltPoint& b : points) {
            CContourPoint* p = contour.AppendNewPoint(b.x, b.y);
            if (sizeCount)
                p->SetSizeCount(*sizeCount < 0 ? Design().SizeCount : *sizeCount);
            if (syncSizes)
                p->SyncSizes();
            if (b.grade || grade)
                p->SetGradePoint(b.grade ? *b.grade : *grade);
            if (seam)
                p->SetSeamWidth(*seam);
            if (corner)
                p->SetCornerCode(*corner);
            if (b.curve)
                p->SetCurve(1);
        }
        for (const SizedPlace& s : sized) {
            CContourPoint* p = contour.GetPointAt(s.index);
            if (s.setX)
                p->SetXAtSize(s.size, s.x);
            if (s.setY)
                p->SetYAtSize(s.size, s.y);
        }
    }

    std::vector<BuiltPoint> points;
    std::vector<SizedPlace> sized;
    std::optional<int> grade, corner, sizeCount, quantity, onBoard;
    std::optional<double> seam;
    std::optional<std::string> name;
    bool syncSizes = false, asNew = false, closed = false, current = false, freshPaths = false;
};

// A box on the board, the design's current piece: the common start of the board and tool
// tests.
inline Celement* AddBoxPiece(double x0, double y0, double x1, double y1)
{
    return PieceBuilder().Box(x0, y0, x1, y1).OnBoard().Current().Add();
}

// An internal contour through world points added to a piece: the common start of the
// tests of tools that work on internal contours.
inline CspContour* AddInternalContour(Celement& piece, const std::vector<PieceBuilder::XY>& at, bool closed)
{
    std::vector<CContourPoint> made;
    for (const auto& [x, y] : at)
        made.emplace_back(x, y, 0, 0);
    std::vector<const CContourPoint*> refs;
    for (const CContourPoint& p : made)
        refs.push_back(&p);
    CspContour contour(refs, closed, nullptr, 10001, -1, "");
    contour.SetSizeCount(Design().SizeCount);
    return static_cast<CspContour*>(piece.AddSpecial(&contour, 0, 0, 0, 0));
}
