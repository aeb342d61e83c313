#pragma once
// Shared fixture of the grading tests: Patrona's fresh state and size-table helpers.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

class GradingTestBase : public PatronaTest {
protected:
    // First set of n sizes with the given base (second set off).
    static void Sizes(int n, int base)
    {
        Design().SizeCount = n;
        Design().BaseSizeIndex = base;
    }
    static void SecondSizes(int n, int base)
    {
        Design().SecondSizeSetEnabled = 1;
        Design().SecondSetSizeCount = n;
        Design().SecondSetBaseIndex = base;
    }
    static CGradedValueArray Table(const std::vector<double>& v)
    {
        CGradedValueArray t;
        for (size_t i = 0; i < v.size(); ++i)
            t[static_cast<int>(i)] = v[i];
        return t;
    }
    // Absolute x of every size of the first set (or the second).
    static std::vector<double> AbsX(const CPointPosition& p, int n, bool second = false)
    {
        std::vector<double> out;
        for (int i = 0; i < n; ++i)
            out.push_back(p.GetXAtSize(i, nullptr, second));
        return out;
    }
    static std::vector<double> AbsY(const CPointPosition& p, int n, bool second = false)
    {
        std::vector<double> out;
        for (int i = 0; i < n; ++i)
            out.push_back(p.GetYAtSize(i, nullptr, second));
        return out;
    }
    static std::vector<double> Steps(const CGradedValueArray& a)
    {
        std::vector<double> out;
        for (int i = 0; i < a.GetCount(); ++i)
            out.push_back(a.GetAt(i));
        return out;
    }
    // A position whose first-set sizes sit at the given absolute places.
    static void SetAbs(CPointPosition& p, const std::vector<double>& xs, const std::vector<double>& ys)
    {
        p.SetArray(Table(xs), true, true, false);
        p.SetArray(Table(ys), false, true, false);
    }
};

inline void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, double eps = 1e-9)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], eps) << "entry " << i;
}

// The newest undo step is exact: undo gives `before`, redo `after`, undo `before` again.
template <class Capture, class State>
void ExpectUndoRedoExact(Capture capture, const State& before, const State& after)
{
    GetUndoManager()->Undo();
    EXPECT_EQ(capture(), before);
    GetUndoManager()->Redo();
    EXPECT_EQ(capture(), after);
    GetUndoManager()->Undo();
    EXPECT_EQ(capture(), before);
}
