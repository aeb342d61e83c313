#include "import/pipeline/ImportEntry.h"
#include "misc/UnitLength.h"

double ImportUnitScale(int format, int unit)
{
    // Plot and cutter files count in their own steps: 1/40 mm for HPGL and DMPL, 1/1000
    // inch for Gerber, the step of the metric kind where the unit is metric.
    const bool metric = unit == 1 || unit == 2 || unit == 6;
    switch (format) {
    case ImportFormatIges:
    case ImportFormatMicroJet: return 1.0;
    case ImportFormatHpgl:
    case ImportFormatDmpl: return metric ? 1.0 : 1.016;
    case ImportFormatGerber: return metric ? 1.0 : 2.54;
    default: break;
    }
    return UnitLengthCm(unit);
}

extern "C" double import_unit_scale(int format, int unit) { return ImportUnitScale(format, unit); }
