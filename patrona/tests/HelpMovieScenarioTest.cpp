// A person asks for the help movie of the tool in use and attaches a clip to a piece: the
// program started as `patrona` starts, on Qt's off-screen platform, driven through its
// menus. A stand-in player records what the program started it with.
#include <filesystem>
#include <fstream>

#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/HelpMovies.h"
#include "patrona/shell/MovieNoteDlg.h"
#include "patrona/testing/ProgramTest.h"
#include "patrona/testing/StandInPlayer.h"
#include "platform/profile.h"

namespace {

class ProgramScenarioHelpMovies : public ProgramScreenTest {
protected:
    // Tools > Draft, a click at each corner of a box and the right double click on the last.
    Celement* DraftBox()
    {
        SwitchOffCoordinateEntry();
        if (!Choose({"Tools", "Draft"}))
            return nullptr;
        const WorldPoint corners[] = {OnBoard(0.3, 0.3), OnBoard(0.7, 0.3), OnBoard(0.7, 0.7),
                                      OnBoard(0.3, 0.7)};
        for (const WorldPoint& p : corners)
            Click(p.x, p.y);
        RightDoubleClick(corners[3].x, corners[3].y);
        return Design().PieceArray->GetCount(1) == 1 ? Design().PieceArray->GetAt(0) : nullptr;
    }
};

TEST_F(ProgramScenarioHelpMovies, TheDraftToolsSecondMoviePlaysAndAClipIsKeptWithThePiece)
{
    StandInPlayer player("scplayer.exe");
    const std::string movies = env.Path("help movies");
    std::filesystem::create_directories(movies);
    for (const char* file : {"Draft1.scm", "Draft2.scm"})
        std::ofstream(movies + "/" + file) << "scm";
    Start("");
    platform::WriteProfileString(platform::kVelmoraIni, AppTitle(), "ScreenCam Dir", movies);

    Celement* piece = DraftBox();
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(Choose({"Tools", "Draft"}));
    ASSERT_TRUE(main->QueryCommand(HelpMoviesCommand).enabled);

    // Help > Help movies lists the two draft movies; the second is played, then OK.
    std::vector<std::string> titles;
    AnswerDialog([&](platform::Dialog& d) {
        platform::Window* list = d.GetDlgItem(CHelpMovieListDlg::ListControl);
        for (int i = 0; i < list->GetCount(); ++i)
            titles.push_back(list->GetItemText(i));
        list->SetCurSel(1);
        d.SendCommand(CHelpMovieListDlg::PlayButton);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Help", "Help movies..."}));
    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(player.Arguments(), (std::vector<std::string>{"/S", "/C", movies + "/Draft2.scm"}));

    // Pieces > Movie note: a clip's name typed, its picture size shown, kept.
    const std::string clip = env.Path("sewing.avi");
    {
        std::ofstream out(clip, std::ios::binary);
        const unsigned char avi[] = {'R', 'I', 'F', 'F', 80, 0, 0, 0, 'A',  'V',  'I', ' ',
                                     'L', 'I', 'S', 'T', 68, 0, 0, 0, 'h',  'd',  'r', 'l',
                                     'a', 'v', 'i', 'h', 56, 0, 0, 0, 0x40, 0x9C, 0,   0};  // 40 ms
        out.write(reinterpret_cast<const char*>(avi), sizeof avi);
        const uint32_t rest[] = {0, 0, 0, 100, 0, 1, 0, 160, 120, 0, 0, 0, 0};  // 100 frames of 160 x 120
        for (uint32_t v : rest)
            for (int b = 0; b < 4; ++b)
                out.put(char((v >> (8 * b)) & 0xFF));
    }
    std::string preview;
    int videoInk = -1, darkPixels = 0;
    AnswerDialog([&](platform::Dialog& d) {
        auto& note = dynamic_cast<CMovieNoteDlg&>(d);
        note.SetDlgItemText(CMovieNoteDlg::NameEdit, clip);
        note.OnCommand(CMovieNoteDlg::NameEdit, platform::EN_CHANGE);
        preview = note.Video().DescriptionLine();
        // The video window shows the clip's lines, light on dark.
        platform::PumpMessages();
        if (const auto picture = platform::qt::GrabWindow(note)) {
            const platform::Rect v = note.GetDlgItem(CMovieNoteDlg::VideoControl)->GetWindowRect();
            videoInk = 0;
            for (int y = v.top + 4; y < v.bottom - 4 && y < picture->height; ++y)
                for (int x = v.left + 4; x < v.right - 4 && x < picture->width; ++x) {
                    const uint32_t p = picture->pixels[size_t(y * picture->width + x)] & 0xFFFFFF;
                    darkPixels += p == 0;
                    videoInk += (p & 0xFF) > 0x80;
                }
            if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
                platform::qt::SaveWindowPng(note, std::string(dir) + "/movie-note.png");
        }
        note.SendCommand(CMovieNoteDlg::KeepButton);
    });
    ASSERT_TRUE(Choose({"Pieces", "Movie note..."}));
    EXPECT_EQ(preview, "160 x 120 pixels, 0:04");
    EXPECT_GT(darkPixels, 1000) << "the video window is drawn";
    EXPECT_GT(videoInk, 50) << "its lines show";
    EXPECT_EQ(piece->GetMovieName(), clip);
    EXPECT_EQ(Design().DocumentModified, 1);

    // The note is saved with the design and comes back with it.
    const std::string path = env.Path("noted.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    EXPECT_EQ(Design().PieceArray->GetAt(0)->GetMovieName(), clip);
}

}  // namespace
