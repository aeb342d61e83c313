// The two piece sections of a design stream.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "import/designtags/DesignTags.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"

namespace {

bool InScope(int index, int scope)
{
    const Celement* piece = Design().PieceArray->GetAt(index);
    if (!piece)
        return false;
    switch (scope) {
    case 1: return index == FindPieceGroupHead(GetCurrentPieceIndex());
    case 3: return piece->IsOnBoard() != 0;
    case 4: return piece->IsSelected() != 0;
    default: return true;
    }
}

// Names the piece whose records are written while it lives, for a write that fails on one
// of its values.
struct WritingPiece {
    explicit WritingPiece(const Celement* piece) { DesignStreamState().PieceBeingWritten = piece; }
    ~WritingPiece() { DesignStreamState().PieceBeingWritten = nullptr; }
    WritingPiece(const WritingPiece&) = delete;
    WritingPiece& operator=(const WritingPiece&) = delete;
};

}  // namespace

void WritePieces(FILE* file, int scope)
{
    const CDesignContext& d = Design();
    CDesignSectionMark section(DesignTagFirstSection, file);
    const int count = d.PieceArray->GetCount(1);
    const int sets = d.SecondSizeSetEnabled ? std::max(1, d.SecondSetSizeCount) : 1;
    CPieceRecordScratch scratch;
    for (int set = 0; set < sets; ++set) {
        int written = 0;
        for (int i = 0; i < count; ++i) {
            Celement* piece = d.PieceArray->GetAt(i);
            if (!InScope(i, scope) || piece->GetQuantity() == 0)
                continue;
            const int quantity = piece->GetQuantity();
            piece->SetQuantity(std::abs(quantity) == 1 ? quantity : std::abs(quantity));
            const WritingPiece writing(piece);
            WritePieceRecords(*piece, written++, file, set, 0, d.SecondSizeSetEnabled ? set : -1,
                              d.SecondSetBaseIndex, &scratch);
            piece->SetQuantity(quantity);
        }
    }
    section.End(false);
}

void WritePieceSection8(FILE* file, int scope)
{
    const CDesignContext& d = Design();
    CDesignSectionMark section(DesignTagSecondSection, file);
    const int count = d.PieceArray->GetCount(1);
    for (int i = 0; i < count; ++i)
        if (InScope(i, scope)) {
            const WritingPiece writing(d.PieceArray->GetAt(i));
            WritePieceRecords(*d.PieceArray->GetAt(i), i, file, 0, 1, -1, d.SecondSetBaseIndex);
        }
    WriteDesignByte(DesignTagEnd, file);
    section.End(true);
}
