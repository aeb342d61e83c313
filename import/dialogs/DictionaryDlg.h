#pragma once
// The dictionary dialog (setup_dictionary_dialog): the titles of the attribute texts of the
// AAMA and ASTM exchange files ([Dictionary]), which the conversion looks for and the
// exports write.

#include "lumdialogs/LumDialog.h"

class CDictionaryDlg : public CLumDialog {
public:
    static constexpr int TemplateId = 124;
    static constexpr int DefaultsButton = 1075;
    // The title fields in the order of DictionaryKeys().
    static constexpr int Fields[] = {1077, 1079, 1081, 1083, 1085, 1087, 1089, 1117, 1091, 1093, 1095,
                                     1097, 1099, 1101, 1103, 1105, 1107, 1109, 1111, 1113, 1115};

    explicit CDictionaryDlg(platform::Window* owner);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
};
