// The byte-stream interface through which the version history reads and writes
// its records inside a host program's own file. The pattern and marker programs
// derive their reader-writers from it, bound to their file primitives.
#pragma once
#include <cstdint>
#include <cstdio>

class CUniversalReadWrite {
public:
    CUniversalReadWrite() = default;
    CUniversalReadWrite(const CUniversalReadWrite&) = default;
    CUniversalReadWrite& operator=(const CUniversalReadWrite&) = default;
    // Hosts keep their reader-writers behind base pointers.
    virtual ~CUniversalReadWrite() = default;

    // Every operation of the base does nothing and returns 0 (or null).

    // The characters of text followed by one zero byte.
    virtual void put_str(const char* text, FILE* file);
    // The characters of text without the zero.
    virtual void put_string(const char* text, FILE* file);
    virtual void put_char(int byte, FILE* file);
    // Four bytes, least significant first.
    virtual void put_long(int32_t value, FILE* file);
    // One byte; at the end of the data a value whose low byte is no valid tag (EOF).
    virtual int get_char(FILE* file);
    // Bytes up to and including the next zero (or the end of the data); keeps at
    // most size - 1 of them and a terminating zero, discards the rest.
    virtual char* get_str(FILE* file, char* buffer, int size);
    virtual int32_t get_long(FILE* file);
    virtual long ftellData(FILE* file);
    virtual int fseekData(FILE* file, long offset, int origin);
    // A new anonymous temporary file for binary reading and writing, removed when
    // it is closed; null when none can be made.
    virtual FILE* GetTempfile();
    virtual void rewind(FILE* file);
    virtual size_t fread(void* buffer, size_t size, size_t count, FILE* file);
    virtual size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file);
    virtual int fclose(FILE* file);
};

// A reader-writer on plain C streams: the byte order and string forms the
// version history expects, for hosts whose file primitives are these.
class CStdioReadWrite : public CUniversalReadWrite {
public:
    void put_str(const char* text, FILE* file) override;
    void put_string(const char* text, FILE* file) override;
    void put_char(int byte, FILE* file) override;
    void put_long(int32_t value, FILE* file) override;
    int get_char(FILE* file) override;
    char* get_str(FILE* file, char* buffer, int size) override;
    int32_t get_long(FILE* file) override;
    long ftellData(FILE* file) override;
    int fseekData(FILE* file, long offset, int origin) override;
    FILE* GetTempfile() override;
    void rewind(FILE* file) override;
    size_t fread(void* buffer, size_t size, size_t count, FILE* file) override;
    size_t fwrite(const void* buffer, size_t size, size_t count, FILE* file) override;
    int fclose(FILE* file) override;
};
