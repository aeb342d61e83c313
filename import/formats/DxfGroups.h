#pragma once
// The groups of one DXF entity, collected up to the next group 0 (whose value then names
// the next entity in the store's reader fields), for the exchange readers that interpret
// an entity after all its groups are known.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "import/formats/DxfReader.h"

struct DxfGroups {
    std::vector<std::pair<int, std::string>> g;
    bool Has(int code) const
    {
        for (const auto& p : g)
            if (p.first == code)
                return true;
        return false;
    }
    // The first value of the code (empty when absent).
    std::string Text(int code) const
    {
        for (const auto& p : g)
            if (p.first == code)
                return p.second;
        return {};
    }
    double Real(int code) const { return dxf_real(Text(code)); }
    int Int(int code) const { return dxf_whole(Text(code)); }
};

// False when the file ended before the next group 0.
inline bool ReadDxfGroups(ImportContext& ctx, FILE* in, DxfGroups& out)
{
    out.g.clear();
    ImportStore& s = *ctx.store;
    for (;;) {
        if (!read_group_pair(ctx, in))
            return false;
        if (s.readerCode == 0)
            return true;
        out.g.emplace_back(s.readerCode, s.readerValue);
    }
}
