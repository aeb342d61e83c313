// Reads arbitrary bytes as a name list file (<list>.cbi): the list keeps the items read
// before any damage, and a list stored and read again is the same list.

#include <cstddef>
#include <cstdint>

#include "FuzzFiles.h"
#include "misc/ComboItemList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    if (fuzz::WriteInput(ComboListName(LIST_PIECE_NAME) + ".cbi", data, size).empty())
        return 0;
    CComboItemList list;
    list.Load(LIST_PIECE_NAME);
    for (int i = 0; i < list.GetSize(); ++i)
        if (!list.GetComboItem(i))
            __builtin_trap();
    list.Store(LIST_MATERIAL_NAME);
    CComboItemList again;
    again.Load(LIST_MATERIAL_NAME);
    if (again.GetSize() != list.GetSize())
        __builtin_trap();  // what was written must read back
    for (int i = 0; i < list.GetSize(); ++i)
        if (!(*again.GetComboItem(i) == *list.GetComboItem(i)))
            __builtin_trap();
    return 0;
}
