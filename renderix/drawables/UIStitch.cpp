/*
 * Keeps the editor's stitch selection in step with the stitches and contours it refers to. The
 * array's factories make each stitch and mark it as current; picking a segment moves that mark to
 * the stitch listing it, and deletion then works on the marked stitch and its current segment.
 * Both marks are plain pointers into the lists, so they are dropped before or when their target
 * goes. Deleting needs the document pointer, since a segment knows its contour only by id.
 */
#include "renderix/drawables/UIStitch.h"

#include "datrix/AllData.h"
#include "datrix/Contour.h"

namespace {
CContour* ContourOf(CAllData* doc, const CSegment* s)
{
    // The id may belong to another kind of object, in which case the cast gives null, as it does
    // without a document or segment.
    return doc && s ? dynamic_cast<CContour*>(doc->GetQRObjectById(s->GetIdContour())) : nullptr;
}
}  // namespace

// ---- CUISegArr ----

CUISegArr::CUISegArr(CStitch* source) : CStitch(source)
{
    // The current segment and selected flag are not copied: they describe the source's own list. A
    // source of another stitch type leaves the default green.
    if (auto* ui = dynamic_cast<CUISegArr*>(source)) {
        m_color = ui->m_color;
        m_reserved = ui->m_reserved;
    }
}

int CUISegArr::SelectSegment(CSegment& s)
{
    for (int i = 0; i < GetSize(); ++i) {
        CSegment* listed = GetAt(i);
        // Compared by value, so the caller's segment may be a separate object; the listed one
        // becomes current. A miss leaves the old selection alone.
        if (listed && *listed == s) {
            m_pCurrSeg = listed;
            m_selected = 1;
            return 1;
        }
    }
    return 0;
}

int CUISegArr::DeleteCurrSeg()
{
    CAllData* doc = GetDataPtr();
    if (!doc || !m_pCurrSeg)
        return 0;
    CContour* contour = ContourOf(doc, m_pCurrSeg);
    CSegment* s = m_pCurrSeg;
    // Dropped before anything is removed, so even a failed contour lookup leaves no current
    // segment, though the segment stays listed.
    m_pCurrSeg = nullptr;
    if (!contour)
        return 0;
    CStitch::RemoveSegment(s, doc, 1);
    return contour->RemoveSegment(s, doc);
}

void CUISegArr::SegmentLeaving(const CSegment* s)
{
    if (s == m_pCurrSeg)
        m_pCurrSeg = nullptr;
    CStitch::SegmentLeaving(s);
}

void CUISegArr::ClearSelection()
{
    m_pCurrSeg = nullptr;
    m_selected = 0;
}

void CUISegArr::RemoveAllSegments(CAllData* doc)
{
    ClearSelection();
    // Removing one segment can shrink the list by more. With five listed, if removing index 4
    // takes two others too, the size is 2, so indexes 3 and 2 are skipped and work resumes at 1.
    for (int i = GetSize() - 1; i >= 0; --i) {
        if (i >= GetSize())
            continue;  // a destroyed segment took others of the list along
        CSegment* s = GetAt(i);
        CContour* contour = ContourOf(doc, s);
        if (!contour || GetSegmentIndex(s) < 0)
            break;
        CStitch::RemoveSegment(s, doc, 1);
        contour->RemoveSegment(s, doc);
    }
    // Drops whatever is still listed when the loop stopped early at a segment without a contour.
    DeleteAll();
}

// ---- CUIStitchArr ----

CUIStitchArr::CUIStitchArr(CStitchArr* source) : CStitchArr()
{
    // The palette must be filled before any stitch is made, because CreateStitch takes a remainder
    // by its size.
    CreateColorsArr();
    // Copied here, not by the base, so that the copies are made by our factory.
    if (source)
        CStitchArr::operator=(*source);
    // The copying factory marks each copy as current, so the mark is cleared afterwards.
    m_pCurrent = nullptr;
}

CUIStitchArr& CUIStitchArr::operator=(CUIStitchArr& source)
{
    if (this == &source)
        return *this;
    CStitchArr::operator=(source);
    m_pCurrent = nullptr;
    m_pData = nullptr;
    return *this;
}

CUIStitchArr::~CUIStitchArr() { Clear(); }

void CUIStitchArr::CreateColorsArr()
{
    m_palette = {
        platform::RGB(0, 255, 0),     platform::RGB(0, 0, 255),     platform::RGB(255, 125, 125),
        platform::RGB(125, 0, 125),   platform::RGB(125, 125, 125), platform::RGB(215, 175, 175),
        platform::RGB(96, 166, 246),  platform::RGB(132, 45, 45),   platform::RGB(33, 83, 139),
        platform::RGB(220, 130, 140), platform::RGB(54, 35, 35),    platform::RGB(50, 112, 38),
        platform::RGB(100, 173, 100), platform::RGB(60, 58, 35),    platform::RGB(90, 20, 20),
        platform::RGB(150, 60, 80),   platform::RGB(20, 40, 18),    platform::RGB(0, 75, 120),
        platform::RGB(80, 50, 90),    platform::RGB(240, 240, 13),  platform::RGB(25, 36, 32),
        platform::RGB(230, 40, 150),  platform::RGB(250, 130, 6),   platform::RGB(6, 160, 250),
    };
}

void CUIStitchArr::SetDataPtr(CAllData* data)
{
    CStitchArr::SetDataPtr(data);
    for (int i = 0; i < GetSize(); ++i)
        if (CStitch* s = GetStitch(i))
            s->SetDataPtr(data);
}

CStitch* CUIStitchArr::CreateStitch()
{
    auto* s = new CUISegArr;
    // The remainder wraps the palette: with 24 colours, a counter of 24 gives colour 0 again.
    s->SetColor(m_palette[static_cast<size_t>(m_nextColor) % m_palette.size()]);
    ++m_nextColor;
    s->SetDataPtr(m_pData);
    m_pCurrent = s;
    return s;
}

CStitch* CUIStitchArr::CreateStitch(CStitch* source)
{
    // The copy keeps its source's colour, so the colour counter does not advance.
    auto* s = new CUISegArr(source);
    m_pCurrent = s;
    return s;
}

CUISegArr* CUIStitchArr::SelectSegment(CSegment& segment)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CUISegArr* s = GetUIStitch(i); s && s->SelectSegment(segment)) {
            m_pCurrent = s;
            return s;
        }
    return nullptr;
}

void CUIStitchArr::ClearSelection()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CUISegArr* s = GetUIStitch(i))
            s->ClearSelection();
}

int CUIStitchArr::DeleteCurrSeg()
{
    if (!m_pCurrent)
        return 0;
    const int result = m_pCurrent->DeleteCurrSeg();
    if (!result)
        return 0;
    // A stitch left without segments is removed from the array, and the mark must go with it.
    if (m_pCurrent->GetSize() == 0) {
        RemoveStitch(m_pCurrent);
        m_pCurrent = nullptr;
    }
    return result;
}
