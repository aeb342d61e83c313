#include "import/dialogs/DictionaryDlg.h"

#include "import/dialogs/SettingsControls.h"
#include "import/dialogs/SettingsDialogs.h"
#include "import/settings/ImportSettings.h"
#include "resources/import_res/import_res.h"

static_assert(std::size(CDictionaryDlg::Fields) == 21);

CDictionaryDlg::CDictionaryDlg(platform::Window* owner) : CLumDialog(TemplateId, owner, 0, LoadImportRes()) {}

bool CDictionaryDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    const auto keys = DictionaryKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        SetDlgItemText(Fields[i], ReadSettingText(keys[i], 31));
    return true;
}

void CDictionaryDlg::OnOK()
{
    const auto keys = DictionaryKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        WriteSetting(keys[i], trim_separators(GetDlgItemText(Fields[i]).substr(0, 31)));
    EndDialog(platform::IDOK);
}

bool CDictionaryDlg::OnCommand(int id, int code)
{
    if (id == DefaultsButton && code == platform::BN_CLICKED) {
        const auto keys = DictionaryKeys();
        for (std::size_t i = 0; i < keys.size(); ++i)
            SetDlgItemText(Fields[i], keys[i].def);
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

extern "C" int setup_dictionary_dialog(int, platform::Window* owner)
{
    try {
        CDictionaryDlg dlg(owner);
        return importdlg::RunModal(dlg);
    } catch (const std::exception&) {
        return 0;
    }
}
