#pragma once
// Strategy 1, matching: after one ordinary run, the marker rectangle is filled corner by
// corner with unturned piece polygons, jigsaw fashion, and the world gets one instance
// per piece placed.

#include "laymoralgo/core/NMatchPoly.h"
#include "laymoralgo/core/NPattern.h"

#include <functional>
#include <vector>

class NWorld;
class NLaymorRun;

class NMatchSet {
public:
    NMatchSet() = default;
    // n placeholder polygons of four vertices, quantity 1, id = index, at (0, 0).
    explicit NMatchSet(int n);
    // One piece polygon per component, in the world's order.
    explicit NMatchSet(const NWorld& world);
    NMatchSet(const NMatchSet& o) : m_polys(o.m_polys), m_chosen(o.m_chosen) {}
    NMatchSet& operator=(const NMatchSet& o)
    {
        m_polys = o.m_polys;
        m_chosen = o.m_chosen;
        m_total = 0;
        return *this;
    }

    void Release() { m_polys.clear(); }
    int Count() const { return static_cast<int>(m_polys.size()); }
    void SetCount(int n) { m_polys.resize(static_cast<std::size_t>(n > 0 ? n : 0)); }
    NMatchPoly& Get(int i) { return m_polys[static_cast<std::size_t>(i)]; }
    const NMatchPoly& Get(int i) const { return m_polys[static_cast<std::size_t>(i)]; }
    void Store(const NMatchPoly& p, int index);
    int FindId(int from, int id) const;
    int TotalQuantity() const;
    int UpdateTotal() { return m_total = TotalQuantity(); }
    int Total() const { return m_total; }
    void ChooseFirst();
    int Chosen() const { return m_chosen; }
    bool AllRectangles() const;
    // stop, when given, is asked before every piece: true ends the match with what it laid.
    NMatchSet Match(const NMatchPoly& freeRegion, const std::function<bool()>& stop = {}) const;

private:
    std::vector<NMatchPoly> m_polys;
    int m_chosen = -1;
    int m_total = 0;
};

// One component item (kind 3) per polygon, in the set's order, up to the first polygon
// that is no rectangle; status 2 when there is none.
NRectangleList ComponentItems(const NMatchSet& set);

// The strategy's entry: (reserved, world, run, score out).
void laymorDmatchInterface(int reserved, NWorld* world, NLaymorRun* run, double* score);
