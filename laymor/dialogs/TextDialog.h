// The internal text dialog (385, "Internal text"): the texts of one piece and its label as
// turned boxes over the piece in a preview pane, picked, dragged and zoomed there; typed,
// sized, turned and placed in the fields; written on OK into this size or every size.
#pragma once

#include <memory>
#include <string>

#include "laymor/marker/MarkerRecords.h"
#include "laymor/output/TextRects.h"
#include "lumdialogs/LumDialog.h"

class cWorldDC;

namespace laymor {

enum : int {
    IddInternalText = 385,
    IdcTextEdit = 2700,
    IdcTextSize = 4126,
    IdcTextAngle = 4127,
    IdcTextX = 4711,
    IdcTextY = 4712,
    IdcTextQuality = 4134,
    IdcTextAllSizes = 4157,
    IdcTextAdd = 4706,
    IdcTextRemove = 4708,
    IdcTextRemoveAll = 4707,
    IdcTextPreview = 4130,
};

class CTextDlg;

// The preview pane: the piece's outline and the dialog's texts; a press picks a text (Ctrl
// the whole piece again, Shift 20 % closer about the press), a drag moves it.
class CElementWnd {
public:
    CElementWnd();
    ~CElementWnd();
    CElementWnd* SetTextDialog(CTextDlg* dialog);
    void CreatePieceWorldDC(platform::Window* pane);
    cWorldDC* GetPieceWorldDC() const { return m_world.get(); }
    void UpdateZoomWindow();
    void DrawOutline(const PieceRecord* piece, platform::DC* dc) const;
    void Paint(platform::DC& dc, const platform::Rect& client);
    // Points in the pane's client pixels.
    void OnLButtonDown(unsigned keys, platform::Point p);
    void OnMouseMove(platform::Point p);
    void OnLButtonUp(platform::Point p);
    double Zoom() const { return m_zoom; }

private:
    double m_zoomX = 0, m_zoomY = 0, m_zoom = 0;
    int m_moved = 0;
    platform::Point m_lastDrag{0, 0};
    std::unique_ptr<cWorldDC> m_world;
    CTextDlg* m_dialog = nullptr;
    platform::Point m_down{0, 0};
    int m_buttonDown = 0, m_buttonUp = 0;
    platform::Rect m_client{};
};

class CTextDlg : public CLumDialog {
public:
    CTextDlg(int pieceIndex, platform::Window* parent, CElementWnd* preview, double x, double y,
             platform::ResModule resources);
    ~CTextDlg() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDrawItem(platform::DrawItem& item) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;

    // What the preview pane uses.
    PieceRecord* Piece() const { return m_piece; }
    CTextRects& Texts() { return m_texts; }
    int CurrentText() const { return m_current; }
    int HitIndex() const { return m_hit; }
    void SetHitIndex(int index) { m_hit = index; }
    void ReleaseDragLock() { m_dragLock = 0; }
    int HitTestTexts(platform::Point p, int tolerance) const;
    void SelectText(int index);
    void MoveCurrentTextTo(platform::Point p);
    void ClearTextFields();
    void RefreshFontHeights();
    CDoublePt CurrentCentre() const;
    void PieceBox(double* xmin, double* xmax, double* ymin, double* ymax) const;
    platform::Window* Pane() const { return GetDlgItem(IdcTextPreview); }

    // The text rectangles' texts written into a record (the fault-free order: the new list
    // is made first; without room the record keeps its texts). 0 when there was no room.
    static int WriteTexts(PieceRecord* record, const CTextRects& texts, const PieceRecord* from,
                          bool allSizes);

private:
    void LoadTexts();
    void AddLabelText();
    void BuildLabelBox(CGlobalRect& box, double height, double angle, MarkerLogFont& font);
    void ClickAt(double x, double y);
    void AddTextAt(double x, double y);
    void ShowCurrentText();
    void ResetFieldsForNewText(const CDoublePt& anchor);
    void UpdateCurrentTextBox();
    void ApplyTextsToAllSizes();
    platform::Size Measure(const std::string& text, const MarkerLogFont& font);
    void InvalidatePane();

    int m_pieceIndex;
    PieceRecord* m_piece = nullptr;
    CElementWnd* m_preview;
    double m_x0, m_y0;
    double m_xmin = 0, m_xmax = 0, m_ymin = 0, m_ymax = 0;
    int m_fieldsUpdating = 0, m_positionsUpdating = 0, m_dragLock = 0;
    int m_current = -1, m_hit = -1;
    int m_allSizes = 0;
    CTextRects m_texts;
    cWorldDC* m_world = nullptr;
};

// Internal Text (5291) on a piece of the table; the board's text tool on a placed item at a
// board pixel.
void EditPieceTexts(int pieceIndex);
void EditInternalTextAt(int x, int y, int item);
// The first text of the item's piece whose square around its placed position (8 pixels
// wider) holds the pixel: `CurrentInternalIndex` (-1 none); 1 for an item, else 0.
int FindInternalTextAt(int x, int y, int item);

}  // namespace laymor
