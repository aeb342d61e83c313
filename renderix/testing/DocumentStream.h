#pragma once
// The object stream of a made-to-measure document as the tests compare it: without the
// path it was read from (which every file of a round trip names differently), and a
// comparison that names the first byte that differs rather than printing both streams.
#include <gtest/gtest.h>

#include <string>

#include "renderix/document/AppData.h"

namespace renderix::testing {

inline std::string Stream(CAppData& doc)
{
    const CGenString path = doc.GetPath();
    doc.SetPath(CGenString(""));
    std::string bytes = doc.StreamBytes();
    doc.SetPath(path);
    return bytes;
}

inline ::testing::AssertionResult SameStream(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return ::testing::AssertionFailure()
           << "streams of " << a.size() << " and " << b.size() << " bytes differ from byte " << at;
}

}  // namespace renderix::testing
