/*
 * Fills a command table with rows that pass the drape commands to the 3D control. Control and
 * active document are looked up afresh when a row runs or its state is asked, so a row keeps no
 * pointer to either. Clearing the cloth also tells the view of each document window, and the VRML
 * export asks for a file name and then checks on disk what was written.
 */
#include "tailora/shell/DrapeCommands.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/messagebox.h"
#include "platform/resources.h"
#include "renderix/ui/PleqFileDlg.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/drape/MyDrapix.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/tools/ToolView.h"

namespace tailora {

namespace {

CTailoraDoc* ActiveDoc() { return GetMainFrame() != nullptr ? GetMainFrame()->GetActiveDoc() : nullptr; }

CToolView* ActiveToolView()
{
    return GetMainFrame() != nullptr ? dynamic_cast<CToolView*>(GetMainFrame()->ActiveView()) : nullptr;
}

// Asks for the VRML file's name and has the control write it; the control's answer says
// nothing of the file, so the file itself is looked at. A control that could not write it
// has said so, naming the file and the cause: the program tells only what the control did
// not (no scene to write, say).
void ExportVrml(CMyDrapix& drape)
{
    CTailoraDoc* doc = ActiveDoc();
    if (doc == nullptr)
        return;
    // An untitled style gives an empty proposal: the dialog then opens with no name and no
    // starting folder. Otherwise the name and its folder are passed separately.
    const std::string proposed = VrmlNameFor(doc->PathName());
    CPleqFileDlg dialog(false, "wrl", std::filesystem::path(proposed).filename().string().c_str(),
                        platform::OFN_OVERWRITEPROMPT | platform::OFN_HIDEREADONLY,
                        platform::ResText(IdsVrmlFilter).c_str(), GetMainFrame());
    if (!proposed.empty())
        dialog.m_ofn.initialDir = std::filesystem::path(proposed).parent_path().string();
    if (dialog.DoModal() != platform::IDOK)
        return;
    const std::string path = dialog.GetPathName();
    std::error_code ec;
    // Taken before the export so that an old file left untouched is not mistaken for a new one:
    // its time stays equal and written comes out false. A file that was not there gets the minimum
    // time, which the new file's time differs from.
    const auto before = std::filesystem::exists(path, ec) ? std::filesystem::last_write_time(path, ec)
                                                          : std::filesystem::file_time_type::min();
    // Compared again after the export: if the count has moved, a message has already been shown
    // and no second one follows.
    const unsigned long told = platform::MessagesShown();
    drape.ExportVRML(path);
    const bool written = std::filesystem::is_regular_file(path, ec) &&
                         std::filesystem::file_size(path, ec) > 0 &&
                         std::filesystem::last_write_time(path, ec) != before;
    if (!written && platform::MessagesShown() == told) {
        char text[2048];
        std::snprintf(text, sizeof text, platform::ResText(IdsVrmlNotWritten).c_str(), path.c_str());
        platform::ShowMessage(text, platform::ResText(IdsAppName),
                              platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

}  // namespace

std::string VrmlNameFor(const std::string& stylePath)
{
    if (stylePath.empty())
        return "";
    std::filesystem::path p(stylePath);
    // Only ".cus" is replaced; another ending is kept and added to. "coat.cus" gives "coat.wrl",
    // while "coat.old" gives "coat.old.wrl".
    if (p.extension() == ".cus")
        p.replace_extension(".wrl");
    else
        p += ".wrl";
    return p.string();
}

void AddDrapeCommands(platform::CommandTable& t)
{
    // A command that reaches the control; greyed without one.
    auto add = [&t](int id, std::function<void(CMyDrapix&)> run, bool needsStyle = false) {
        // Both handlers capture by value, because the table runs them long after this function and
        // its locals are gone.
        t.AddRow(
            id,
            [run](int) {
                if (CMyDrapix* drape = GetDrape())
                    run(*drape);
                return true;
            },
            [needsStyle](int, platform::CommandUI& ui) {
                ui.enabled =
                    GetDrape() != nullptr && (!needsStyle || (ActiveDoc() && ActiveDoc()->IsValid()));
            });
    };
    add(
        CmdDrape,
        [](CMyDrapix& drape) {
            CTailoraDoc* doc = ActiveDoc();
            if (doc == nullptr || !doc->IsValid())
                return;
            if (CToolView* view = ActiveToolView())
                view->ReturnToIdle();
            // The control gets the address of the document's own data. The frame passes the same
            // address to Disconnect before the document is destroyed, and that pairing must be
            // kept.
            drape.LoadAndSimulate(&doc->m_data);
        },
        true);
    add(
        CmdDrapeReset, [](CMyDrapix& drape) { drape.Reset(); }, true);
    add(CmdDrapeSingleStep, [](CMyDrapix& drape) { drape.SingleStep(); });
    add(CmdDrapeRefresh, [](CMyDrapix& drape) { drape.Refresh(); });
    add(CmdDrapeZoomAll, [](CMyDrapix& drape) { drape.ZoomAll(); });
    add(CmdDrapeWireFrame, [](CMyDrapix& drape) { drape.WireFrame(); });
    add(CmdDrapeSmooth, [](CMyDrapix& drape) { drape.Smooth(); });
    add(CmdDrapeSprings, [](CMyDrapix& drape) { drape.DrawSprings(); });
    add(CmdLoadAvatar, [](CMyDrapix& drape) { drape.Open3DObject(); });
    add(CmdAutoRotate, [](CMyDrapix& drape) { drape.AutoRotate(); });
    // The control is shared by all document windows, so after the cloth is cleaned each tool view
    // drops its 3D location, not just the active one.
    add(CmdClearCloth, [](CMyDrapix& drape) {
        drape.Clean();
        if (CMainFrame* frame = GetMainFrame())
            for (const auto& child : frame->Children())
                if (auto* view = dynamic_cast<CToolView*>(child->View()))
                    view->ClearLocate3D();
    });
    add(CmdExportVrml, ExportVrml);
}

}  // namespace tailora
