// Fabric materials: a named fabric with a picture of its print, the size one
// repeat of the picture covers, the offset of the tiling, a weight and a cost;
// and the material file ("Fabric Pattern", .fpf) they are kept in.
//
// Material file, one block per material then a line "End":
//   Block / Material <name> / File <picture> / Size <x> <y> / Offset <x> <y> /
//   Weight <w> <text> / Cost <c> <text> / EndBlock
// Keywords match without regard to case; numbers are centimetres, written "%f"
// with a point whatever the user's locale.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "platform/resources.h"  // Bitmap

// Pictures of materials are held by handle; -1 is no picture. A handle is
// released exactly once.
inline constexpr int kNoMaterialPicture = -1;
// Opens a picture file (a path as stored in files: backslashes and drive letters
// are mapped). errors receives 0 when it opened, else 1.
int OpenMaterialPicture(const std::string& path, int* errors = nullptr);
// A second handle on the same picture (each is released on its own); -1 for -1.
int DuplicateMaterialPicture(int handle);
void ReleaseMaterialPicture(int handle);
// The picture of a handle, or null.
const platform::Bitmap* GetMaterialPicture(int handle);
// How many handles are open (tests check that every picture is released).
int OpenMaterialPictureCount();

class CMaterialBlock {
public:
    CMaterialBlock() = default;
    // A copy gets a handle of its own on the same picture.
    CMaterialBlock(const CMaterialBlock& other);
    CMaterialBlock& operator=(const CMaterialBlock& other);
    CMaterialBlock(CMaterialBlock&& other) noexcept;
    CMaterialBlock& operator=(CMaterialBlock&& other) noexcept;
    virtual ~CMaterialBlock();

    // Releases the picture and empties name, picture file, size and offset;
    // weight, cost and their texts stay.
    void Clear();
    // Takes a picture handle into the block (releasing the one held).
    void SetPicture(int handle);
    void ReleasePicture();

    std::string m_name;
    int m_hPicture = kNoMaterialPicture;
    double m_sizeX = 0, m_sizeY = 0;      // cm covered by one repeat of the picture
    double m_offsetX = 0, m_offsetY = 0;  // cm, where the tiling starts
    std::string m_pictureFile;            // at most 259 characters
    std::string m_weightText;
    std::string m_costText;
    double m_cost = 0;
    double m_weight = 0;
};

// LoadMaterial results.
enum : int {
    MATERIAL_LOAD_OK = 0,
    MATERIAL_LOAD_NOFILE = 1,      // missing, empty or unreadable; the array is untouched
    MATERIAL_LOAD_BADLINE = 2,     // a top-level line could not be read
    MATERIAL_LOAD_BADBLOCK = 3,    // a block could not be read
    MATERIAL_LOAD_BADKEYWORD = 4,  // a top-level line is neither Block nor End
};

class CMaterialArray {
public:
    // Holds the default (nameless) material at index 0.
    CMaterialArray();
    CMaterialArray(const CMaterialArray& other) = default;
    CMaterialArray& operator=(const CMaterialArray& other) = default;
    virtual ~CMaterialArray() = default;

    int GetSize() const { return static_cast<int>(m_blocks.size()); }
    void SetSize(int size);
    CMaterialBlock& operator[](int index) { return m_blocks.at(static_cast<size_t>(index)); }
    const CMaterialBlock& operator[](int index) const { return m_blocks.at(static_cast<size_t>(index)); }
    CMaterialBlock& ElementAt(int index) { return (*this)[index]; }
    const CMaterialBlock& GetAt(int index) const { return (*this)[index]; }
    int Add(const CMaterialBlock& block);
    void RemoveAt(int index);

    // Keeps block 0 only, cleared; an empty array stays empty.
    void Clear();
    // Reads a material file (".fpf" is added to a name without extension);
    // returns a MATERIAL_LOAD_ status. With strict, a material whose picture
    // cannot be opened fails its block.
    int LoadMaterial(const char* fileName, int strict);
    // Writes every material and "End" to the file (".fpf" added when the name has
    // none), replacing the file only once all of it was written. False, with the
    // file as it was, also when a material does not fit the file.
    bool SaveMaterial(const char* fileName) const;
    // This array as a copy of other, with the pictures opened anew from their files.
    void Copy(const CMaterialArray& other);
    // Index of the first material of that name (case ignored), -1 if none.
    int find_material(const char* name) const;

private:
    std::vector<CMaterialBlock> m_blocks;
};

// The line buffer size of the material file readers.
inline constexpr int kMaterialLineSize = 280;
// The longest line they read, without its line end. The writer writes no longer
// line, so whatever it writes reads back.
inline constexpr int kMaterialLineMax = kMaterialLineSize - 2;
// The longest material name a file holds: the name follows "Material " on its line.
inline constexpr int kMaterialNameMax = kMaterialLineMax - 9;

// Reads one line into line (size bytes) and splits it in place: keyword, first
// value (the rest of the line after the keyword) and second value (the rest after
// the first value's first word). 1 when a whole line was read; 0 at the end of the
// file, for a last line without a line end, or when the line does not fit.
int ReadMaterialLine(FILE* file, char* line, int size, char*& keyword, char*& value1, char*& value2);
// The two readers of the lines (into the array and into the material table) read
// their fields alike.
namespace materialfile {
// A keyword compared without regard to ASCII case: never the user's locale.
bool IsKeyword(const char* text, const char* keyword);
// A number field; an unreadable number reads as 0, and so does one that is not finite.
double Number(const char* text);
// The longest file name the settings and dialogs keep.
inline constexpr std::size_t kPathMax = 259;
// A file name cut to kPathMax.
std::string LimitPath(std::string name);
// The name with ".fpf" added when it has no extension.
std::string WithFpf(std::string name);
}  // namespace materialfile
// Reads one block after its "Block" line into the array; 1 when read up to
// "EndBlock".
int ReadMaterialBlock(CMaterialArray& materials, FILE* file, char* line, char*& keyword, char*& value1,
                      char*& value2, int size, int strict);
// True when every line of the block as written fits the readers' line: a name of at
// most kMaterialNameMax characters, and numbers and texts short enough for their
// lines (a number's "%f" text grows with its size: 1e120 still fits, 1e300 not).
bool MaterialBlockFits(const CMaterialBlock& block);
// Writes the eight lines of one block; true when written. A block that does not
// fit (MaterialBlockFits) is not written at all.
bool WriteMaterialBlock(const CMaterialBlock& block, FILE* file);
// forWriting 0: the file exists and is not empty. forWriting 1: an existing file
// is writable and begins with the lines Block and Material; a missing one can be
// created.
int CheckMaterialFile(const char* fileName, int forWriting);
// A material name folded for comparison without regard to case: ASCII and the
// Windows-1252 letters the names are stored in.
std::string FoldMaterialName(const std::string& name);

// The name a material file is read and written under: ".fpf" added when the name
// has no extension, the path mapped for this system.
std::string MaterialFilePath(const char* fileName);
