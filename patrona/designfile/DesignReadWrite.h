#pragma once
// The reader-writer through which the version history reads and writes inside a
// design stream: its byte, string and long operations go through the design-stream
// primitives, its raw file operations straight to the caller's file.

#include <memory>

#include "misc/UniversalReadWrite.h"

class CVersionsData;

class CDesignReadWrite : public CUniversalReadWrite {
public:
    CDesignReadWrite();
    ~CDesignReadWrite() override;
    CDesignReadWrite(const CDesignReadWrite&) = delete;
    CDesignReadWrite& operator=(const CDesignReadWrite&) = delete;

    CVersionsData& GetVersions() { return *versions; }

    void put_str(const char* text, FILE* file) override;
    // Straight to the file, never to a memory or clipboard stream.
    void put_string(const char* text, FILE* file) override;
    void put_char(int byte, FILE* file) override;
    void put_long(int32_t value, FILE* file) override;
    int get_char(FILE* file) override;
    char* get_str(FILE* file, char* buffer, int size) override;  // returns null
    int32_t get_long(FILE* file) override;
    long ftellData(FILE* file) override;
    int fseekData(FILE* file, long offset, int origin) override;
    FILE* GetTempfile() override;
    void rewind(FILE* file) override;
    size_t fread(void* buffer, size_t size, size_t count, FILE* file) override;
    size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file) override;
    int fclose(FILE* file) override;

private:
    std::unique_ptr<CVersionsData> versions;
};

// The one instance of the running program.
CDesignReadWrite& DesignReadWrite();
