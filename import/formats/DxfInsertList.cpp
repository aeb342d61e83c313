// The insert list reader: group code and value lines of the whole file, records of the
// INSERT entities only.
#include "import/formats/DxfInsertList.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "import/formats/ReaderNumbers.h"
#include "import/pipeline/ImportProgress.h"

namespace {

// Turns a stream of code and value lines into records, one per INSERT. A registration call made
// beforehand stores the two destination pointers in a single static slot, which the reader copies
// on entry. It then reads line pairs, opens a record at each group 0 naming an INSERT, and fills
// that record until the next group 0. The records grow in a local vector that is moved to the
// registered block only at the end.
constexpr int PlainLineSize = 256;
constexpr double InsertPi = 3.141592653589793;

struct Registration {
    DxfInsertBlock* block = nullptr;
    int* count = nullptr;
};

Registration& Registered()
{
    static Registration r;
    return r;
}

// One line: up to size - 2 characters before its line end (LF, CR or CR LF), which becomes
// a blank; cut at the first "//". False at the end of the file before any character.
bool ReadPlainLine(std::string& line, int size, FILE* in)
{
    line.clear();
    int c = std::getc(in);
    if (c == EOF)
        return false;
    // A last line without a line end still counts, but gets no closing blank. An empty line
    // becomes a single blank.
    for (; c != EOF; c = std::getc(in)) {
        if (c == '\r') {
            const int next = std::getc(in);
            if (next != '\n' && next != EOF)
                std::ungetc(next, in);
            line.push_back(' ');
            break;
        }
        if (c == '\n') {
            line.push_back(' ');
            break;
        }
        line.push_back(static_cast<char>(c));
        if (static_cast<int>(line.size()) >= size - 2)
            break;
    }
    const auto cut = line.find("//");
    if (cut != std::string::npos)
        line.resize(cut);
    return true;
}

// A number of the list; false for one no insert can mean (the list is then refused).
bool InsertReal(const std::string& value, double& v)
{
    return !platform::ScanDecimal(value, v, ImportNumberLimit).refused;
}

int PieceNumber(const std::string& value)
{
    // strtok_r writes terminators into its input, so it works on a copy.
    std::string text = value;
    const char* separators = " ,-\t\n";
    char* save = nullptr;
    const char* token = strtok_r(text.data(), separators, &save);
    // "NESTER 12" and "NESTER-12" both give 12, since the hyphen is a separator; a bare "12" works
    // too. Without a number token the result is 0.
    if (token && !std::strcmp(token, "NESTER"))
        token = strtok_r(nullptr, separators, &save);
    double v = 0;
    if (token)
        platform::ScanDecimal(token, v, ImportWholeLimit);
    return static_cast<int>(v);
}

}  // namespace

extern "C" DxfInsertBlock* dxf_iet_set_parameters(DxfInsertBlock* block, int* count)
{
    Registered() = {block, count};
    return block;
}

void read_dxf_insert_list(ImportContext& ctx, double, FILE* in, FILE*)
{
    const Registration r = Registered();
    if (!r.block || !r.count || !in)
        return;
    *r.count = 0;
    DxfInsertBlock block;
    bool inside = false;
    std::string code, value, refused;
    long line = 0;
    try {
        while (!IsImportCancelled(ctx) && ReadPlainLine(code, PlainLineSize, in)) {
            if (!ReadPlainLine(value, PlainLineSize, in))
                value.clear();
            line += 2;
            double number = 0;
            if (platform::ScanDecimal(code, number, ImportWholeLimit).refused) {
                refused = refused_number_message(platform::Trim(code), "line " + std::to_string(line - 1));
                break;
            }
            const int group = static_cast<int>(number);
            if (group == 0) {
                // Only the first six characters count, because the value normally ends in the
                // blank added for its line end.
                inside = value.compare(0, 6, "INSERT") == 0;
                if (inside) {
                    // A refused allocation takes the same path as a real memory failure.
                    if (!ImportAllocationAllowed())
                        throw std::bad_alloc();
                    block.emplace_back();
                    block.back().index = static_cast<int>(block.size()) - 1;
                }
                continue;
            }
            if (!inside)
                continue;
            DxfInsertRecord& rec = block.back();
            rec.reserved = 0;
            if (group == 2) {
                rec.pieceNumber = PieceNumber(value);
                continue;
            }
            // Other groups are dropped before their values are parsed, so text in them cannot
            // refuse the list.
            if (group != 10 && group != 20 && group != 42 && group != 50)
                continue;
            if (!InsertReal(value, number)) {
                refused = refused_number_message(platform::Trim(value), "line " + std::to_string(line));
                break;
            }
            // The list's reals are single precision.
            const double real = static_cast<float>(number);
            switch (group) {
            case 10: rec.x = real; break;
            case 20: rec.y = real; break;
            // The comparison follows the rounding to float, so -0.99999999 also counts as -1.
            case 42: rec.mirrored = real == -1.0 ? 1 : 0; break;
            case 50: rec.rotation = real * InsertPi / 180; break;
            default: break;
            }
        }
    } catch (const std::bad_alloc&) {
        // The empty block still goes through the hand-over below, giving a count of 0.
        block.clear();
    }
    // A refusal returns before the hand-over; the count is already 0.
    if (!refused.empty()) {
        block.clear();
        FailImport(ctx, refused);
    }
    block.shrink_to_fit();
    *r.count = static_cast<int>(block.size());
    *r.block = std::move(block);
}
