/*
 * Shifts the instances from m_first on towards the start in one move of at most step. Pack
 * exchanges x and y so that the shift runs along the target bottom, turns outline distances into
 * pair constraints, lowers the targets, then raises them until the constraints hold. The second
 * SwapAxes restores the axes.
 */
#include "laymoralgo/run/NPacker.h"

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/NWorld.h"

#include <algorithm>

namespace {

constexpr double kGap = 0.005;

}  // namespace

void NPacker::SwapAxes()
{
    // x and y exchanged: its own inverse.
    const NTransform swap(0, 1, 1, 0, 0, 0);
    for (int i = 0; i < m_world->GetNofInsts(); ++i)
        m_world->GetInst(i)->ApplyTransform(swap);
}

void NPacker::Pack(double step)
{
    const int n = m_world->GetNofInsts();
    if (m_first >= n)
        return;
    const int first = std::max(m_first, 0);
    SwapAxes();
    for (int i = 0; i < n; ++i) {
        NInst* inst = m_world->GetInst(i);
        // Instances before first stay put, so 0 is a mere reference for them and the pair's offset
        // carries a's own bottom.
        inst->SetTargetBottom(i < first ? 0.0 : inst->GetPlacedBox().miny);
    }
    std::vector<Pair> pairs;
    for (int i = first; i < n; ++i) {
        NInst* a = m_world->GetInst(i);
        const NBox& A = a->GetPlacedBox();
        for (int j = 0; j < n; ++j) {
            NInst* b = m_world->GetInst(j);
            if (j == i)
                continue;
            const NBox& B = b->GetPlacedBox();
            if (!(A.maxx >= B.minx && A.minx <= B.maxx && A.maxy >= B.miny && B.maxy + step >= A.miny))
                continue;
            const double d = OutlineDistance(a->GetPlacedOutline(), b->GetPlacedOutline(), 1e9, nullptr);
            // Bottoms 10 and 4 with d 2.005 give the offset 10 - 4 - 2 = 4: a may come down to 8
            // while b stays at 4.
            if (d < 1e9)
                pairs.push_back({a, b, a->GetTargetBottom() - b->GetTargetBottom() - (d - kGap)});
        }
    }
    for (int i = first; i < n; ++i) {
        NInst* a = m_world->GetInst(i);
        a->SetTargetBottom(std::max(0.0, a->GetTargetBottom() - step));
    }
    const long long passes = static_cast<long long>(n) * n;
    for (long long p = 0; p < passes; ++p) {
        bool changed = false;
        // Raising one target can break a pair checked earlier, so passes repeat until one changes
        // nothing.
        for (const Pair& q : pairs)
            if (q.a->GetTargetBottom() < q.b->GetTargetBottom() + q.offset) {
                q.a->SetTargetBottom(q.b->GetTargetBottom() + q.offset);
                changed = true;
            }
        if (!changed)
            break;
    }
    for (int i = first; i < n; ++i)
        m_world->GetInst(i)->MoveToTarget();
    SwapAxes();
}
