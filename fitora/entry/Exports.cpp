// The functions the programs bind by name.
#include <type_traits>

#include "fitora/entry/FitoraExports.h"
#include "fitora/entry/QRServerObj.h"

extern "C" {

__attribute__((visibility("default"))) int GetMultiDimSet(CGenStrArray* paths, platform::Window* parent)
{
    if (!paths)
        return 0;
    CQRServerObj server;
    return server.GetMultiDimSet(*paths, parent);
}

__attribute__((visibility("default"))) int StoreData(const char* path, CAllData* document)
{
    CQRServerObj server;
    return server.StoreData(path, document);
}
}

// The exported functions have the types the programs bind it through.
static_assert(std::is_same_v<decltype(&GetMultiDimSet), GetMultiDimSetFunction>);
static_assert(std::is_same_v<decltype(&StoreData), StoreDataFunction>);
