#pragma once
// The display flag words (what is drawn of pieces and of their internal objects) kept
// in velmora.ini, and the display settings sheet that edits them: four pages of check
// boxes, each bound to bits of the two words. Pages the user never opened leave their
// bits alone; Cancel leaves both words as they were.

#include <cstdint>
#include <string>

#include "patrona/piece/ModelHooks.h"
#include "platform/ui.h"

constexpr uint32_t DefaultShowModePiece = 0x3187005F;
constexpr uint32_t DefaultShowModeInternal = 0x100FF3FF;
// Set by the one-page display dialog only: markers and labels at the base size off.
constexpr uint32_t ShowModeNoBaseMarkers = 0x20;
constexpr uint32_t ShowModeLinkedPieces = 0x10000;

constexpr int AppTitleStringId = 28719;
constexpr int DisplaySheetCaptionStringId = 40002;
constexpr int DisplaySheetCommand = 619;
constexpr int ToggleLinkedPiecesCommand = 785;

// Reads both words (a missing or damaged value gives the default) and clears the
// base-marker bit of the piece word.
void LoadShowModeWords();
// Writes "ShowModePiece", then "ShowModeInternal".
void WriteShowModeWords();
// Command 785: linked pieces shown or not, written at once.
void ToggleLinkedPiecesShown();

// One page: check boxes bound to bits of the two words.
class CDisplayPage : public platform::PropertyPage {
public:
    struct Binding {
        int control;
        bool internalWord;
        uint32_t bit;
    };
    CDisplayPage(int templateId, std::string caption, uint32_t* pieceWord, uint32_t* internalWord);
    bool OnInitDialog() override;
    void OnOK() override;
    uint32_t* PieceWord() const { return m_piece; }
    uint32_t* InternalWord() const { return m_internal; }

protected:
    virtual const Binding* Bindings(int& count) const = 0;
    virtual void ApplyEnabling() {}
    // After the boxes went into the words.
    virtual void AfterStore() {}
    void EnableControl(int id, bool enable);

private:
    uint32_t* m_piece;
    uint32_t* m_internal;
};

class CExternalPage final : public CDisplayPage {
public:
    static constexpr int TemplateId = 133;
    CExternalPage(uint32_t* pieceWord = nullptr, uint32_t* internalWord = nullptr);
    bool OnCommand(int id, int code) override;

protected:
    const Binding* Bindings(int& count) const override;
    void ApplyEnabling() override;
};

class CInternalPage final : public CDisplayPage {
public:
    static constexpr int TemplateId = 132;
    CInternalPage(uint32_t* pieceWord = nullptr, uint32_t* internalWord = nullptr);

protected:
    const Binding* Bindings(int& count) const override;
};

class CSpecialPage final : public CDisplayPage {
public:
    static constexpr int TemplateId = 136;
    static constexpr int Notches = 1527, NotchDigit = 1541, Axes = 1528, Darts = 1529, DrawDarts = 1543;
    CSpecialPage(uint32_t* pieceWord = nullptr, uint32_t* internalWord = nullptr);
    bool OnCommand(int id, int code) override;

protected:
    const Binding* Bindings(int& count) const override;
    void ApplyEnabling() override;
    void AfterStore() override;
};

class CPlotSpecialPage final : public CDisplayPage {
public:
    static constexpr int TemplateId = 134;
    CPlotSpecialPage(uint32_t* pieceWord = nullptr, uint32_t* internalWord = nullptr);
    bool OnInitDialog() override;

protected:
    const Binding* Bindings(int& count) const override;
    void AfterStore() override;
};

// The sheet of command 619, bound to the design's two words.
class CDisplayPieceSheet final : public platform::PropertySheet {
public:
    explicit CDisplayPieceSheet(int captionId = DisplaySheetCaptionStringId,
                                platform::Window* parent = nullptr, int firstPage = 0);
    CDisplayPieceSheet(const char* caption, platform::Window* parent, int firstPage);
    int DoModal() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Runs when the pages have stored their bits; the modal result.
    int OnOk();

    CExternalPage& External() { return m_external; }
    CInternalPage& Internal() { return m_internal; }
    CSpecialPage& Special() { return m_special; }
    CPlotSpecialPage& PlotSpecial() { return m_plot; }

private:
    void AddPages();
    CExternalPage m_external;
    CInternalPage m_internal;
    CSpecialPage m_special;
    CPlotSpecialPage m_plot;
};

// Command 619: the sheet, modal.
void RunDisplaySettings(platform::Window* parent);
