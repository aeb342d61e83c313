#pragma once
// Fixture of the equal-segment tests: pieces of the design and members on their outlines.

#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/tests/PieceTestEnv.h"

class EqualSegmentFixture : public PieceModelFixture {
protected:
    // A piece of the design through the points.
    static Celement* AddPiece(const Points& points) { return PieceBuilder(points).Add(); }
    // A member on the piece's outline from..to, resolved and not yet compared.
    static CEqualSegment* AddRawMember(CEqualSegmentSet* set, Celement* piece, int from, int to,
                                       int mirrored = 0, int reversed = 0, int anchorAtEnd = 0)
    {
        auto* m = new CEqualSegment;
        const int n = piece->GetPointCount();
        m->Init(piece->GetId(), 0, piece->GetPointAt(from)->GetId(), piece->GetPointAt(to)->GetId(),
                (to - from + n) % n + 1, mirrored, reversed, anchorAtEnd, -1.0);
        m->PieceIndex = EqualMemberToResolve;
        set->AppendMember(m);
        piece->SetEqualSegments(1);
        EXPECT_EQ(m->Resolve(), 1);
        return m;
    }
};
