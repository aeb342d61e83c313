#pragma once
// Template libraries (.tpl): ready-made pieces kept for other designs, written in the
// design format. A library is a short header (mode markers, tag 1 with its name, tag 2
// with the design's value, tag 3 with an empty size name, tag 5 with 0), one piece
// record per entry, and the end tag 0. Entries are written for one size of a piece, in
// cm, and read with the key and widths the library carries; every access keeps the
// design's own key and widths as they were.
//
// The window side (the library dialog, the piece-scope and name questions) lives in
// dialogs/TemplateLibraryDlg.h; this is the file side.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class Celement;
class CTemplateRegistry;

// The key and widths the last library read ended with; an appended entry is written
// with them, so that it reads back with the rest of its library.
struct CTemplateState {
    uint32_t TemplateKey = 0;
    int TemplateRealsAreDoubles = 0;
    int TemplateIntsAreLong = 0;
};
CTemplateState& TemplateState();
// The current library (command 147 sets it).
std::string& TemplateLibraryPath();
void ResetTemplateLibraryState();

// The piece scopes of a save (the piece-scope dialog's choices).
constexpr int TemplateScopeAll = 1512;
constexpr int TemplateScopeCurrent = 1513;
constexpr int TemplateScopeBoard = 1514;
constexpr int TemplateScopeSelected = 1517;

// Walks the library from the file's position to its end. count receives the entries
// (piece records of tag 4 whose size index is 0, up to maxEntries when that is above 0);
// unless countOnly, each entry's offset (the byte after its tag) and its name, code and
// annotation go into the arrays given, at the entry's index, where the array has room
// (nothing is written past an array's size). Every piece read is handed to the registry
// when one is given. 1 when every record was understood and every piece read; an
// unknown tag fails the read and the walk goes on with the next byte.
int ReadTemplateFile(FILE* file, int* count, std::vector<int>* offsets, std::vector<std::string>* names,
                     std::vector<std::string>* codes, std::vector<std::string>* annotations,
                     std::string* libraryName, int maxEntries, int countOnly, CTemplateRegistry* registry);
// With maxEntries below 1 the entries are counted first (0 when that fails), the
// offsets sized to the count plus one and each array given to the count; then the
// library is read again from the same position to fill them.
int ReadTemplateIndex(FILE* file, int* count, std::vector<int>* offsets, std::vector<std::string>* names,
                      std::vector<std::string>* codes, std::vector<std::string>* annotations,
                      std::string* libraryName, int maxEntries);

// Reads the entry whose record starts at offset (the byte after its tag) with the key
// and widths of the template state, which take the ones the read ended with when it
// succeeds; the design's stay as they were. The piece (the caller's), or null.
std::unique_ptr<Celement> ReadTemplateEntry(FILE* file, long offset);

// One entry: the piece at a size (-1: the base size, with the plain name; otherwise the
// name takes "_" and the size's name).
void WriteTemplateEntry(FILE* file, Celement* piece, int entryNumber, int sizeIndex);
// The entries of one piece scope, numbered from 0: one per piece, or with perSize one per
// shown size. The number of entries written.
int WriteTemplateAllPieces(FILE* file, int perSize);
int WriteTemplateCurrentPiece(FILE* file, int perSize);
int WriteTemplateBoardPieces(FILE* file, int perSize);
int WriteTemplateMarkedPieces(FILE* file, int perSize);

// The file work of a save into a library: a new library (header with the name) or the
// entries appended in front of an existing library's final tag 0. The file is written
// beside its target and renamed over it when complete, so a failure leaves the old
// library as it was. 1 when saved; 0 when the library cannot be written, or (appending)
// is no library that ends with its tag 0.
int WriteTemplateLibrary(const std::string& path, int append, int scope, int perSize,
                         const std::string& name);

// Removes entry `index` (offsets as ReadTemplateIndex gave them, count entries) from the
// library at path: everything before the entry's tag and from the next entry's tag on
// (the final tag 0 for the last entry) is written to a new file beside the library, which
// then replaces it. 1 when the library was replaced; 0 when nothing changed (a bad index
// or offset, an unreadable library, or the new file could not be written), the library
// then as it was.
int DeleteTemplateEntry(const std::string& path, const std::vector<int>& offsets, int count, int index);

// The linear unit is cm while a library is read or written; the one before comes back.
class CCentimetreScope {
public:
    CCentimetreScope();
    ~CCentimetreScope();
    CCentimetreScope(const CCentimetreScope&) = delete;
    CCentimetreScope& operator=(const CCentimetreScope&) = delete;

private:
    int unit;
};

// The notches of the piece's contour and of its internal contours take their first
// size's values at every size; the objects on its points first get the design's sizes.
void UngradeTemplateNotches(Celement* piece);
// A library entry made ready for the design: no grading at any size of the current size
// sets, ungraded notches placed again, internal contours and darts rebuilt.
void PrepareTemplatePiece(Celement& piece);
