// What the file readers' fuzz targets share: a settings folder of their own (made in
// the target's LLVMFuzzerInitialize, defined here) and one file per name in it to hand
// the input to a reader that only takes a path.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/TempFolder.h"

namespace fuzz {

// A fresh temporary folder as VELMORA_HOME, removed when the process ends. The first
// call (from LLVMFuzzerInitialize) sets the variable.
inline const platform::testing::TempFolder& Home()
{
    static const platform::testing::TempFolder home("velmora-fuzz");
    static const bool set = ::setenv("VELMORA_HOME", home.Path().c_str(), 1) == 0;
    (void)set;
    return home;
}

// Writes the input as the file `name` of the folder (the same path every run) and
// returns its path; an empty string when it could not be written.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = Home().File(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return {};
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok ? path : std::string();
}

}  // namespace fuzz

// Each target includes this header once: its settings folder is made before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Home();
    return 0;
}
