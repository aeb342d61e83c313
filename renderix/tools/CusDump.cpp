// cus-dump FILE: what a made-to-measure style holds, one line each: its pieces, its own
// construction lines, its dimensions (kind, geometries, expression, value and
// the length measured from its geometry), variables and
// stitches. A style that does not read gives the reader's error and status 2.
#include <cstdio>
#include <string>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"
#include "datrix/Stitch.h"
#include "datrix/Variable.h"

namespace {

// An empty string is answered with a literal, so the result does not depend on what the conversion
// gives for one. Callers use the pointer inside the same printf call, while even a temporary
// argument is still alive.
const char* Text(const CGenString& s) { return s.IsEmpty() ? "" : static_cast<char*>(s); }

// Types without a case come out as "other", so a dimension of such a kind still gets its line.
const char* Kind(ObjectType type)
{
    switch (type) {
    case OBJ_DIMX: return "x";
    case OBJ_DIMY: return "y";
    case OBJ_DIMXY: return "aligned";
    case OBJ_DIMCURVE: return "curve";
    case OBJ_DIMCOINCIDENT: return "coincident";
    case OBJ_DIMEQUALDIST: return "equal-distance";
    case OBJ_DIMPARALLEL: return "parallel";
    default: return "other";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Wrong usage ends with status 1, which keeps it apart from the 2 of a style that does not
    // read.
    if (argc != 2) {
        std::fprintf(stderr, "usage: cus-dump FILE\n");
        return 1;
    }
    CAllData doc;
    double version = 0;
    if (!doc.Load(argv[1], version)) {
        std::fprintf(stderr, "cus-dump: %s: %s\n", argv[1],
                     doc.GetLoadError().empty() ? "cannot be read" : doc.GetLoadError().c_str());
        return 2;
    }
    std::printf("version %.1f\n", version);
    if (CElementArray* pieces = doc.GetElementArray())
        for (int i = 0; i < pieces->GetSize(); ++i) {
            // A piece without an outer contour is still listed, with 0 outline points.
            CElement* piece = pieces->GetAt(i);
            CContour* outline = piece->GetExtContour();
            std::printf("piece %d id %d outline %d points geometry arrays %d\n", i, piece->GetID(),
                        outline ? outline->GetSize() : 0, piece->GetSize());
        }
    if (CLineArray* lines = doc.GetLineArray())
        for (int i = 0; i < lines->GetSize(); ++i) {
            CLine* line = lines->GetLine(i);
            // Empty slots and the array's own horizontal and vertical lines are passed over; the
            // rest are named by id, not by index.
            if (line == nullptr || line == lines->GetHorizontal() || line == lines->GetVertical())
                continue;
            std::printf("line id %d base %g %g\n", line->GetID(), line->GetBasePoint().x,
                        line->GetBasePoint().y);
        }
    if (CDimensionArray* dims = doc.GetDimensionArray()) {
        for (int i = 0; i < dims->GetSize(); ++i) {
            CDimension* d = dims->GetDimension(i);
            // Value and measured stand side by side to be compared: with "Waist/2" and Waist at 68
            // the value is 34, and a measured 34 means the geometry agrees. %g keeps six
            // significant digits, so smaller differences do not show.
            std::printf("dimension %d %s geometries %d %d expression \"%s\" value %g measured %g\n", i,
                        Kind(d->GetType()), d->GetFirstGeomId(), d->GetSecondGeomId(), Text(d->GetVarName()),
                        d->GetExpression().GetValue(), d->GetValueFromGeoms(0));
        }
        // The variables are reached through the dimension array, so a style without one lists
        // none.
        CVariableArray* vars = dims->GetVariableArray();
        for (int i = 0; i < vars->GetSize(); ++i)
            std::printf("variable %s value %g kind %d\n", Text(vars->GetVar(i)->GetName()),
                        vars->GetVar(i)->GetValue(), vars->GetVar(i)->GetKind());
    }
    // The size of a stitch is its number of segments.
    if (CStitchArr* stitches = doc.GetStitchArr())
        for (int i = 0; i < stitches->GetSize(); ++i)
            std::printf("stitch \"%s\" segments %d\n", Text(stitches->GetStitch(i)->GetTitle()),
                        stitches->GetStitch(i)->GetSize());
    return 0;
}
