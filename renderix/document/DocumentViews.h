#pragma once
// What the made-to-measure document and the windows beside it ask of each other. The
// document keeps its variable grid and its in-place value editor as the two view
// interfaces below (the host attaches them, the document never includes a window
// class); the windows reach the document through CEditDocument, which it implements.
#include "datrix/GenString.h"

class CAllData;
class CDCMEvaluate;
class CDimension;
class CVariable;
struct LOGFONT;
namespace platform {
class Window;
}

class CEditDocument {
public:
    virtual ~CEditDocument() = default;
    // The data model: pieces, dimensions with their variables, and the unit converter.
    virtual CAllData* GetData() = 0;
    virtual CDCMEvaluate* GetEvaluator() = 0;
    // The font of dimension texts; null when none is attached.
    virtual LOGFONT* GetFont() = 0;
    virtual void ReSeam() = 0;
    // The whole view is drawn again.
    virtual void RedrawView() = 0;
    // A text typed over a dimension's label, trimmed, applied to the dimension.
    virtual void EndEditDimText(const CGenString& text, CDimension* dimension) = 0;
    // No dimension of the drawing stays selected.
    virtual void ClearDimSelection() = 0;
    // An undo step around a change of variables that the solver follows: opened with
    // its record, closed once the change is made.
    virtual void CreateDCMUndo() = 0;
    virtual void EndUndo() = 0;
};

// The grid of the document's variables.
class CDimGridView {
public:
    virtual ~CDimGridView() = default;
    // Every row built again from the document (after a load or a change of dimensions).
    virtual void ResetGrid(CEditDocument* document) = 0;
    // The rows of a dimension's variables shown again; select: its row becomes current.
    virtual void UpdateDimData(CDimension* dimension, int select) = 0;
    // The row of one variable shown again (after its value was put back by an undo).
    virtual void UpdateVarData(CVariable* variable, int select) = 0;
    // No cell selected, no row current.
    virtual void ClearGridSelection() = 0;
};

// The one-line editor opened over a dimension's label.
class CDimTextEditor {
public:
    virtual ~CDimTextEditor() = default;
    // Opens over the label in the window; 0 when the dimension shows no label.
    virtual int MyCreate(CDimension* dimension, platform::Window* parent, CEditDocument* document) = 0;
    virtual int IsActive() = 0;
    // Closes the editor, handing a changed text to the document first.
    virtual void Terminate() = 0;
    // The editor deletes its selected text (the document's delete while it is open).
    virtual void ClearSelectedText() = 0;
};

// The host's item that stands for the document under a name (an embedded copy's item): the
// document hands it the name a user gave it.
class CNamedItem {
public:
    virtual ~CNamedItem() = default;
    virtual void SetItemName(const CGenString& name) = 0;
};
