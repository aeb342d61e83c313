// A seam plug-in for the tests of the programs and libraries that bind one: "Reseam" moves every seam-line point of
// every piece 1 cm to the right and counts its calls. It takes the data model's code from
// the test program that loads it.
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/PointType.h"

extern "C" {

int ReseamCalls = 0;

__attribute__((visibility("default"))) int Reseam(CAllData* document)
{
    ++ReseamCalls;
    CElementArray* elements = document != nullptr ? document->GetElementArray() : nullptr;
    for (int j = 0; elements != nullptr && j < elements->GetSize(); ++j) {
        CElement* element = elements->GetElement(j);
        auto* seam =
            element != nullptr ? static_cast<CContour*>(element->GetFirstObject(OBJ_CONTOUR_SEAM)) : nullptr;
        for (int i = 0; seam != nullptr && i < seam->GetSize(); ++i)
            seam->GetPoint(i)->x += 1.0;
    }
    return 1;
}
}
