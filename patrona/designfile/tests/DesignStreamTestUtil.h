#pragma once
// Helpers of the design-stream tests: a temporary file filled with given bytes, and
// the bytes a test wrote to one.

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "patrona/designfile/records/DesignStream.h"
#include "platform/testing/Bytes.h"

using DesignBytes = platform::testing::Bytes;
// The builders the record tests spell their expected streams with.
using platform::testing::Cat;
using platform::testing::F32;
using platform::testing::F64;
using platform::testing::I16;
using platform::testing::I32;
using platform::testing::Put;
using platform::testing::Text;

// An anonymous temporary file, closed when the holder goes.
class TempDesignFile {
public:
    TempDesignFile() : file(std::tmpfile()) {}
    explicit TempDesignFile(const DesignBytes& bytes) : file(platform::testing::TempFileWith(bytes)) {}
    ~TempDesignFile()
    {
        if (file)
            std::fclose(file);
    }
    TempDesignFile(const TempDesignFile&) = delete;
    TempDesignFile& operator=(const TempDesignFile&) = delete;

    FILE* get() const { return file; }
    // Everything written so far; leaves the file rewound for reading.
    DesignBytes Bytes() const
    {
        std::rewind(file);
        return platform::testing::FileBytes(file);
    }

private:
    FILE* file;
};
