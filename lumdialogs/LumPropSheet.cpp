/*
 * Passes OK on to the opened pages before ending the sheet, so they have handled it by the time
 * OnOk picks the result.
 */
#include "lumdialogs/LumPropSheet.h"

#include <string>

// An id with no string gives an empty caption.
CLumPropSheet::CLumPropSheet(int captionId, platform::Window* parent, int firstPage)
    : platform::PropertySheet(platform::LoadResString(captionId).value_or(std::string()), parent, firstPage)
{}

CLumPropSheet::CLumPropSheet(const char* caption, platform::Window* parent, int firstPage)
    : platform::PropertySheet(caption ? caption : "", parent, firstPage)
{}

int CLumPropSheet::OnOk() { return 1; }

bool CLumPropSheet::OnCommand(int id, int code)
{
    // Everything but OK, Cancel included, is left to the base sheet.
    if (id != platform::IDOK)
        return platform::PropertySheet::OnCommand(id, code);
    // Pages that were never shown have no window and nothing to save.
    for (int i = 0; i < GetPageCount(); ++i) {
        platform::PropertyPage* page = GetPage(i);
        if (page && page->IsWindow())
            page->SendCommand(platform::IDOK, platform::BN_CLICKED);
    }
    EndDialog(OnOk());
    return true;
}
