// The attributes of the piece being digitized: texts, layer, quantity, allowed rotation,
// orientation, flip, fold, buffer and tilt. Apply keeps the dialog open; OK applies and closes.
#pragma once
#include "patrona/dialogs/InMemoryDialog.h"

class Celement;

class CDigitizedPieceDlg : public CInMemoryDialog {
public:
    static constexpr int AnnotationEdit = 21580, NameEdit = 21584, CodeEdit = 21581, QualityEdit = 21589,
                         MaterialEdit = 1014, QuantityEdit = 21582, TiltEdit = 21590;
    static constexpr int Rotation1 = 21585, Rotation2 = 21586, Rotation3 = 21587, Rotation15 = 21588;
    static constexpr int Orient0 = 1015, Orient1 = 1016, Orient2 = 1018;
    static constexpr int OrientHighNone = 1558, OrientHigh4 = 1559, OrientHigh8 = 1560;
    static constexpr int FlipNone = 1555, FlipOne = 1556, FlipTwo = 1557;
    static constexpr int FoldTwo = 1246, FoldOne = 1247;
    static constexpr int ApplyButton = 1711;
    static constexpr int LayerEdit = 1017, BufferWidthEdit = 21583;
    // Buffer modes 200 (or none, 100), 201, 202, 203, 204.
    static constexpr int Buffer0 = 1550, Buffer1 = 1551, Buffer2 = 1552, Buffer3 = 1553, Buffer4 = 1554;

    CDigitizedPieceDlg(Celement* piece, platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
    void OnApply();

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void CheckOne(std::initializer_list<int> group, int id);
    Celement* m_piece;
};
