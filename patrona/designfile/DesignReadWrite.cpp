/*
 * Hands the version history's reads and writes on to the design-stream primitives or the C
 * library, and owns the single object that does so. That object is built on the first call of
 * DesignReadWrite() and passes itself to the version data it creates, so the two live and end
 * together. The reset registered at the end empties the version data through Init() and leaves the
 * object in place, so references to either stay good.
 */
#include "patrona/designfile/DesignReadWrite.h"

#include "misc/Versions.h"
#include "patrona/designfile/records/DesignStream.h"
#include "platform/StateReset.h"

CDesignReadWrite::CDesignReadWrite() : versions(std::make_unique<CVersionsData>(this)) {}

CDesignReadWrite::~CDesignReadWrite() = default;

void CDesignReadWrite::put_str(const char* text, FILE* file) { WriteDesignString(text, file); }

void CDesignReadWrite::put_string(const char* text, FILE* file)
{
    if (!text || !file)
        return;
    // A failed byte marks the write error and the loop goes on; the closing zero is not written.
    for (; *text; ++text)
        if (std::fputc(static_cast<unsigned char>(*text), file) == EOF)
            MarkDesignWriteError();
}

void CDesignReadWrite::put_char(int byte, FILE* file) { WriteDesignByte(byte, file); }

void CDesignReadWrite::put_long(int32_t value, FILE* file) { WriteDesignLong(value, file); }

int CDesignReadWrite::get_char(FILE* file)
{
    // The low byte is sign-extended: 65 stays 65, but 200 comes back as -56 and 255 as -1, so -1
    // can be ordinary data.
    return static_cast<signed char>(static_cast<unsigned char>(ReadDesignByte(file)));
}

char* CDesignReadWrite::get_str(FILE* file, char* buffer, int size)
{
    ReadDesignString(file, buffer, size);
    return nullptr;
}

int32_t CDesignReadWrite::get_long(FILE* file) { return ReadDesignLong(file); }

long CDesignReadWrite::ftellData(FILE* file) { return TellDesign(file); }

int CDesignReadWrite::fseekData(FILE* file, long offset, int origin)
{
    return SeekDesign(file, offset, origin);
}

FILE* CDesignReadWrite::GetTempfile() { return std::tmpfile(); }

void CDesignReadWrite::rewind(FILE* file)
{
    if (file)
        std::rewind(file);
}

size_t CDesignReadWrite::fread(void* buffer, size_t size, size_t count, FILE* file)
{
    // A null file counts as nothing transferred, so callers that compare the count see a short
    // read.
    return file ? std::fread(buffer, size, count, file) : 0;
}

size_t CDesignReadWrite::fwrite(const void* buffer, size_t size, size_t count, FILE* file)
{
    return file ? std::fwrite(buffer, size, count, file) : 0;
}

int CDesignReadWrite::fclose(FILE* file) { return file ? std::fclose(file) : 0; }

CDesignReadWrite& DesignReadWrite()
{
    static CDesignReadWrite instance;
    return instance;
}

namespace {
void ResetDesignVersionsRead() { DesignReadWrite().GetVersions().Init(); }
VELMORA_STATE_RESET(Drawing, ResetDesignVersionsRead);
}  // namespace
