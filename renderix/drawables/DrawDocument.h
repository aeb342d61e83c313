#pragma once
// A made-to-measure document of drawables: its factories make the drawable pieces,
// lines, dimensions and stitches, it keeps a constraint evaluator of its own, and it
// draws itself under the context's draw bits.
#include <memory>

#include "datrix/AllData.h"
#include "parametrix/DCMEvaluate.h"
#include "renderix/drawables/DrawDim.h"
#include "renderix/drawables/DrawHost.h"
#include "renderix/drawables/DrawLine.h"
#include "renderix/drawables/DrawPiece.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/drawables/UIStitch.h"

// Dimensions made as the drawable kinds.
class CDrawDimFactoryArray : public CDimensionArray {
public:
    CDimension* CreateNewDimension(ObjectType type, CDimension* source) override
    {
        return CreateDrawDimension(type, source);
    }
};

class CDrawDocument : public CAllData, public CDrawHost {
public:
    CDrawDocument()
    {
        CreateObjects();
        m_eval.SetData(this);
    }
    ~CDrawDocument() override { Clear(); }

    // The evaluator holds the arrays a load replaces: their solver nodes go with them, and
    // it is bound again to what the load made.
    int Load(const char* path, double& version) override
    {
        const int read = CAllData::Load(path, version);
        m_eval.SetData(this);
        return read;
    }
    void Clear() override
    {
        m_eval.DeleteGnodes();
        m_eval.SetData(nullptr);
        CAllData::Clear();
    }

    CElementArray* CreateElementArray(CElementArray* source) override
    {
        m_pElements = std::make_unique<CElementsCntrl>(source);
        return m_pElements.get();
    }
    CDimensionArray* CreateDimensionArray(CDimensionArray*) override
    {
        m_pDimensions = std::make_unique<CDrawDimFactoryArray>();
        m_pUnits = &m_pDimensions->GetVariableArray()->GetUnits();
        return m_pDimensions.get();
    }
    CLineArray* CreateLineArray(CLineArray* source) override
    {
        m_pLines = std::make_unique<CDrawLineArray>(source);
        m_pLines->SetDataPtr(this);
        m_pLines->CreateMainAxisLines();
        return m_pLines.get();
    }
    CStitchArr* CreateStitchArray(CStitchArr* source) override
    {
        m_pStitches = std::make_unique<CUIStitchArr>(source);
        m_pStitches->SetDataPtr(this);
        m_pStitches->ConvIdToPtr();
        return m_pStitches.get();
    }
    CDCMEvaluate* GetDCMEvaluate() override { return &m_eval; }

    CDrawLineArray* Lines() { return static_cast<CDrawLineArray*>(GetLineArray()); }
    CUIStitchArr* Stitches() { return static_cast<CUIStitchArr*>(GetStitchArr()); }
    CDrawElem* AddPiece() { return static_cast<CDrawElem*>(GetElementArray()->AddNewElem()); }
    CDCMEvaluate& Eval() { return m_eval; }

    // Pieces (with their stitched segments), construction lines and dimensions, as the
    // draw bits say.
    void Draw(CQRWorldDC& dc);

private:
    CDCMEvaluate m_eval;
};
