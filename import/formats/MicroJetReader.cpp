// The MicroJet reader.
#include "import/formats/MicroJetReader.h"

#include <cstdint>

#include "import/pipeline/ImportProgress.h"

namespace {

// Walks the file record by record and hands each line record to AddPrimitive, scaled by the mode
// in force at that point. A mode record therefore affects the lines behind it, not those before.
// Types and lengths must both match, which also keeps the fixed payload offsets within the bytes
// just read.
constexpr int MicroJetLine = 15, MicroJetLineLength = 14;
constexpr int MicroJetMode = 25, MicroJetModeLength = 110;
constexpr double StepsPerCm = 393.7007874015748;

struct MicroJetRecord {
    int type = 0, length = 0;
    // Holds the largest length a single byte can state.
    unsigned char payload[255] = {};
};

// One whole record; false at the end of the file or when the record is cut short.
bool ReadRecord(FILE* in, MicroJetRecord& r)
{
    const int type = std::getc(in);
    const int length = std::getc(in);
    if (type == EOF || length == EOF)
        return false;
    r.type = type;
    r.length = length;
    return std::fread(r.payload, 1, static_cast<size_t>(length), in) == static_cast<size_t>(length);
}

int32_t Int32At(const unsigned char* p)
{
    // Assembled low byte first, whatever the byte order of the machine.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int16_t Int16At(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

void read_microjet_file(ImportContext& ctx, FILE* in)
{
    if (!ctx.store || !in)
        return;
    MicroJetRecord r;
    int mode = 2;
    while (!IsImportCancelled(ctx) && ReadRecord(in, r)) {
        if (r.type == MicroJetMode && r.length == MicroJetModeLength) {
            mode = r.payload[95];
        } else if (r.type == MicroJetLine && r.length == MicroJetLineLength) {
            // In mode 3 the axes scale differently: a raw 1000 is 2.54 before the factor, so x
            // becomes 39.6875 and y about 28.63; otherwise both give about 30.
            const double fx = mode == 3 ? 15.625 : 11.811, fy = mode == 3 ? 11.271 : 11.811;
            // x takes four bytes and y two, so the second point starts at offset 8.
            const double x1 = Int32At(r.payload + 2) / StepsPerCm * fx,
                         y1 = Int16At(r.payload + 6) / StepsPerCm * fy;
            const double x2 = Int32At(r.payload + 8) / StepsPerCm * fx,
                         y2 = Int16At(r.payload + 12) / StepsPerCm * fy;
            AddPrimitive(ctx, PrimLine, x1, y1, x2, y2, 0, 0, 0, 0, 0, 0, nullptr, -1, 0, -1, 0);
        }
    }
}
