#pragma once
// A version history for the marker file tests: two versions whose copies fill 12,000
// bytes of the current history's storage (the first 5,000, the second the rest), the
// bytes i * 7.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "laymor/markerfile/MarkerVersions.h"

namespace laymortest {

inline void MakeHistory()
{
    laymor::CReadWrite& rw = laymor::MarkerReadWrite();
    rw.CreateVersionsData();
    CVersionsData& h = *rw.History();
    FILE* storage = h.GetTmpVersionsStorage();
    ASSERT_NE(storage, nullptr);
    std::vector<unsigned char> bytes(12000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), storage), bytes.size());
    const long spans[2][2] = {{0, 5000}, {5000, 12000}};
    for (int k = 0; k < 2; ++k) {
        CVersionDetail v(&rw);
        v.SetSavedBy(k == 0 ? "ann" : "bo");
        v.SetDateAndTime(1000 + k);
        v.SetComments(k == 0 ? "first" : "second");
        v.SetPosInFile(spans[k][0]);
        v.SetPosInFileEnd(spans[k][1]);
        v.SetContaineFile(1);
        h.AddVersion(v);
    }
}

}  // namespace laymortest
