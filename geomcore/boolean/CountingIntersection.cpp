// The intersection's counting handlers where they differ from the union's: the
// keep rule is turned round (the deeper side at least `coverage` deep), a lone
// crossing vertex is answered in place, and a boundary is passed on by its own
// depth rules.

#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/shared/AlgoException.h"

void Weld_And::ProcessCluster(int vertexCount, SweepEdgePair* pairs, int endedCount, int* endedIds,
                              int* endedSlots, int startedCount, int* startedIds, int* startedGroups,
                              int upperId, int lowerId)
{
    const bool loneCrossing = m_handlerPath && vertexCount == 1 && pairs[0].code[0] == 0 &&
                              m_vertexList[static_cast<std::size_t>(pairs[0].vertex)].kind == 2 &&
                              endedCount == 2 && startedCount == 2;
    if (!loneCrossing) {
        Pure_Boolean::ProcessCluster(vertexCount, pairs, endedCount, endedIds, endedSlots, startedCount,
                                     startedIds, startedGroups, upperId, lowerId);
        return;
    }
    // Both edges pass through: the upper one after the crossing takes the counts of
    // the region above the pair, the lower one those of the region between.
    const int vertex = pairs[0].vertex;
    const int lower = startedIds[1], upper = startedIds[0];
    BooleanEdge& lo = E(lower);
    BooleanEdge& up = E(upper);
    up.countA = lo.countA;
    up.countB = lo.countB;
    up.owner = lo.owner;
    int a = lo.countA, b = lo.countB;
    CrossCounts(up, &a, &b);
    lo.countA = a;
    lo.countB = static_cast<int16_t>(b);
    const int ownerBelow = EdgeOwnerLoop(lowerId);
    if (!lo.onResult && !up.onResult)
        OpenAtVertex(vertex, lower, upper, ownerBelow);
    else if (!lo.onResult || !up.onResult)
        PassAtVertex(vertex, lo.onResult ? upper : lower, lo.onResult ? lower : upper, -1, -1);
    else
        CloseAtVertex(vertex, endedIds[1], endedIds[0]);
    // The region between the two edges is new here: it is owned by the loop along
    // either edge when it is kept; a pocket left out takes the owner of the kept
    // region above or below it.
    BooleanEdge& between = E(lower);
    const BooleanEdge& above = E(upper);
    if (between.countA - between.countB >= coverage) {
        const int along = OnResult(lower) ? EdgeLoop(lower) : OnResult(upper) ? EdgeLoop(upper) : -1;
        if (along != -1)
            between.owner = along;
    } else if (above.countA - above.countB >= coverage) {
        between.owner = above.owner;
    } else if (lowerId != -1 && Depth(lowerId) >= coverage) {
        between.owner = ownerBelow;
    } else {
        between.owner = above.owner;
    }
}

void Weld_And::PassAtVertex(int vertex, int started, int ended, int parity, int loop)
{
    if (E(started).mark == 2)
        throw AlgoDegenerate;
    Pure_Boolean::PassAtVertex(vertex, started, ended, parity, loop);
}

void Weld_And::CountStartingEdges(int endedCount, int* endedIds, int* endedSlots, int startedCount,
                                  int* startedIds, int* startedGroups, int lowerId)
{
    Pure_Boolean::CountStartingEdges(endedCount, endedIds, endedSlots, startedCount, startedIds,
                                     startedGroups, lowerId);
    const int ownerBelow = EdgeOwnerLoop(lowerId);
    const int owner = endedCount > 0 ? E(endedIds[0]).owner : ownerBelow;
    for (int i = 0; i < startedCount; ++i)
        E(startedIds[i]).owner = startedGroups[i] == startedGroups[0] ? owner : ownerBelow;
}

void Weld_And::PassOne(int endedCount, int* endedIds, int startedCount, int* startedIds, int vertex,
                       int* savedA, int* savedB)
{
    const int e = TopmostOnResult(endedCount, endedIds);
    if (e < 0)
        return;
    const int boundary = endedIds[e];
    const int depth = savedA[e] - savedB[e];
    for (int i = 0; i < startedCount; ++i) {
        const int s = startedIds[i];
        if (OnResult(s)) {
            if (s == boundary)
                return;
            throw AlgoDegenerate;
        }
        const int d = Depth(s);
        if (d >= 0 && d >= depth && Forward(s) == Forward(boundary)) {
            PassAtVertex(vertex, s, boundary, -1, -1);
            return;
        }
    }
    throw AlgoDegenerate;
}

int Weld_And::ChooseCarrier(int boundary, int limit, int firstEnd, int firstSum, int lastBegin, int lastSum,
                            int startedCount, const int* startedIds)
{
    // Both groups whose directions do not cancel; the deepest candidate not above
    // the coverage wins, the later one on equal depth.
    int choice = -1;
    const auto scan = [&](int from, int to) {
        if (from >= to)
            return;
        int a = E(startedIds[from]).countA, b = E(startedIds[from]).countB;
        for (int i = from; i < to; ++i) {
            const int s = startedIds[i];
            if (!(OnResult(s) && s != boundary)) {
                const int d = a - b;
                if (Forward(s) == Forward(boundary) && d >= 0 && d <= coverage && d >= limit) {
                    choice = i;
                    limit = d;
                }
            }
            CrossCounts(E(s), &a, &b);
        }
    };
    if (firstSum != 0)
        scan(0, firstEnd);
    if (lastSum != 0)
        scan(lastBegin, startedCount);
    return choice;
}
