// Substitute (SUBSTITUTE): a whole style of the marker replaced by another style file. The
// new file is read as an added style; each size of the old style is mapped to a size of
// the new one (or deleted), each piece to a piece of the new style (or deleted), with an
// extra angle and a mirror per piece; at OK placements, quantities and bundles move over.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/Styles.h"
#include "platform/ui.h"

namespace laymor {

enum SubstituteControl : int {
    IdcSubAngle = 4149,
    IdcSubMirror = 4150,
    IdcSubSeamCut = 4437,
    IdcSubSeamSew = 4438,
    IdcSubSeamInternal = 4439,
    IdcSubSeamExternal = 4440,
    IdcSubSeamBoth = 4441,
    IdcSubPieces = 4457,
    IdcSubStyles = 4478,
    IdcSubPath = 4479,
    IdcSubBrowse = 4480,
    IdcSubSizes = 4481,
    IdcSubNewSizes = 4482,
    IdcSubNewPieces = 4483,
    IdcSubDeleteUnused = 4491,
};

// Removes every record beyond the piece count (the last first) and sets the piece and
// style counts back.
void DropAddedStyle(int pieceCount, int styleCount);

class CSubstituteDlg : public platform::Dialog {
public:
    explicit CSubstituteDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    struct PieceRow {
        PieceRecord* first = nullptr;
        int map = 0;  // 0 no substitute, 1 delete, r + 2 the new piece list's row r + 2
        double angle = 0.0;
        int mirror = 0;
        int count = 0;
    };
    int m_styleCount = 0, m_pieceCount = 0, m_current = 0;
    std::array<int, kMaxSizesPerStyle> m_sizeMap{};
    std::vector<int> m_sizeCounts;
    std::vector<PieceRow> m_rows;
    std::vector<PieceRecord*> m_newPieces;
    std::vector<int> m_styleRows;  // the style of each line of the style list

private:
    bool NewStyleRead() const;
    void FillLists();
    void WriteSizeLine(int row);
    void WritePieceLine(int row);
    void ReadNewStyle(const std::string& path);
    int SeamMode() const;
};

}  // namespace laymor
