// The insert list reader: group code and value lines of the whole file, records of the
// INSERT entities only.
#include "import/formats/DxfInsertList.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "import/pipeline/ImportProgress.h"

namespace {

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

double SingleReal(const std::string& value)
{
    float f = 0;
    std::sscanf(value.c_str(), "%f", &f);
    return f;
}

int PieceNumber(const std::string& value)
{
    std::string text = value;
    const char* separators = " ,-\t\n";
    char* save = nullptr;
    const char* token = strtok_r(text.data(), separators, &save);
    if (token && !std::strcmp(token, "NESTER"))
        token = strtok_r(nullptr, separators, &save);
    return token ? std::atoi(token) : 0;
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
    std::string code, value;
    try {
        while (!IsImportCancelled(ctx) && ReadPlainLine(code, PlainLineSize, in)) {
            if (!ReadPlainLine(value, PlainLineSize, in))
                value.clear();
            const int group = std::atoi(code.c_str());
            if (group == 0) {
                inside = value.compare(0, 6, "INSERT") == 0;
                if (inside) {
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
            switch (group) {
            case 2: rec.pieceNumber = PieceNumber(value); break;
            case 10: rec.x = SingleReal(value); break;
            case 20: rec.y = SingleReal(value); break;
            case 42: rec.mirrored = SingleReal(value) == -1.0 ? 1 : 0; break;
            case 50: rec.rotation = SingleReal(value) * InsertPi / 180; break;
            default: break;
            }
        }
    } catch (const std::bad_alloc&) {
        block.clear();
    }
    block.shrink_to_fit();
    *r.count = static_cast<int>(block.size());
    *r.block = std::move(block);
}
