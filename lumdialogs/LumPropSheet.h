// CLumPropSheet: the base of the suite's property sheets. OK lets every page that
// was opened save its data, then ends the sheet with the result of OnOk, which a
// derived sheet may choose.
#pragma once
#include "platform/ui.h"

class CLumPropSheet : public platform::PropertySheet {
public:
    // The caption is string captionId of the current resource chain.
    CLumPropSheet(int captionId, platform::Window* parent = nullptr, int firstPage = 0);
    CLumPropSheet(const char* caption, platform::Window* parent = nullptr, int firstPage = 0);

    static constexpr const char* kClassName = "CLumPropSheet";

    // The result the sheet ends with on OK.
    virtual int OnOk();
    bool OnCommand(int id, int code) override;
};
