#pragma once
// The finder window: a property sheet with the Find, Piece and Edit pages, a column of
// command buttons at its right, the results list under the pages and a two-line echo
// line at the bottom. It holds what the pages share: the current piece chosen on the
// Piece page, the stop flag of long operations and each page's tab index.

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "finder/FinderPages.h"
#include "finder/FinderResultList.h"
#include "misc/Contour.h"
#include "platform/ui.h"

class CFinderDlg;

// The Stop button's extras: the stop flag its click sets, and the message pump every
// loop of the finder runs before each step. The pump lets pending events run once a
// time slice has passed since it last did, without waiting: a click on Stop, a repaint
// or a key is handled within a slice, and a walk over many files is not slowed by a
// wait per entry.
class CFinderStopButton {
public:
    void Bind(int* stop) { m_pStop = stop; }
    void Click()
    {
        if (m_pStop)
            *m_pStop = 1;
    }
    // Lets every pending event run when the slice has passed. Nonzero once the program
    // was asked to quit (then every loop stops).
    int PumpMessages();
    int m_nSliceMs = 15;  // 0: the events run at every call
    int m_nQuit = 0;
    // How often the pump was called and how often it let the events run.
    long m_nCalls = 0;
    long m_nPumped = 0;

private:
    int* m_pStop = nullptr;
    std::chrono::steady_clock::time_point m_lastPump{};
};

class CPropertySheetFind : public platform::PropertySheet {
public:
    static constexpr int kEchoId = 1105;
    static constexpr int kSelectAllId = 1100;
    static constexpr int kStopId = 1099;
    static constexpr int kEnlargeId = 1101;
    static constexpr int kSavePlacementId = 1045;
    static constexpr int kApplyId = 12321;

    explicit CPropertySheetFind(platform::Window* parent);
    ~CPropertySheetFind() override;

    int DoModal() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // The title bar's close box is ignored: the window closes through Cancel.
    void OnClose() override {}
    virtual int SavePlacement();
    void UpdateButtons() { UpdateButtons(CurrentTab()); }
    // The buttons of the page at a tab (a page that becomes active is not yet current).
    void UpdateButtons(int tab);
    int TabOf(const platform::PropertyPage* page) const;
    void EnlargeOrRestore();
    // Shows a text in the echo line.
    void Echo(const std::string& text);
    int PumpMessages() { return m_btnStop.PumpMessages(); }
    int CurrentTab() const { return GetActiveIndex(); }
    // Drops the current piece and its preview.
    void ClearCurrentPiece();

    CFinderDlg* m_pHost = nullptr;
    CPropertyPageFind m_pageFind;
    CPropertyPagePiece m_pagePiece;
    CPropertyPageEdit m_pageEdit;
    CPropertyPageReport m_pageReport;
    platform::Window* m_wndEcho = nullptr;
    std::unique_ptr<CFinderResultList> m_pResults;
    CFinderStopButton m_btnStop;
    int m_bStop = 0;
    int m_bPieceSet = 0;
    std::time_t m_tStyleFile = 0;
    int m_nPiece = -1;
    std::string m_strStyleFile, m_strPieceName, m_strPieceCode, m_strPieceDescription;
    myContour* m_pPreview = nullptr;
    int m_nTabFind = -1, m_nTabPiece = -1, m_nTabEdit = -1, m_nTabReport = -1;
    int m_bEnlarged = 0;
    platform::Rect m_rcRestore;

private:
    void LayOutLowerPart();
};
