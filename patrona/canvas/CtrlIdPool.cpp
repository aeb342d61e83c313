#include "patrona/canvas/CtrlIdPool.h"

#include <cstddef>
#include <vector>
#include "platform/StateReset.h"

namespace {

// Shared by every pool object and kept for the whole run, so it outlives any object
// that still holds an id. It grows by one id at a time and never shrinks.
std::vector<unsigned char>& InUse()
{
    static std::vector<unsigned char> flags;
    return flags;
}

}  // namespace

CCtrlIdPool::CCtrlIdPool() { InUse().reserve(IdCount); }

int CCtrlIdPool::Allocate()
{
    std::vector<unsigned char>& flags = InUse();
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] == 0) {
            flags[i] = 1;
            return FirstId + static_cast<int>(i);
        }
    if (flags.size() >= static_cast<size_t>(IdCount))
        return 0;
    flags.push_back(1);
    return FirstId + static_cast<int>(flags.size()) - 1;
}

void CCtrlIdPool::Release(int id)
{
    std::vector<unsigned char>& flags = InUse();
    const int i = id - FirstId;
    // An id the pool never gave (a template's own, or 0 from a full pool) changes nothing.
    if (i >= 0 && static_cast<size_t>(i) < flags.size())
        flags[static_cast<size_t>(i)] = 0;
}

void ResetCtrlIdPool() { InUse().clear(); }
VELMORA_STATE_RESET(Tools, ResetCtrlIdPool);
