#pragma once
// The program's property sheets that open where the user left them: the upper-left
// corner of the sheet is kept in velmora.ini ([Dialog Position], "top,left" under the
// caption's string id or the caption text), read when the sheet is built and applied
// when it opens; the size is never kept.

#include <string>

#include "platform/ui.h"

class CLumPropertySheet : public platform::PropertySheet {
public:
    // PositionKey is the id in decimal; the fall-back caption stands in for a missing string.
    CLumPropertySheet(int captionId, platform::Window* parent, int firstPage = 0, const char* fallback = "");
    // PositionKey is the caption itself.
    CLumPropertySheet(const char* caption, platform::Window* parent, int firstPage = 0);

    bool OnInitDialog() override;
    // The sheet's own command handlers first, then PreCommand, then the sheet's buttons.
    // A sheet ended with OK or Cancel (the window's close box included) keeps its position.
    bool OnCommand(int id, int code) override;

    // A command the derived sheet takes before the sheet's buttons; true when handled.
    virtual bool PreCommand(int id, int code);
    virtual void RequestClose();
    virtual void SavePosition();
    // Saves the position, then closes as Cancel does.
    virtual void CloseSheet();
    virtual void LoadPosition();

    const std::string& PositionKey() const { return m_positionKey; }
    const std::string& SavedPosition() const { return m_savedPosition; }

private:
    std::string m_positionKey;
    std::string m_savedPosition;
};

// "top,left" read as the sheet reads it: the number before the first comma is the top,
// the one after it the left; without a comma the top is 0 and the whole text the left.
// Text that is no number reads as 0.
platform::Point ParseSheetPosition(const std::string& text);
