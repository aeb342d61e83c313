// The wrapper record that every internal element gets in a design stream; the body
// inside it is the element's own.

#include <algorithm>

#include "patrona/designfile/DesignStream.h"
#include "patrona/internals/SpecialList.h"

namespace {
constexpr int TagElement = 13;
constexpr int TagAttributeCode = 38;
constexpr int TagLayer = 15;
constexpr int TagObjectId = 84;
constexpr int TagEnd = 0;
}  // namespace

void SaveSpecialChain(Cspecial_list* chain, FILE* file, int size, int a, int b)
{
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial()) {
        WriteDesignByte(TagElement, file);
        const int last = std::max(0, s->GetSizeCount() - 1);
        s->Save(file, std::min(size, last), a, b);
        WriteDesignByte(TagAttributeCode, file);
        WriteDesignLong(s->GetCode(), file);
        if (s->GetLayer() != -1) {
            WriteDesignByte(TagLayer, file);
            WriteDesignInt(s->GetLayer(), file);
        }
        WriteDesignByte(TagObjectId, file);
        WriteDesignLong(s->GetId(), file);
        WriteDesignByte(TagEnd, file);
    }
}
