#pragma once
// Helpers of the design-stream tests: a temporary file filled with given bytes, and
// the bytes a test wrote to one.

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "patrona/designfile/DesignStream.h"

using DesignBytes = std::vector<uint8_t>;

// An anonymous temporary file, closed when the holder goes.
class TempDesignFile {
public:
    TempDesignFile() : file(std::tmpfile()) {}
    explicit TempDesignFile(const DesignBytes& bytes) : file(std::tmpfile())
    {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::rewind(file);
    }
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
        std::fflush(file);
        std::rewind(file);
        DesignBytes out;
        int c;
        while ((c = std::fgetc(file)) != EOF)
            out.push_back(static_cast<uint8_t>(c));
        std::rewind(file);
        return out;
    }

private:
    FILE* file;
};
