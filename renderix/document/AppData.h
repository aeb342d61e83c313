#pragma once
// The editable made-to-measure document: a data-model document whose pieces, lines,
// dimensions and stitches are Renderix's drawables, with its constraint evaluator and
// undo manager. The host attaches a world drawing context, a dimension grid and an
// in-place value editor (as the views of DocumentViews.h) and keeps them; those windows
// reach the document as their CEditDocument.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/DblRect.h"
#include "parametrix/DCMEvaluate.h"
#include "renderix/devices/LogFont.h"
#include "renderix/document/DocumentViews.h"
#include "renderix/drawables/DrawDimArray.h"
#include "renderix/drawables/DrawHost.h"
#include "renderix/drawables/DrawLine.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/drawables/UIStitch.h"
#include "renderix/undo/Undo.h"

class CDimension;
class CHitTest;
class CSegArr;
class CSegment;
class CQRWorldDC;
class CVariable;

namespace platform {
class Window;
}

class CAppData : public CAllData, public CDrawHost, public CEditDocument {
public:
    // The picture list's id: below the first id the counter hands out.
    static constexpr int kImageArrayId = kFirstLastId;

    explicit CAppData(CAppData* source = nullptr);
    CAppData(const CAppData&) = delete;
    CAppData& operator=(const CAppData&) = delete;
    ~CAppData() override;

    // ---- files ----
    // The file into a fresh document, taken over only when it read whole; on failure a
    // message box says ": <path> \nFile Open Failiure" and this document stays as it was.
    int Load(const char* path, double& version) override;
    using CAllData::Load;
    // Writes the object stream atomically (a failed write leaves the old file whole);
    // a path ending in "cwb" in any case is then packed into its cabinet.
    void Store(const char* path) override;
    using CAllData::Store;
    // Store with its outcome: 1 when the file (and, for "cwb", its cabinet) was written.
    int Save(const char* path);
    // Why the last Save failed, naming the file ("Cannot write <path>: <why>"), or what
    // its cabinet's packing said.
    const std::string& GetStoreMessage() const { return m_storeMessage; }
    // The same without the file's name: "the disk is full", "its folder F does not exist", ...
    const std::string& GetStoreProblem() const { return m_storeProblem; }
    // The object stream written to (storing) or read from (loading, the rest of the
    // file) the archive's file; 1 on success. A failed read keeps the document as it was.
    int Serialize(FILE* archive, int storing);
    // The document's object stream, as Serialize writes it, and the document read back
    // from one in place (1 when it read whole).
    std::string StreamBytes();
    int LoadStreamBytes(const std::string& bytes);
    // What an undo record keeps of the document and puts back: its stream, and whether it
    // had its arrays (a new style has none until something is pasted or imported into it:
    // read back with them, it would hand its size list an id and write another stream).
    struct State {
        std::string bytes;
        bool arrays = true;
        bool empty() const { return bytes.empty(); }
    };
    State StateNow();
    int PutState(const State& state);
    void Clear() override;
    // This document becomes a copy of source's data (path and header values stay); the
    // undo stack stays.
    void TakeData(CAllData* source);

    // ---- factories ----
    CElementArray* CreateElementArray(CElementArray* source) override;
    CLineArray* CreateLineArray(CLineArray* source) override;
    CDimensionArray* CreateDimensionArray(CDimensionArray* source) override;
    CStitchArr* CreateStitchArray(CStitchArr* source) override;
    // The solver's status line, each time it is set, to whoever shows it (the program's
    // status bar); nobody by default.
    void DimStatusUpdate(const CGenString& text) override
    {
        if (m_statusShown)
            m_statusShown(text);
    }
    void SetStatusShown(std::function<void(const CGenString&)> shown) { m_statusShown = std::move(shown); }
    CDCMEvaluate* GetDCMEvaluate() override { return &GetDCM(); }

    // ---- parts ----
    CElementsCntrl* GetElements() const { return static_cast<CElementsCntrl*>(GetElementArray()); }
    CDrawLineArray* GetLines() const { return static_cast<CDrawLineArray*>(GetLineArray()); }
    CDrawDimArray* GetDimensions() const { return static_cast<CDrawDimArray*>(GetDimensionArray()); }
    CUIStitchArr* GetStitches() const { return static_cast<CUIStitchArr*>(GetStitchArr()); }
    CDCMEvaluate& GetDCM();
    CUndoMgr& GetUndo() { return m_undo; }
    void SetWorldDC(CQRWorldDC* dc);
    CQRWorldDC* GetWorldDC() const { return m_pDC; }
    void SetGrid(CDimGridView* grid) { m_pGrid = grid; }
    CDimGridView* GetGrid() const { return m_pGrid; }
    void SetEditControl(CDimTextEditor* edit) { m_pEdit = edit; }
    CDimTextEditor* GetEditControl() const { return m_pEdit; }
    void SetFont(LOGFONT* font) { m_pFont = font; }
    void SetSeamFunction(int (*seam)(CAllData*)) { m_seam = seam; }

    // ---- as the grid and the in-place editor see it ----
    CAllData* GetData() override { return this; }
    CDCMEvaluate* GetEvaluator() override { return &GetDCM(); }
    LOGFONT* GetFont() override { return m_pFont; }
    void RedrawView() override { Redraw(); }
    void ClearDimSelection() override;
    void CreateDCMUndo() override;
    void EndUndo() override;

    // ---- view ----
    void Draw();
    int IsValid() const;
    CDblRect GetMinMaxAll();
    // The extents with each dimension's label as last drawn, at the context's scale now.
    CDblRect GetLabelledExtents();
    // The extents, labels held, grown on every side by a hundredth of their width plus height.
    void ZoomAll();
    // The world grown so that each label placed in it, measured on the device now (the
    // paper's font is not the screen's), lies whole in it; the context is set to it.
    CDblRect HoldLabels(const CDblRect& world);
    void ZoomNextPiece(int forward);
    void SelectAll();
    void ClearSelection();
    CQRObject* GetCurrentObject() const { return m_pCurrent; }
    void SetCurrentObject(CQRObject* object) { m_pCurrent = object; }

    // ---- edits ----
    // True when it took something away (a piece, point, dimension or stitch segment).
    bool DeleteSelected();
    // The hit line taken away as an undo step of its own, or, with joinOpenStep, as the end
    // of the step the caller has open (a drag of the line), which it ends.
    void RemoveCurrentLine(CHitTest* hit, bool joinOpenStep);
    int SwitchGradePointOff(CHitTest* hit);
    void AddAxisLinesToSelected(int kind);
    void RemoveAxisLinesFromSelected();
    void RemoveAllDims();
    int RemoveDimsFromSelectedElements(int keepParallel);
    int RemovePointsFromSelectedElements();
    void BeginEditDim(platform::Window* parent, CDimension* dim);
    // The in-place editor closed, a changed text applied first: before an edit that may take
    // its dimension away.
    void EndEditDim();
    void EndEditDimText(const CGenString& text, CDimension* dim) override;
    // Whether a text reads as a dimension's expression over the document's variables (a name
    // it does not know yet counts as a new variable); why not otherwise. Given the dimension
    // it would go to, the expression must also come to a number there, its new names taking
    // the dimension's measured length as they would (a division by zero comes to none).
    bool ExpressionReads(const CGenString& text, std::string* why = nullptr, CDimension* dim = nullptr);
    // Whether a length typed in the document's unit reads as a number (a fraction over
    // nothing or over 0, or a text with no number, does not): its centimetres, or why not.
    bool LengthReads(const std::string& text, double& centimetres, std::string* why = nullptr) const;
    // The properties of the dialog applied to the selected dimensions, one undo step.
    void DimPropChange(CDimension& props, int change);
    void UpdateDimensionGrid();
    void UpdateDimData(CDimension* dim, int change);
    void ClearGridSelection();
    void Paste(CAppData& source, CPointType& centre);
    // The document as it was before the last paste, for the record of the paste that the
    // caller makes after it (empty once taken).
    State TakeStateBeforePaste() { return std::exchange(m_beforePaste, State{}); }
    int DragPoint(CPointType* point, CPointType& target);
    int DragLine(CDrawLine* line, CPointType delta);
    void AlignByPoints();
    // The clicks that make a dimension of a kind: the first gives 0 (refused), 1 (the first
    // geometry held; an equal-distance dimension is then made on its dart) or 2 (made at
    // once along a contour stretch); the second gives 1 when the dimension was made.
    int BeginAddDimension(CPointType& at, ObjectType kind);
    int EndAddDimension(CPointType& at, CGeometry* g);
    void ReSeam() override;
    // The item whose name is being edited, the name typed and the name before.
    void SetRenameItem(CNamedItem* item) { m_pRenameItem = item; }
    void SetEditedName(const CGenString& name) { m_editedName = name; }
    const CGenString& GetEditedName() const { return m_editedName; }
    void SetPreviousName(const CGenString& name) { m_previousName = name; }
    // The rename item takes the edited name (the previous one when none was typed); the
    // edited name is emptied.
    void UpdateItemName();
    // Every picture scaled to sides that are powers of two; 0, with the failure told to the
    // user, when that fails.
    int ScaleImages();
    void AddLinesAuto();
    void SetCurrSeg(CSegment* segment);
    void SetCurrStitch(CSegArr* stitch);
    // The textured view toggled; the point marks, labels and lines go while it shows.
    int ShowTextures();
    // Cleared, the textures are prepared again at the next textured drawing.
    void SetTexturesReady(int ready) { m_texturesReady = ready; }
    int GetTexturesReady() const { return m_texturesReady; }
    // The pieces drawn in the current OpenGL context of the screen, each with its picture
    // as texture; without a context the plain drawing is made instead.
    void GlDraw();
    // One texture per picture (scaled to power-of-two sides) in the current OpenGL context,
    // once until the textured view is toggled; nothing without a context. 1.
    int PrepareTextures();
    // The document plotted through the plot library (its dialog names the device and the
    // file, proposing path): one page, or one frame a page. 1 when the plot file was made;
    // 0 when the library cannot be bound, the dialog is cancelled or nothing is drawn.
    int PlotFile(const char* path);

    // The user steps of the piece commands, each one undo step.
    void MoveSelected(CPointType& from, CPointType& to);
    void RotateSelected(int left);
    void FlipSelected(int vertical);
    void SelectPiece(CElement* piece, int add);

protected:
    // Draw without asking whether the document holds a piece.
    void DrawParts();
    // The view's font, or on paper its printed size.
    void SelectDrawingFont();

private:
    void Redraw();
    void BindAfterLoad();
    // A style without pieces is read as a new style (without arrays) when its stream is one
    // such a style writes: read with them, its size list would take an id the style never
    // gave it, and the next save would write the id counter one further on.
    bool PutNewStyleState(const std::string& bytes);

    CDCMEvaluate m_eval;
    std::function<void(const CGenString&)> m_statusShown;
    CDimTextEditor* m_pEdit = nullptr;
    CQRWorldDC* m_pDC = nullptr;
    CDimGridView* m_pGrid = nullptr;
    LOGFONT* m_pFont = nullptr;
    CDblRect m_extents;
    int m_texturesReady = 0;
    std::vector<unsigned> m_textureNames;
    CUndoMgr m_undo;
    CQRObject* m_pCurrent = nullptr;
    int (*m_seam)(CAllData*) = nullptr;
    std::string m_storeMessage;
    std::string m_storeProblem;
    State m_beforePaste;
    CNamedItem* m_pRenameItem = nullptr;
    CGenString m_editedName;
    CGenString m_previousName;
};
