#pragma once
// An internal element of the given kind made the way the design reader makes one: from its
// data record (two positions; a button carries code 10020, the others 10010).

#include <memory>

#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"

inline std::unique_ptr<Cspecial_list> MakeSpecial(int kind, double x, double y, double x2 = 0, double y2 = 0)
{
    CSpecialData data;
    data.kind = kind;
    data.code = kind == SpecialDataButton ? 10020 : 10010;
    data.value5 = data.code;
    data.x = x;
    data.y = y;
    data.value3 = x2;
    data.value4 = y2;
    return std::unique_ptr<Cspecial_list>(CreateSpecialFromData(data));
}
