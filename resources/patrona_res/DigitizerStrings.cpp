// Texts of digitizing: the tablet's port and the panel file.
#include "resources/patrona_res/patrona_res.h"

void AddPatronaDigitizerStrings(platform::ResourceModule& m)
{
    static const std::pair<int, const char*> strings[] = {
        {28712, "The digitizer could not be opened. Check its port and the digitizer settings."},
        {28714, "The pieces to digitize into could not be made."},
        // The models' display names, in the order of their codes.
        {28843, "SummaSketch Pro"},
        {28844, "Summagraphics"},
        {28845, "GTCO"},
        {28846, "Kurta 1212"},
        {28847, "SummaGrid"},
        {28848, "Numonics"},
        {28849, "Digipad"},
        {28850, "Calcomp Digipad"},
        {28851, "Altek"},
        {58500, "T notch"},
        {58501, "V notch"},
        {58502, "I notch (slit)"},
        {58503, "L notch"},
        {58504, "U notch"},
        {58505, "Box notch"},
        {60466, "Outline"},
        {60467, "Ready"},
        {60468, "Waiting for the second click"},
        {60469, "Internal contour begun"},
        {60471, "Default"},
        {60472, "Second, before the contour"},
        {60473, "First, before the contour"},
        {60474, "After the contour"},
        {57622, "Panel file"},
        {60336, "Close"},
    };
    for (const auto& [id, text] : strings)
        m.AddString(id, text);
}
