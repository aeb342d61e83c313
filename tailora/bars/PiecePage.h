// The properties bar's piece page (143), also run as the piece properties dialog: the name,
// code, description and quantity of the current piece, the side of the body it hangs on,
// its texture and the texture's scale, and its cloth constants. An edited field is written
// when it loses the focus (the side when one is chosen) into every selected piece, as one
// undo step; only the field that was edited is written.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "tailora/bars/ScrollPage.h"

class CElement;

namespace tailora {

// What the pages ask of the program: the drape is told when a piece's side or texture
// changed (its host fills the slot).
struct TailoraPageHooks {
    std::function<void(CTailoraDoc&)> UpdateDrape;
};
TailoraPageHooks& PageHooks();

// The side entries' placement codes, in the order of the entries.
inline constexpr int kSideCodes[] = {412, 413, 414, 415, 416, 417, 433, 422, 434, 435, 423, 424};

class CPieceInfoDlg : public CScrollPageDlg {
public:
    // A page of the bar (no document), or the modal dialog on a document.
    explicit CPieceInfoDlg(CTailoraDoc* doc = nullptr);

    bool SetDocument(CTailoraDoc* doc) override;
    void EnableControls(bool enable) override;
    // Runs as a modal dialog over the selected pieces, starting from the construction
    // values; IDOK or IDCANCEL.
    int RunModal(platform::Window* owner);

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    // Called after the page changed the document.
    std::function<void()> changed;

    struct Fields {
        std::string code, description, name, texture;
        int quantity = 0;
        int side = 0;
        double textureScale = 1.0, edge = 6.0, damping = 0.4, unitMass = 1.0, bend = 0.1, stitch = 0.0,
               restitution = 3.0;
        double tiles = 1.0;
    };
    const Fields& Values() const { return m_f; }

private:
    void LoadPiece(CElement& piece);
    // The field of a control written into the selected pieces.
    void WriteField(int id);
    // The fields edited and not yet written.
    void WritePending();
    // The texture field into the piece; false when a picture was named and could not be read.
    bool WriteTexture(CElement& piece);
    void Browse();

    CTailoraDoc* m_doc = nullptr;
    CElement* m_piece = nullptr;
    std::string m_folder;
    Fields m_f;
    std::set<int> m_edited;
    bool m_modal = false;
};

}  // namespace tailora
