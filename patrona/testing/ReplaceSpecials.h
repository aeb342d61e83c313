#pragma once
// A piece's internal elements replaced by a chain of the test's own. SetFirstSpecial only
// relinks: what it would drop (the base line a new piece gets) is deleted first.

#include "patrona/internals/SpecialList.h"
#include "patrona/piece/Element.h"

inline void ReplaceSpecials(Celement& piece, Cspecial_list* first)
{
    while (Cspecial_list* s = piece.GetFirstSpecial())
        piece.DeleteSpecial(s, 0);
    piece.SetFirstSpecial(first);
}
