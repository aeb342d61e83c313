// The command ids a resource module's menus and accelerator tables send: what a program's
// command table must answer for.
#pragma once

#include <set>
#include <vector>

#include "platform/resources.h"

namespace platform::testing {

inline void CollectMenuIds(const std::vector<MenuItem>& items, std::set<int>& ids)
{
    for (const MenuItem& item : items) {
        if (item.id != 0)
            ids.insert(item.id);
        CollectMenuIds(item.popup, ids);
    }
}

inline std::set<int> ResourceCommandIds(ResModule module, const std::vector<ResourceKey>& menus,
                                        const std::vector<ResourceKey>& accelerators)
{
    std::set<int> ids;
    if (module == nullptr)
        return ids;
    for (const ResourceKey& key : menus)
        if (const std::vector<MenuItem>* menu = module->FindMenu(key))
            CollectMenuIds(*menu, ids);
    for (const ResourceKey& key : accelerators)
        if (const std::vector<AcceleratorKey>* keys = module->FindAccelerators(key))
            for (const AcceleratorKey& key : *keys)
                ids.insert(key.id);
    return ids;
}

}  // namespace platform::testing
