// A rule library: dimensions (the rules that tie a style's geometry to measurements) and the
// construction lines that carry them, kept as a rule library file (.rul): the object stream's
// header, then the dimension array after its tag 180, the line array after its tag 240 and
// the end tag 999. One writer and one reader of the same records, so that what is saved reads
// back into the same arrays.
#pragma once

#include <memory>
#include <string>

#include "datrix/DimensionArray.h"
#include "datrix/LineArray.h"

class CAllData;

namespace tailora {

// The tags of the file's records.
inline constexpr int kRuleDimensionsTag = 180;
inline constexpr int kRuleLinesTag = 240;
inline constexpr int kRuleEndTag = 999;

// What a rule library holds once read: owned arrays.
struct RuleLibraryContents {
    std::unique_ptr<CDimensionArray> dimensions;
    std::unique_ptr<CLineArray> lines;
};

// The file's bytes for the arrays.
std::string RuleLibraryBytes(CDimensionArray& dimensions, CLineArray& lines);
// The arrays written to path atomically (an old file stays whole when the write fails);
// false with the reason.
bool WriteRuleLibrary(const std::string& path, CDimensionArray& dimensions, CLineArray& lines,
                      std::string& error);
// The file read whole into contents (its arrays made by the document's factories when one is
// given); false with the reason, contents then untouched: a file of another kind (the pattern
// program's grade rules share the extension), one cut short, or one with a record this
// program does not write.
bool ReadRuleLibrary(const std::string& path, CAllData* factories, RuleLibraryContents& contents,
                     std::string& error);
bool ReadRuleLibraryBytes(const std::string& bytes, CAllData* factories, RuleLibraryContents& contents,
                          std::string& error);

// The lines of the document's pieces that a coincidence dimension of the document holds,
// each given its piece's id as its owner (its aux value), copied into lines.
void CollectRuleLines(CAllData& doc, CLineArray& lines);

// The library's dimensions added to the document by their geometries' names; how many
// found both geometries.
int AddRuleDimensions(CAllData& doc, CDimensionArray& dimensions, const std::vector<int>& which);
// The library's lines added to the pieces that hold the geometry their coincidence
// dimension names, each through that geometry, with the coincidence dimensions; how many
// lines were added.
int AddRuleLines(CAllData& doc, CDimensionArray& dimensions, CLineArray& lines);

}  // namespace tailora
