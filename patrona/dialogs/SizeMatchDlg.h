#pragma once
// The size-matching dialog of merge and paste: the current and incoming sizes of both
// size sets side by side (base sizes marked "* "), the way the sizes pair up, and a
// check box that switches the second size set off. Its lists only show the sizes.

#include <cstdint>
#include <string>

#include "patrona/dialogs/InMemoryDialog.h"
#include "platform/ui.h"
#include "patrona/grading/SizeMatching.h"

class CSizeMatchDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24314;
    static constexpr int CurrentFirstList = 1171, IncomingFirstList = 1172;
    static constexpr int CurrentSecondList = 1173, IncomingSecondList = 1174;
    static constexpr int IncomingFirstCount = 1584, CurrentFirstCount = 1585;
    static constexpr int CurrentSecondCount = 1586, IncomingSecondCount = 1587;
    static constexpr int KeepCurrentRadio = 1581, TakeIncomingRadio = 1582, MergeNamesRadio = 1583;
    static constexpr int DropSecondSetCheck = 1588;

    // The lists must outlive the dialog. A base index not below its list's count is 0.
    explicit CSizeMatchDlg(const CSizeMatchLists& lists, platform::Window* parent = nullptr);

    int IsAccepted() const { return m_accepted; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    int GetDropSecondSet() const { return m_dropSecondSet; }

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    // The radio button preset for a mode and the four list counts (0 for none).
    static int DefaultRadio(int mode, int currentFirst, int incomingFirst, int currentSecond,
                            int incomingSecond);

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void FillList(int listId, int countId, const CSizeNameList& names, int base);
    void SelectBases();

    const CSizeMatchLists& m_lists;
    int m_bases[4] = {};
    int m_accepted = 0;
    int m_mode = 0;
    int m_dropSecondSet = 0;
};

// Answers SizeMatchHooks().AskSizeMatch with the dialog.
void InstallSizeMatchDialog();
