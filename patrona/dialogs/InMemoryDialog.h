#pragma once
// The base of Patrona's dialogs: a template built in code, shown modal or modeless, and
// brought back where the user left it when it has a position key.

#include <cstdint>
#include <string>

#include "platform/ui.h"

// A dialog whose template is built in code; modal or modeless.
class CInMemoryDialog : public platform::Dialog {
public:
    CInMemoryDialog() = default;
    int DoModal() override;
    // Modeless creation (a window of its own until DestroyWindow).
    bool CreateModeless(platform::Window* parent);
    // Keeps the dialog's place for next time when it has a position key.
    bool DestroyWindow() override;

protected:
    virtual platform::DialogTemplate BuildTemplate() const = 0;
    // The [Dialog Position] key under which the dialog comes back where the user left it;
    // empty (the default): it opens where its template puts it.
    virtual std::string PositionKey() const { return {}; }
    // Appends a control to a template being built.
    static void AddControl(platform::DialogTemplate& t, int id, platform::ControlKind kind,
                           const std::string& text, platform::Rect rect, uint32_t style = 0)
    {
        t.controls.push_back({id, kind, text, rect, style});
    }
};
