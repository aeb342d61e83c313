// Texts of digitizing: the tablet's port and the panel file.
#include "resources/patrona_res/patrona_res.h"

void AddPatronaDigitizerStrings(platform::ResourceModule& m)
{
    static const std::pair<int, const char*> strings[] = {
        {28712, "The digitizer could not be opened. Check its port and the digitizer settings."},
        {57622, "Panel file"},
        {60336, "Close"},
    };
    for (const auto& [id, text] : strings)
        m.AddString(id, text);
}
