/*
 * Works out the rotated rectangle that a piece's label text fills and tests the base-size segment
 * of a base line against its four sides. Moving the label with a base line runs that test first
 * and shifts the stored centre only on a crossing. The test reads the line where it stands at the
 * moment of the call, so the result depends on whether the line has been moved yet. Nothing is
 * cached: each call builds the box anew from the placement and the label lines.
 */
#include "patrona/edittools/PieceLabelBox.h"

#include <algorithm>
#include <cmath>

#include "misc/Point.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "platform/HookSlots.h"

CPieceLabelHooks& PieceLabelHooks()
{
    static CPieceLabelHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CPieceLabelHooks, PieceLabelHooks, LabelLines);
void ResetPieceLabelHooks() { PieceLabelHooks() = CPieceLabelHooks(); }

CPieceLabelBox GetPieceLabelBox(const Celement& piece)
{
    double label[4];
    PieceLabelPlacement(piece, label);
    const CPieceLabelHooks& hooks = PieceLabelHooks();
    const std::vector<std::string> lines =
        hooks.LabelLines ? hooks.LabelLines(piece) : std::vector<std::string>{piece.GetName()};
    // Length is counted in bytes. An empty list leaves 0, which still gives a box of 0.9 x height
    // by 0.1 x height in half extents.
    size_t longest = 0;
    for (const std::string& line : lines)
        longest = std::max(longest, line.size());
    const double height = label[0];
    CPieceLabelBox box;
    box.centreX = label[1];
    box.centreY = label[2];
    box.angle = label[3];
    // With height 10, two lines and a longest line of 7 bytes, halfAlong is 0.6 * 10 * 10 / 2 = 30
    // and halfAcross is 2.2 * 10 / 2 = 11.
    box.halfAlong = 0.6 * height * (double(longest) + 3.0) / 2.0;
    box.halfAcross = (double(lines.size()) + 0.2) * height / 2.0;
    return box;
}

int BaseLineCrossesLabel(const Celement& piece, const Cspecial_list& baseLine)
{
    const auto* line = dynamic_cast<const CspBaseLine*>(&baseLine);
    if (!line)
        return 0;
    const int base = Design().BaseSizeIndex;
    const Cpoint_type a = line->EndAt(1, base), b = line->EndAt(2, base);
    const CPieceLabelBox box = GetPieceLabelBox(piece);
    const double ux = std::cos(box.angle), uy = std::sin(box.angle);
    const double ax = box.halfAlong * ux, ay = box.halfAlong * uy;
    const double cx = -box.halfAcross * uy, cy = box.halfAcross * ux;
    // The corners run round the box, so entry i and entry (i + 1) % 4 always share a side; another
    // order would test diagonals.
    const double corners[4][2] = {{box.centreX - ax - cx, box.centreY - ay - cy},
                                  {box.centreX + ax - cx, box.centreY + ay - cy},
                                  {box.centreX + ax + cx, box.centreY + ay + cy},
                                  {box.centreX - ax + cx, box.centreY - ay + cy}};
    for (int i = 0; i < 4; ++i) {
        const double* p = corners[i];
        const double* q = corners[(i + 1) % 4];
        double x = 0.0, y = 0.0;
        if (tfIintsectLines(p[0], p[1], q[0], q[1], a.x, a.y, b.x, b.y, &x, &y, 0.001) == 3)
            return 1;
    }
    return 0;
}

void MoveLabelWithBaseLine(Celement* piece, Cspecial_list* element, double dx, double dy)
{
    if (!piece || !element || !dynamic_cast<CspBaseLine*>(element) || !BaseLineCrossesLabel(*piece, *element))
        return;
    double label[4];
    // All four values are copied and written back together, so slots 0 and 3 keep what they held.
    std::copy(piece->GetExtraValues(), piece->GetExtraValues() + 4, label);
    label[1] += dx;
    label[2] += dy;
    piece->SetExtraValues(label);
}

int FirstBaseLineCrossesLabel(const Celement& piece)
{
    // Only the first base line in list order decides; later ones are not looked at.
    for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (dynamic_cast<const CspBaseLine*>(s))
            return BaseLineCrossesLabel(piece, *s);
    return 0;
}
