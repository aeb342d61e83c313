// Reads arbitrary bytes as a material file (.fpf): the load ends with a status, and a
// file that loaded is saved and loads again to the same materials.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "misc/Material.h"

namespace {

// The writer puts each text on one line: a line break inside one reads back as a blank.
std::string OnOneLine(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

bool SameTexts(const CMaterialBlock& a, const CMaterialBlock& b)
{
    return OnOneLine(a.m_name) == b.m_name && OnOneLine(a.m_pictureFile) == b.m_pictureFile &&
           OnOneLine(a.m_weightText) == b.m_weightText && OnOneLine(a.m_costText) == b.m_costText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string path = fuzz::WriteInput("input.fpf", data, size);
    if (path.empty())
        return 0;
    CMaterialArray materials;
    const int status = materials.LoadMaterial(path.c_str(), int(size & 1));
    if (status < MATERIAL_LOAD_OK || status > MATERIAL_LOAD_BADKEYWORD || materials.GetSize() < 1)
        __builtin_trap();
    if (status != MATERIAL_LOAD_OK)
        return 0;
    const std::string saved = fuzz::Home().File("saved.fpf");
    if (!materials.SaveMaterial(saved.c_str()))
        return 0;  // a material too long for the file's lines
    CMaterialArray again;
    if (again.LoadMaterial(saved.c_str(), 0) != MATERIAL_LOAD_OK || again.GetSize() != materials.GetSize())
        __builtin_trap();  // what was written must read back
    for (int i = 0; i < materials.GetSize(); ++i)
        if (!SameTexts(materials[i], again[i]))
            __builtin_trap();
    return 0;
}
