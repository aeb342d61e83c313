#pragma once
// The attributes of many pieces at once (command 8224): each attribute has its own apply
// button, and each apply sets it on the pieces of the chosen scope (all, the current
// piece, the pieces on the board, those selected in the piece list) and their seam
// partners as one undo step. The window starts with neutral values and stays open until
// it is closed; also the design's style name, the smallest and largest plot text sizes and
// the text direction, the label blocks placed anew and the internal elements put in their
// output order.

#include <memory>

#include "patrona/dialogs/InMemoryDialog.h"

class Celement;
class CLumCombo;

class CGlobalPieceDlg : public CInMemoryDialog {
public:
    enum : int {
        ScopeAll = 4416,
        ScopeOnBoard = 4417,
        ScopeCurrent = 4418,
        ScopeListSelected = 1517,
        RotationRadios = 22491,  // 22491, 22492, 22493, 22495
        RotationOther = 22495,
        ApplyRotation = 22494,
        MaterialCombo = 1026,
        ApplyMaterial = 1025,
        QuantityEdit = 1027,
        ApplyQuantity = 1028,
        TiltEdit = 1037,
        ApplyTilt = 1038,
        FlipNone = 1556,
        FlipX = 1557,
        FlipY = 1558,
        ApplyFlip = 1033,
        FoldCheck2 = 1248,
        FoldCheck1 = 1249,
        ApplyFold = 1032,
        OrientationRadios = 1020,  // 1020, 1021, 1022: bits 0-1 = 0, 1, 2
        ApplyOrientation = 1024,
        PairRadios = 1023,  // 1023 single, 1040 pairs (bit 2), 1041 pairs flipped (bit 3)
        PairSingle = 1023,
        Pairs = 1040,
        PairsFlipped = 1041,
        ApplyPair = 1035,
        LayerCombo = 1036,
        ApplyLayer = 1039,
        StyleNameCombo = 1031,
        ApplyStyleName = 1034,
        ApplyOutputOrder = 3,
        ApplyLabels = 1568,
        BufferWidthEdit = 1029,
        ApplyBufferWidth = 1030,
        BufferNone = 1550,  // 1550 none, 1551 .. 1554 the kinds 201, 202, 203, 204
        ApplyBufferKind = 1042,
        PlotSizeMin = 1476,
        PlotSizeMax = 1478,
        PlotAlongCheck = 1566,
        ApplyPlotTexts = 1567,
    };

    explicit CGlobalPieceDlg(platform::Window* parent = nullptr);
    ~CGlobalPieceDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    // One apply button: true when a piece changed (one undo step).
    bool Apply(int button);

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    bool InScope(int index) const;
    // The change for each piece in scope as one step named undoName; the open piece
    // properties window shows the result when refresh is set.
    template <class Change>
    bool ForScope(const Change& change, int undoName = 60432, bool refresh = true);
    void WritePlotTexts();
    void ApplyStyleNameText();
    bool PlaceLabels();

    std::unique_ptr<CLumCombo> m_materialCombo, m_styleCombo, m_layerCombo;
};

constexpr int GlobalPieceCommand = 8224;
void OnGlobalPieceCommand();
// Enabled while the design holds a piece besides the template piece.
bool GlobalPieceEnabled();
