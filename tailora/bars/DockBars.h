// The four docking bars at the main frame's right: the dimension bar, the properties bar,
// the stitch bar and the drape bar. Each is made from its template and shown or hidden by
// its command; the panels they hold join them with their own parts of the program.
#pragma once

#include "platform/dockbar.h"
#include "platform/resources.h"

namespace tailora {

class CTailoraDoc;

class CTailoraBar : public platform::DockingBar {
public:
    // The bar's template, its id and the command that shows or hides it.
    CTailoraBar(int templateId, int barId, int command)
        : m_template(templateId), m_barId(barId), m_command(command)
    {}
    // Makes the bar from the module's template, docked at the frame's right.
    virtual bool CreateTailoraBar(platform::Window* frame, platform::ResModule module);
    int Command() const { return m_command; }
    // The document the bar shows (null: none).
    virtual void SetDocument(CTailoraDoc* doc) { m_doc = doc; }
    CTailoraDoc* Document() const { return m_doc; }

private:
    int m_template, m_barId, m_command;
    CTailoraDoc* m_doc = nullptr;
};

}  // namespace tailora
