#pragma once
// The drape simulation's parameters that a document and each of its pieces carry:
// four integers and fourteen reals. The data model only keeps, copies and stores
// them; their meaning belongs to the simulation.

#include "datrix/QRObject.h"

class CGenFile;

class CSimParams : public CQRObject {
public:
    static constexpr int kInts = 4;
    static constexpr int kReals = 14;

    CSimParams();
    CSimParams(const CSimParams&) = default;
    // The values only: id, links, flags and document stay.
    CSimParams& operator=(const CSimParams& src);
    ~CSimParams() override = default;

    // Integer n and real n count from 1 as the record describes them; out of range
    // reads give 0 and writes do nothing.
    int GetInt(int n) const { return n >= 1 && n <= kInts ? m_ints[n - 1] : 0; }
    void SetInt(int n, int v)
    {
        if (n >= 1 && n <= kInts)
            m_ints[n - 1] = v;
    }
    double GetReal(int n) const { return n >= 1 && n <= kReals ? m_reals[n - 1] : 0.0; }
    void SetReal(int n, double v)
    {
        if (n >= 1 && n <= kReals)
            m_reals[n - 1] = v;
    }
    bool SameValues(const CSimParams& o) const;

    // Record: 421, id, the four ints, real 1, real 14, reals 2 to 13, 999.
    CGenFile& Store(CGenFile& f);
    // Reads what follows the tag 421; a missing end tag raises "Geometry read error".
    CGenFile& Load(CGenFile& f);

private:
    int m_ints[kInts];
    double m_reals[kReals];
};
