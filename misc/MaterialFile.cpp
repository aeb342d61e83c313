// The material file (.fpf): reading lines and blocks, writing blocks, checking
// that a file may be read or overwritten.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "misc/CLocaleText.h"
#include "misc/Material.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

using materialfile::IsKeyword;
using materialfile::Number;

// A text written into one line of the file must not break it.
std::string OneLine(const std::string& text)
{
    // Each break turns into one blank, so the text keeps its length: "Red\r\nSilk" comes out as
    // "Red  Silk" with two blanks.
    std::string out = text;
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

// The eight lines of a block as written, without their line ends.
std::array<std::string, 8> BlockLines(const CMaterialBlock& block)
{
    // The reader wants "Block" and "Material" first and "EndBlock" last; the lines between may
    // come in any order. The blank behind the weight and the cost separates the number from the
    // free text, which is how the reader finds the text again as value2.
    return {"Block",
            "Material " + OneLine(block.m_name),
            "File " + OneLine(block.m_pictureFile),
            CFormat("Size %f %f ", block.m_sizeX, block.m_sizeY),
            CFormat("Offset %f %f ", block.m_offsetX, block.m_offsetY),
            CFormat("Weight %f ", block.m_weight) + OneLine(block.m_weightText),
            CFormat("Cost %f ", block.m_cost) + OneLine(block.m_costText),
            "EndBlock"};
}

// Reads the rest of a block whose "Block" line the caller has already consumed. The entry of that
// name is reused or a new one added, so of two blocks with the same name the later one wins. On
// failure the entry stays in the array with whatever was read until then. An index, when given,
// must hold the folded name of each named entry, or a duplicate is added.
bool ReadBlockInto(CMaterialArray& materials, FILE* file, char* line, char*& keyword, char*& value1,
                   char*& value2, int size, bool strict, std::unordered_map<std::string, int>* index)
{
    if (!ReadMaterialLine(file, line, size, keyword, value1, value2))
        return false;
    if (!IsKeyword(keyword, "Material"))
        return false;

    // A name is read as it is written, a carriage return inside it a blank.
    const std::string name = platform::Trim(OneLine(value1));
    int at = -1;
    // A block without a name describes the default entry at position 0, which is created if the
    // array is still empty.
    if (name.empty()) {
        if (materials.GetSize() == 0)
            materials.SetSize(1);
        at = 0;
    } else {
        const std::string key = FoldMaterialName(name);
        if (index) {
            auto it = index->find(key);
            at = it == index->end() ? -1 : it->second;
        } else {
            at = materials.find_material(name.c_str());
        }
        if (at < 0) {
            CMaterialBlock fresh;
            fresh.m_name = name;
            at = materials.Add(fresh);
            if (index)
                index->emplace(key, at);
        }
    }

    // Bound only after a possible Add, so that growth of the array cannot invalidate the
    // reference.
    CMaterialBlock& block = materials[at];
    // A reused entry is emptied first: a keyword missing from this block must leave zero or an
    // empty text, not the values of an earlier block.
    block.ReleasePicture();
    block.m_pictureFile.clear();
    block.m_sizeX = block.m_sizeY = block.m_offsetX = block.m_offsetY = 0;
    block.m_weight = block.m_cost = 0;
    block.m_weightText.clear();
    block.m_costText.clear();

    // Runs until "EndBlock". A repeated keyword overwrites the earlier value; an unknown keyword
    // or an empty line fails the block.
    for (;;) {
        if (!ReadMaterialLine(file, line, size, keyword, value1, value2))
            return false;
        if (IsKeyword(keyword, "File")) {
            // value1 reaches to the end of the line, so a path with blanks survives: "File my
            // silk.bmp" gives "my silk.bmp".
            block.m_pictureFile = value1;
        } else if (IsKeyword(keyword, "Size")) {
            block.m_sizeX = Number(value1);
            block.m_sizeY = Number(value2);
        } else if (IsKeyword(keyword, "Offset")) {
            block.m_offsetX = Number(value1);
            block.m_offsetY = Number(value2);
        } else if (IsKeyword(keyword, "Weight")) {
            block.m_weight = Number(value1);
            block.m_weightText = platform::Trim(value2);
        } else if (IsKeyword(keyword, "Cost")) {
            block.m_cost = Number(value1);
            block.m_costText = platform::Trim(value2);
        } else if (IsKeyword(keyword, "EndBlock")) {
            break;
        } else {
            return false;
        }
    }

    // A picture that cannot be opened fails the block only in strict mode. Otherwise the file name
    // is dropped while the material, its size and its offset stay.
    if (!block.m_pictureFile.empty()) {
        int errors = 0;
        const int handle = OpenMaterialPicture(block.m_pictureFile, &errors);
        if (handle == kNoMaterialPicture) {
            if (strict)
                return false;
            block.m_pictureFile.clear();
        } else {
            block.SetPicture(handle);
        }
    }
    return true;
}

}  // namespace

// Builds the key under which names are compared; the name itself keeps its spelling. It works byte
// by byte on Windows-1252 text, where most capitals lie 32 below their small letters: 0xC9 (É)
// becomes 0xE9 (é).
std::string FoldMaterialName(const std::string& name)
{
    std::string out = name;
    for (char& ch : out) {
        // Unsigned, because a plain char may be signed, and 0xC0 and above would then compare as
        // negative numbers.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // À..Þ except ×
            c = static_cast<unsigned char>(c + 32);
        else if (c == 0x8A || c == 0x8C || c == 0x8E)  // Š Œ Ž
            c = static_cast<unsigned char>(c + 16);
        else if (c == 0x9F)  // Ÿ
            c = 0xFF;
        ch = static_cast<char>(c);
    }
    return out;
}

std::string MaterialFilePath(const char* fileName)
{
    return platform::MapPath(materialfile::WithFpf(fileName ? fileName : ""));
}

std::string materialfile::LimitPath(std::string name)
{
    if (name.size() > kPathMax)
        name.resize(kPathMax);
    return name;
}

// "silk" becomes "silk.fpf" while "silk.txt" stays as it is. An empty name stays empty, so callers
// can still tell that no file was given.
std::string materialfile::WithFpf(std::string name)
{
    if (!name.empty() && platform::SplitPath(name).ext.empty())
        name += ".fpf";
    return name;
}

// Compares whole words, ignoring case for A to Z only, whatever the locale.
bool materialfile::IsKeyword(const char* text, const char* keyword)
{
    for (; *text && *keyword; ++text, ++keyword) {
        const unsigned char a = static_cast<unsigned char>(*text);
        const unsigned char b = static_cast<unsigned char>(*keyword);
        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b))
            return false;
    }
    // The loop stops at the end of the shorter word, so both must end here. "End" against
    // "EndBlock" stops at '\0' against 'B' and is no match.
    return *text == *keyword;
}

// An infinite or undefined result counts as 0, so no such value gets into sizes or offsets.
double materialfile::Number(const char* text)
{
    const double v = CStrtod(text);
    return std::isfinite(v) ? v : 0.0;
}

// Splits one line in place: "Size 30 40 " gives keyword "Size", value1 "30 40 " and value2 "40 ".
// All three point into line, so the next read overwrites them and a value needed longer must be
// copied.
int ReadMaterialLine(FILE* file, char* line, int size, char*& keyword, char*& value1, char*& value2)
{
    if (!line || size < 1)
        return 0;
    line[0] = '\0';
    // Set before anything can fail, so the callers' pointers refer to a terminated text even when
    // 0 is returned from here on.
    keyword = value1 = value2 = line;
    if (!file || size < 2)
        return 0;

    int n = 0;
    bool ended = false;
    // The line end must be met inside this loop, so a line holds at most size - 2 characters. With
    // size 10, eight characters fit and the ninth pass finds the '\n'; a ninth character fills the
    // buffer and the line is refused.
    while (n < size - 1) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == '\n') {
            ended = true;
            break;
        }
        // A carriage return without a line feed behind it is ordinary text: the character read
        // ahead goes back and the return is stored.
        if (c == '\r') {  // a line written on Windows ends with CR LF
            const int next = std::getc(file);
            if (next == '\n') {
                ended = true;
                break;
            }
            if (next != EOF)
                std::ungetc(next, file);
        }
        line[n++] = static_cast<char>(c);
    }
    line[n] = '\0';
    // A line that does not fit, or a last line without its line end, is not read.
    if (!ended)
        return 0;

    char* p = line;
    while (*p == ' ')
        ++p;
    keyword = p;
    char* keyEnd = p;
    while (*keyEnd && *keyEnd != ' ')
        ++keyEnd;
    char* v = keyEnd;
    while (*v == ' ')
        ++v;
    value1 = v;
    char* w = v;
    while (*w && *w != ' ')
        ++w;
    while (*w == ' ')
        ++w;
    // The keyword is cut off only after this, since a '\0' placed earlier would stop the search
    // for the values at once.
    value2 = w;
    *keyEnd = '\0';
    return 1;
}

int ReadMaterialBlock(CMaterialArray& materials, FILE* file, char* line, char*& keyword, char*& value1,
                      char*& value2, int size, int strict)
{
    // Without an index each name is looked up through find_material, which suits single blocks.
    return ReadBlockInto(materials, file, line, keyword, value1, value2, size, strict != 0, nullptr) ? 1 : 0;
}

bool MaterialBlockFits(const CMaterialBlock& block)
{
    // The finished lines are measured, numbers included: %f writes 1e300 with 301 digits before
    // the point, so a huge number can make a block unfit as well as a long text.
    const auto lines = BlockLines(block);
    return std::all_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.size() <= std::size_t(kMaterialLineMax); });
}

bool WriteMaterialBlock(const CMaterialBlock& block, FILE* file)
{
    if (!file || !MaterialBlockFits(block))
        return false;
    // The block is checked first and then written in one piece, so a block that does not fit
    // leaves nothing in the file.
    std::string text;
    for (const std::string& line : BlockLines(block))
        text += line + "\n";
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && !std::ferror(file);
}

// Returns 1 when the file can be used. The extension is not added here; callers complete the name
// beforehand.
int CheckMaterialFile(const char* fileName, int forWriting)
{
    if (!fileName || !*fileName)
        return 0;
    // LoadMaterial passes a path that is already mapped, so MapPath must leave its own result
    // unchanged.
    const std::string path = platform::MapPath(fileName);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!forWriting)
        return exists && S_ISREG(st.st_mode) && st.st_size > 0;

    if (exists) {
        if (!S_ISREG(st.st_mode))
            return 0;
        // Read-only in its own right, whatever this process may do.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
            return 0;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return 0;
        char line[kMaterialLineSize];
        char *keyword, *value1, *value2;
        // An existing file is only overwritten when it looks like a material file.
        const bool looks =
            ReadMaterialLine(f, line, sizeof line, keyword, value1, value2) && IsKeyword(keyword, "Block") &&
            ReadMaterialLine(f, line, sizeof line, keyword, value1, value2) && IsKeyword(keyword, "Material");
        std::fclose(f);
        return looks;
    }
    // For a new file the only proof is to create it and remove it again. O_EXCL makes this fail if
    // a file has appeared since the stat call, so the unlink cannot hit a file made by someone
    // else.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    ::close(fd);
    ::unlink(path.c_str());
    return 1;
}

int CMaterialArray::LoadMaterial(const char* fileName, int strict)
{
    // Both checks come before Clear, so with MATERIAL_LOAD_NOFILE the array keeps its contents.
    // After any later error it holds the blocks read up to there.
    const std::string path = MaterialFilePath(fileName);
    if (!CheckMaterialFile(path.c_str(), 0))
        return MATERIAL_LOAD_NOFILE;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return MATERIAL_LOAD_NOFILE;

    Clear();
    if (GetSize() == 0)
        SetSize(1);  // reading always keeps the default entry
    // Blocks are found by name through an index: a long file stays linear.
    std::unordered_map<std::string, int> index;
    char line[kMaterialLineSize];
    char *keyword, *value1, *value2;
    int status = MATERIAL_LOAD_OK;
    for (;;) {
        // The closing "End" line is required: a file cut off between two blocks ends here as a bad
        // line.
        if (!ReadMaterialLine(file, line, sizeof line, keyword, value1, value2)) {
            status = MATERIAL_LOAD_BADLINE;
            break;
        }
        if (IsKeyword(keyword, "Block")) {
            if (!ReadBlockInto(*this, file, line, keyword, value1, value2, sizeof line, strict != 0,
                               &index)) {
                status = MATERIAL_LOAD_BADBLOCK;
                break;
            }
        } else if (IsKeyword(keyword, "End")) {
            break;
        } else {
            status = MATERIAL_LOAD_BADKEYWORD;
            break;
        }
    }
    std::fclose(file);
    return status;
}

// Writes the blocks in array order and then "End", without which LoadMaterial would report an
// error.
bool CMaterialArray::SaveMaterial(const char* fileName) const
{
    const std::string path = MaterialFilePath(fileName);
    if (path.empty())
        return false;
    platform::AtomicFile save(path);
    FILE* file = save.Stream();
    if (!file)
        return false;
    bool ok = true;
    // After the first failure the remaining blocks are skipped, and Commit is not reached.
    for (const CMaterialBlock& block : m_blocks)
        ok = ok && WriteMaterialBlock(block, file);
    ok = ok && std::fputs("End\n", file) >= 0;
    return ok && save.Commit();
}
