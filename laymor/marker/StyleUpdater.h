// Keeping a marker's pieces up to date with their style files: pieces found by text (style
// file, name, code, description; no regard to case, blanks and underscores alike), removed
// in all their sizes, stored buffers applied, unused styles dropped.
#pragma once

#include <functional>
#include <string>

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

class CFinderLaymor;

class MarkerStyleUpdater {
public:
    MarkerStyleUpdater(CFinderLaymor* finder, int readMode) : finder_(finder), readMode_(readMode) {}

    // The text with every blank replaced by "_".
    static std::string NormalizeName(const char* text);
    bool PieceMatches(const PieceRecord* piece, const char* name, const char* code, const char* description,
                      const char* stylePath) const;
    static bool SamePiece(const PieceRecord* a, const PieceRecord* b);
    // The index when exactly one piece matches, else -1 - (number of matches).
    int FindMatchingPiece(const char* stylePath, const char* name, const char* code, const char* description,
                          bool findAll, int start) const;
    int DeletePieceAllSizes(int pieceIndex);
    bool RemoveMatchingPieces(const char* stylePath, const char* name, const char* code,
                              const char* description);
    bool ApplyStoredBuffers(int firstPiece);
    bool ConfirmDeleteStylePiece(const char* styleText, const char* pieceText);
    int RemoveStyleIfUnused(int styleIndex);
    // Reads the style file (asking where it went through `locate` while it cannot be read)
    // into a new style entry; with expectedPath, only that file.
    bool LoadStyleFile(const char* path, const char* expectedPath);
    // One pattern piece (all its sizes) from the style file, by the criteria.
    bool AddPiecesFromStyle(const char* path, const char* name, const char* code, const char* description,
                            bool askIfExists);
    // The one piece the old criteria find, exchanged on the marker for its counterpart in
    // the style file.
    bool ReplacePieceFromStyle(const char* oldPath, const char* oldName, const char* oldCode,
                               const char* oldDescription, const char* path, const char* name,
                               const char* code, const char* description);

    // Re-reads every style whose file matches (with onlyNewer, changed a minute or more
    // after it was read) and puts each new piece in the place of its old version; the
    // number of pieces replaced.
    int UpdateFromStyleFiles(const char* stylePath, const char* name, const char* code,
                             const char* description, bool onlyNewer, bool keepMarkerQuantities);

    // Asks the user where a file went (the finder's locate dialog); true with the new path.
    std::function<bool(std::string& path)> locate;

    CFinderLaymor* Finder() const { return finder_; }
    int ReadMode() const { return readMode_; }

private:
    CFinderLaymor* finder_;
    int readMode_;
};

}  // namespace laymor
