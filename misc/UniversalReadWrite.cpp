/*
 * Moves bytes, strings and 32-bit values between memory and a FILE, through a base that does
 * nothing and a class that passes the calls to C stdio. Numbers are split into bytes by shifts, so
 * the data is the same whatever the host's byte order. Neither class keeps state: the position
 * belongs to the FILE, and values must be read in the order and form in which they were written.
 */
#include "misc/UniversalReadWrite.h"

#include <cstdio>

void CUniversalReadWrite::put_str(const char*, FILE*) {}
void CUniversalReadWrite::put_string(const char*, FILE*) {}
void CUniversalReadWrite::put_char(int, FILE*) {}
void CUniversalReadWrite::put_long(int32_t, FILE*) {}
int CUniversalReadWrite::get_char(FILE*) { return 0; }
char* CUniversalReadWrite::get_str(FILE*, char*, int) { return nullptr; }
int32_t CUniversalReadWrite::get_long(FILE*) { return 0; }
long CUniversalReadWrite::ftellData(FILE*) { return 0; }
int CUniversalReadWrite::fseekData(FILE*, long, int) { return 0; }
FILE* CUniversalReadWrite::GetTempfile() { return nullptr; }
void CUniversalReadWrite::rewind(FILE*) {}
size_t CUniversalReadWrite::fread(void*, size_t, size_t, FILE*) { return 0; }
size_t CUniversalReadWrite::fwrite(const void*, size_t, size_t, FILE*) { return 0; }
int CUniversalReadWrite::fclose(FILE*) { return 0; }

// --- CStdioReadWrite -----------------------------------------------------------

void CStdioReadWrite::put_str(const char* text, FILE* file)
{
    // A null text still writes its zero byte, so get_str reads it back as an empty string and the
    // next record stays in step.
    put_string(text, file);
    std::fputc(0, file);
}

void CStdioReadWrite::put_string(const char* text, FILE* file)
{
    if (text)
        std::fputs(text, file);
}

void CStdioReadWrite::put_char(int byte, FILE* file)
{
    std::fputc(static_cast<unsigned char>(byte & 0xFF), file);
}

void CStdioReadWrite::put_long(int32_t value, FILE* file)
{
    // Shifted as unsigned, so the sign bit needs no special care: 258 becomes the bytes 2, 1, 0,
    // 0, and -1 becomes four bytes of 255.
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(bytes, 1, 4, file);
}

int CStdioReadWrite::get_char(FILE* file) { return std::getc(file); }

char* CStdioReadWrite::get_str(FILE* file, char* buffer, int size)
{
    // Returns before reading: the stream has not moved past the string.
    if (!buffer || size <= 0)
        return buffer;
    int n = 0;
    for (;;) {
        // Kept as an int, so that a byte of 255 is not taken for EOF.
        const int c = std::getc(file);
        if (c == EOF || c == 0)
            break;
        // Reads on when the buffer is full, so the stream ends up behind the zero. With size 4,
        // "abcdef" is kept as "abc" and the next read starts at the next record.
        if (n < size - 1)
            buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    return buffer;
}

int32_t CStdioReadWrite::get_long(FILE* file)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    // Fewer than four bytes give -1, the same value as a stored -1; a caller who must tell them
    // apart has to ask the stream.
    if (std::fread(bytes, 1, 4, file) != 4)
        return -1;
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                uint32_t(bytes[3]) << 24);
}

long CStdioReadWrite::ftellData(FILE* file) { return std::ftell(file); }

int CStdioReadWrite::fseekData(FILE* file, long offset, int origin)
{
    return std::fseek(file, offset, origin);
}

FILE* CStdioReadWrite::GetTempfile() { return std::tmpfile(); }

void CStdioReadWrite::rewind(FILE* file) { std::rewind(file); }

size_t CStdioReadWrite::fread(void* buffer, size_t size, size_t count, FILE* file)
{
    return std::fread(buffer, size, count, file);
}

size_t CStdioReadWrite::fwrite(const void* buffer, size_t size, size_t count, FILE* file)
{
    return std::fwrite(buffer, size, count, file);
}

int CStdioReadWrite::fclose(FILE* file) { return std::fclose(file); }
