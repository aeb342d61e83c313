#pragma once
// Going from grade point to grade point the way a grader does, until a selected point of
// the current piece has a grading: the step for the program tests that make rules.

#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

// Whether a selected point of the current piece moves in some size other than the base.
inline bool SelectedPointIsGraded()
{
    Celement* piece = GetCurrentPiece();
    for (int i = 0; piece && i < piece->GetPointCount(); ++i) {
        const CContourPoint* p = piece->GetPointAt(i);
        if (!p->IsSelected())
            continue;
        for (int s = 0; s < Design().SizeCount; ++s)
            if (s != Design().BaseSizeIndex && (p->GetDX(s) != 0.0 || p->GetDY(s) != 0.0))
                return true;
    }
    return false;
}

// Runs next (the next-grade-point command) until a graded point is selected, at most 40
// times; false when the command fails or no graded point turns up.
template <class Next>
bool StepToGradedPoint(Next next)
{
    for (int n = 0; n < 40; ++n) {
        if (!next())
            return false;
        if (SelectedPointIsGraded())
            return true;
    }
    return false;
}
