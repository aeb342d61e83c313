#include "patrona/piece/PieceColours.h"

#include <algorithm>

#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

CColourMode& ColourMode()
{
    static CColourMode mode;
    return mode;
}

void ResetColourMode() { ColourMode() = CColourMode(); }

void GetPieceDrawColor(int sizeIndex, uint32_t& colour, int& style, const Celement* piece)
{
    const CDesignContext& d = Design();
    const CColourMode& mode = ColourMode();
    const Celement* current = GetCurrentPiece();
    // The counts matter to the current piece alone: every other piece is drawn without
    // walking the sizes and the pieces.
    auto enabledSizes = [&] {
        int n = 0;
        for (int i = 0; i < std::clamp(d.SizeCount, 0, SizeTableSlots); ++i)
            n += d.SizeTable[i].IsEnabled() ? 1 : 0;
        return n;
    };
    auto piecesOnBoard = [&] {
        int n = 0;
        if (d.PieceArray)
            for (int i = 0; i < d.PieceArray->GetCount(1) && n < 2; ++i)
                if (const Celement* p = d.PieceArray->GetAt(i); p && p->IsOnBoard())
                    ++n;
        return n;
    };
    if (piece && piece == current && (mode.display || enabledSizes() == 1) && piecesOnBoard() >= 2) {
        colour = CColorTable::GetColor(CurrentPieceColourIndex);
        style = 0;
    } else if (mode.display) {
        colour = mode.colours[0];
        style = mode.styles[0];
    } else if (d.SizeCount == 1) {
        const Celement* owner = piece ? piece : current;
        if (owner) {
            colour = owner->GetColor();
            style = owner->GetPenStyle();
        } else {
            colour = d.SizeTable[d.BaseSizeIndex].colour;
            style = d.SizeTable[d.BaseSizeIndex].lineStyle;
        }
    } else {
        const CSizeRecord& size = d.SizeTable[std::clamp(sizeIndex, 0, SizeTableSlots - 1)];
        colour = size.colour;
        style = size.lineStyle;
    }
}

uint32_t PieceOutlineColour(const Celement& piece)
{
    if (ColourMode().display)
        return ColourMode().colours[0];
    uint32_t colour = 0;
    int style = 0;
    GetPieceDrawColor(Design().BaseSizeIndex, colour, style, &piece);
    return colour;
}
