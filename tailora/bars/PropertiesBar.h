// The properties bar: the page of the active document's current object. Its dimension page
// (7005) shows a dimension's kind, expression, value in the document's unit, second value in
// centimetres, off and curve flags and the names of its two geometries; Apply writes the
// expression, value and second value into the selected dimensions as one undo step (an
// invalid expression changes nothing), the two check boxes apply at once. The geometry and
// piece pages (7006, 143) are made hidden; their contents come with their own parts.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui.h"
#include "tailora/bars/DockBars.h"

namespace tailora {

class CDimPage : public platform::Dialog {
public:
    // Fills the page from the data's current object; true when a dimension is shown. A
    // hidden page takes nothing.
    bool SetDocument(CTailoraDoc* doc);
    void EnableControls(bool enable);
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override {}
    // Called after the page changed the document.
    std::function<void()> changed;

private:
    void Apply();
    void ApplyFlag(int mask, int state);
    CTailoraDoc* m_doc = nullptr;
};

class CPropertiesBar : public CTailoraBar {
public:
    using CTailoraBar::CTailoraBar;
    ~CPropertiesBar() override;

    bool CreateTailoraBar(platform::Window* frame, platform::ResModule module) override;
    // The page of the document's current object.
    void SetDocument(CTailoraDoc* doc) override;
    CDimPage& DimensionPage() { return *m_dimPage; }

private:
    std::unique_ptr<CDimPage> m_dimPage = std::make_unique<CDimPage>();
    std::unique_ptr<platform::Dialog> m_geometryPage = std::make_unique<platform::Dialog>();
    std::unique_ptr<platform::Dialog> m_piecePage = std::make_unique<platform::Dialog>();
};

}  // namespace tailora
