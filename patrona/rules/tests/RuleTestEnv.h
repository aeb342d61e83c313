#pragma once
// The shared start of the rule tests: three sizes with the middle one as the base, pieces
// made from point lists, and a working copy bound the way the solver binds it.

#include <initializer_list>
#include <utility>

#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rules/RuleSolver.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"

class RuleTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
    }
    void TearDown() override
    {
        DeletePieceCopy(copy);
        copy = nullptr;
        PatronaTest::TearDown();
    }

    // A piece held by the design, with grade points at the given base positions.
    Celement* Piece(std::initializer_list<std::pair<double, double>> points)
    {
        return PieceBuilder(points).Grade(1).FreshPaths().Add();
    }
    int IndexOf(const Celement* piece) const { return Design().PieceArray->IndexOf(piece); }
    // The working copy of a piece (deleted with the fixture).
    CPdElemContour Copy(const Celement& piece)
    {
        DeletePieceCopy(copy);
        copy = CopyPieceForRules(piece);
        return {copy, Design().BaseSizeIndex};
    }
    static CPdPoint At(const Celement& piece, int i, int size = -1)
    {
        CPdPoint p;
        CPdElemPoint(const_cast<Celement*>(&piece), size < 0 ? Design().BaseSizeIndex : size, i)
            .GetPosition(p);
        return p;
    }
    static std::pair<int, int> Levels(const Celement& piece, int i)
    {
        return {piece.GetPointAt(i)->GetRuleNo1(), piece.GetPointAt(i)->GetRuleNo2()};
    }

    Celement* copy = nullptr;
};

// Sets the apply mode for the time of a scope.
class ScopedApplyMode {
public:
    explicit ScopedApplyMode(int mode) : previous(SetRuleApplyMode(mode)) {}
    ~ScopedApplyMode() { SetRuleApplyMode(previous); }
    ScopedApplyMode(const ScopedApplyMode&) = delete;
    ScopedApplyMode& operator=(const ScopedApplyMode&) = delete;

private:
    int previous;
};
