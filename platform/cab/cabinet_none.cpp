// The cabinet calls of a build without libgcab: each one fails with the reason.
#include "platform/cab/cabinet.h"

namespace platform::cab {

namespace {
const char kNoLibrary[] = "cabinets need libgcab, which this build was made without";
}

bool Available(std::string* why)
{
    if (why)
        *why = kNoLibrary;
    return false;
}

PackResult PackOneFile(const std::string&, const std::string&, std::string_view, const PackOptions&)
{
    PackResult r;
    r.error = kNoLibrary;
    return r;
}

ListResult List(const std::string&)
{
    ListResult r;
    r.error = kNoLibrary;
    return r;
}

ExtractResult ExtractAll(const std::string&, const std::string&)
{
    ExtractResult r;
    r.error = kNoLibrary;
    return r;
}

}  // namespace platform::cab
