// The piece information dialog (template 361, "Info..." Ctrl+I): one piece's names,
// quantity, placing attributes, buffer, material, quality and tool shown and edited. It is
// modeless and lives for the whole program (the classic layer's PartWindow); every
// initialisation re-reads the piece selected in the piece bar, Apply writes the fields
// into it and keeps the dialog open, Close hides it.
#pragma once

#include <array>
#include <string>

#include "laymor/dialogs/PieceDialogFields.h"
#include "lumdialogs/ShownNumbers.h"
#include "platform/ui.h"

namespace laymor {

enum PieceInfoControl : int {
    IdcInfoStyle = 4403,
    IdcInfoSize = 1101,
    IdcInfoName = 1100,
    IdcInfoCode = 1103,
    IdcInfoDescription = 1104,
    IdcInfoBlockX = 4524,
    IdcInfoBlockY = 4525,
    IdcInfoQuantity = 1102,
    IdcInfoPlies = 1120,
    IdcInfoRemainders = 1121,
    IdcInfoOrientNone = 4111,
    IdcInfoOrientLeft = 4112,
    IdcInfoOrientRight = 4113,
    IdcInfoOppositeNone = 4611,
    IdcInfoOppositeUpDown = 4612,
    IdcInfoOppositeLeftRight = 4613,
    IdcInfoOneWay = 1105,
    IdcInfoTwoWay = 1106,
    IdcInfoAnyWay = 1107,
    IdcInfoFourWay = 1108,
    IdcInfoTilt = 4492,
    IdcInfoFlipNone = 4631,
    IdcInfoFlipX = 4632,
    IdcInfoFlipY = 4633,
    IdcInfoFoldUpDown = 1246,
    IdcInfoFoldLeftRight = 1247,
    IdcInfoBuffer = 1112,
    IdcInfoAround = 1009,
    IdcInfoUp = 1010,
    IdcInfoDown = 1011,
    IdcInfoRight = 1012,
    IdcInfoLeft = 1013,
    IdcInfoArea = 1119,
    IdcInfoPerimeter = 1125,
    IdcInfoAreaUnit = 1122,
    IdcInfoBufferUnit = 1124,
    IdcInfoPerimeterUnit = 1126,
    IdcInfoMaterial = 4467,
    IdcInfoTool = 4558,
    IdcInfoQuality = 4466,
    IdcInfoLocked = 1110,
    IdcInfoReportToFile = 4591,
    IdcInfoPrint = 3,
    IdcInfoSortSequence = 2096,
};
inline constexpr int kPieceInfoTemplate = 361;

class CPartDialog : public CPieceWindow {
public:
    CPartDialog();

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    // The shown piece's index in the piece table (-1 none).
    int PieceIndex() const { return m_index; }

private:
    void Fill();
    int m_index = -1;
    NameCombos m_names;
    std::array<std::string, 3> m_unitFormats;  // the unit labels' texts before a unit is named
    // The buffer (cm) and tilt (radians) fields' texts as filled, with the values they stand for.
    CShownNumbers m_shown;
};

}  // namespace laymor
