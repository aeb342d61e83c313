#pragma once
// Stitches as the made-to-measure editor edits them: each carries a display colour
// from a fixed palette, a selection and a current segment; the array finds the stitch
// of a picked segment and deletes the current segment from its stitch and contour.
#include <vector>

#include "datrix/Stitch.h"
#include "platform/gdi.h"

class CUISegArr : public CStitch {
public:
    explicit CUISegArr(CStitch* source = nullptr);

    // The current segment and the selected flag when a segment equal to s is listed.
    int SelectSegment(CSegment& s);
    // Out of the stitch and out of its contour; 0 without an owner or a current segment.
    int DeleteCurrSeg();
    void ClearSelection();
    void RemoveAllSegments(CAllData* doc) override;
    void Paste(CStitch* source, CAllData* doc) override { CStitch::Paste(source, doc); }
    // A segment that goes (its piece cut or deleted, its points taken out) is no longer
    // the current one.
    void SegmentLeaving(const CSegment* s) override;

    platform::Color GetDisplayColor() const { return m_selected ? platform::RGB(255, 0, 0) : m_color; }
    platform::Color GetColor() const { return m_color; }
    void SetColor(platform::Color colour) { m_color = colour; }
    int IsSelected() const { return m_selected; }
    CSegment* GetCurrSeg() const { return m_pCurrSeg; }
    void SetCurrSeg(CSegment* s) { m_pCurrSeg = s; }

private:
    CSegment* m_pCurrSeg = nullptr;
    platform::Color m_color = platform::RGB(0, 255, 0);
    int m_selected = 0;
    int m_reserved = 0;
};

class CUIStitchArr : public CStitchArr {
public:
    static constexpr int kPaletteSize = 24;

    explicit CUIStitchArr(CStitchArr* source = nullptr);
    CUIStitchArr& operator=(CUIStitchArr& source);
    ~CUIStitchArr() override;

    void SetDataPtr(CAllData* data) override;
    CStitch* CreateStitch() override;
    CStitch* CreateStitch(CStitch* source) override;
    void Paste(CStitchArr* source) override { CStitchArr::Paste(source); }

    CUISegArr* SelectSegment(CSegment& s);
    void ClearSelection();
    CSegArr* GetCurrStitch() const { return m_pCurrent; }
    void SetCurrStitch(CSegArr* s) { m_pCurrent = dynamic_cast<CUISegArr*>(s); }
    CSegment* GetCurrSeg() const { return m_pCurrent ? m_pCurrent->GetCurrSeg() : nullptr; }
    void SetCurrSeg(CSegment* s)
    {
        if (m_pCurrent)
            m_pCurrent->SetCurrSeg(s);
    }
    int DeleteCurrSeg();
    void Mode(unsigned long mode) { m_mode = mode; }
    unsigned long Mode() const { return m_mode; }

    CUISegArr* GetUIStitch(int i) const { return dynamic_cast<CUISegArr*>(GetStitch(i)); }
    const std::vector<platform::Color>& Palette() const { return m_palette; }

private:
    void CreateColorsArr();

    CUISegArr* m_pCurrent = nullptr;  // one of the array's stitches
    int m_nextColor = 0;
    std::vector<platform::Color> m_palette;
    unsigned long m_mode = 0;
};
