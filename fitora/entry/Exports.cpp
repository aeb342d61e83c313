// The functions the programs bind by name.
#include <type_traits>

#include "fitora/entry/FitoraExports.h"
#include "fitora/entry/QRServerObj.h"

extern "C" {

__attribute__((visibility("default"))) int StoreData(const char* path, CAllData* document)
{
    CQRServerObj server;
    return server.StoreData(path, document);
}
}

// The exported function has the type the programs bind it through.
static_assert(std::is_same_v<decltype(&StoreData), StoreDataFunction>);
