// The properties bar: the page of the active document's current object. Its dimension page
// (7005) shows a dimension's kind, expression, value in the document's unit, second value in
// centimetres, off and curve flags and the names of its two geometries; Apply writes the
// expression, value and second value into the selected dimensions as one undo step (an
// invalid expression changes nothing), the two check boxes apply at once. The geometry page
// (7006) shows points, notches, buttons and lines, the piece page (143) pieces; the bar shows
// the page of the current object's kind and keeps the page it shows for any other kind.
#pragma once

#include <functional>
#include <memory>

#include "tailora/bars/DockBars.h"
#include "tailora/bars/GeomPage.h"
#include "tailora/bars/PiecePage.h"
#include "tailora/bars/ScrollPage.h"

namespace tailora {

class CDimPage : public CScrollPageDlg {
public:
    // Fills the page from the data's current object; true when a dimension is shown.
    bool SetDocument(CTailoraDoc* doc) override;
    void EnableControls(bool enable) override;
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
    // The page of the document's current object; nothing while the bar is hidden.
    void SetDocument(CTailoraDoc* doc) override;
    CDimPage& DimensionPage() { return *m_dimPage; }
    CGeomPropDlg& GeometryPage() { return *m_geometryPage; }
    CPieceInfoDlg& PiecePage() { return *m_piecePage; }
    CScrollPageDlg* CurrentPage() const { return m_current; }
    void OnSize(int cx, int cy) override;
    // Called after a page changed the document.
    void SetChanged(const std::function<void()>& changed);

private:
    void PlaceCurrentPage();

    std::unique_ptr<CDimPage> m_dimPage = std::make_unique<CDimPage>();
    std::unique_ptr<CGeomPropDlg> m_geometryPage = std::make_unique<CGeomPropDlg>();
    std::unique_ptr<CPieceInfoDlg> m_piecePage = std::make_unique<CPieceInfoDlg>();
    CScrollPageDlg* m_current = m_dimPage.get();
};

}  // namespace tailora
