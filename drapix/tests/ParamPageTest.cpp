// The simulation parameter page on Qt off-screen, opened as the control's "Properties":
// it shows the scene's values, writes what the user typed back into them on OK, and keeps
// the sheet open with the range's message, the focus on the field and nothing written
// when a value is out of range or no number. The module's templates show their labels
// whole, and its texts and cursors are there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datrix/SimParams.h"
#include "drapix/control/ParamPage.h"
#include "platform/focus.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/LabelFit.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "resources/drapix_res/drapix_res.h"

namespace {

using platform::Dialog;

// A press and release of the left button on a dialog's control, near its left end (a check
// box takes clicks on its box and its words only).
void Click(Dialog& d, int id)
{
    platform::Window* w = d.GetDlgItem(id);
    // ASSERT_NE leaves just this helper, not the test that called it: for an unknown id the
    // failure is recorded and the caller goes on without the click.
    ASSERT_NE(w, nullptr) << id;
    const platform::Rect r = w->GetClientRect();
    // A control less than 20 wide is hit in its middle instead, so the point stays inside it: a
    // width of 12 gives x = 6, a width of 200 gives x = 10.
    const platform::Point mid{std::min(10, r.Width() / 2), r.Height() / 2};
    EXPECT_TRUE(platform::qt::SendMouse(*w, platform::MouseEvent::LDown, mid));
    EXPECT_TRUE(platform::qt::SendMouse(*w, platform::MouseEvent::LUp, mid));
}

class ParamPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers left in the queue by an earlier test would be given to this one's dialogs, so
        // the queue is emptied before the body runs.
        platform::testing::InstallQtOffscreen();
        platform::qt::SetUnattended(true);
        platform::qt::ClearAnswers();
    }
    void TearDown() override
    {
        // An answer still queued means that an expected sheet or message box never came up. This
        // has to be read before ClearAnswers, which would hide it.
        EXPECT_EQ(platform::qt::PendingAnswers(), 0);
        platform::qt::ClearAnswers();
        platform::qt::SetUnattended(false);
        platform::headless::Install();
    }
    // Opens the properties on target; answer runs on the page inside the shown sheet.
    int Open(CSimParams* target, std::function<void(Dialog& sheet, Dialog& page)> answer)
    {
        // The answer is queued before the sheet is opened, because ShowSimulationProperties
        // returns its result once the sheet has ended. The callers' lambdas may therefore capture
        // their locals by reference: those outlive the call.
        platform::qt::PushDialogAnswer([answer](Dialog& d) {
            // The cast to a reference throws if the dialog is no property sheet. The assertions
            // below leave just this lambda, so on a failure the caller's answer doesn't run and
            // what it should have filled in keeps its start value.
            auto& sheet = dynamic_cast<platform::PropertySheet&>(d);
            ASSERT_EQ(sheet.GetPageCount(), 1);
            Dialog* page = sheet.GetPage(0);
            ASSERT_TRUE(page->IsWindow());
            answer(sheet, *page);
        });
        return ShowSimulationProperties(target, nullptr);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
    // whole life of the sheet.
    platform::testing::TestEnv env{"velmora-drapix-page"};
};

TEST_F(ParamPageTest, ThePageShowsTheScenesValuesAndOkWithoutChangesKeepsThem)
{
    CSimParams scene;
    // Filled in a fixed order, the twelve text fields first and then the two check boxes. The
    // comparison with expected depends on that order, so a new field goes into both lists at the
    // same place.
    std::vector<std::pair<int, std::string>> shown;
    std::string caption, pageCaption;
    const int result = Open(&scene, [&](Dialog& sheet, Dialog& page) {
        caption = sheet.GetWindowText();
        pageCaption = dynamic_cast<platform::PropertyPage&>(page).Caption();
        for (int id : {IDC_ITERATIONS, IDC_TIME_STEP, IDC_GRAVITY, IDC_COLLISION_TOL, IDC_RESTITUTION,
                       IDC_RESOLUTION, IDC_UNIT_MASS, IDC_EDGE_CONST, IDC_DAMPING, IDC_BEND_CONST,
                       IDC_STITCH_CONST, IDC_WORLD_DAMPING})
            shown.push_back({id, page.GetDlgItemText(id)});
        shown.push_back({IDC_USE_GRAVITY, std::to_string(page.IsDlgButtonChecked(IDC_USE_GRAVITY))});
        shown.push_back(
            {IDC_USE_WORLD_DAMPING, std::to_string(page.IsDlgButtonChecked(IDC_USE_WORLD_DAMPING))});
        Click(sheet, platform::IDOK);
    });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_EQ(caption, "MyDrapix Control Properties");
    EXPECT_EQ(pageCaption, "General");
    // These are texts, not numbers, so the formatting counts too: a time step shown as "0.300000"
    // would fail although its value is right.
    const std::vector<std::pair<int, std::string>> expected = {
        {IDC_ITERATIONS, "12"},     {IDC_TIME_STEP, "0.3"},      {IDC_GRAVITY, "-0.06"},
        {IDC_COLLISION_TOL, "0.5"}, {IDC_RESTITUTION, "1.15"},   {IDC_RESOLUTION, "3"},
        {IDC_UNIT_MASS, "1"},       {IDC_EDGE_CONST, "6"},       {IDC_DAMPING, "0.15"},
        {IDC_BEND_CONST, "0.1"},    {IDC_STITCH_CONST, "4"},     {IDC_WORLD_DAMPING, "0.03"},
        {IDC_USE_GRAVITY, "1"},     {IDC_USE_WORLD_DAMPING, "1"}};
    EXPECT_EQ(shown, expected);
    // OK was clicked with the fields as shown, so a value that changed on its way into the text
    // and back would be noticed here.
    EXPECT_TRUE(scene.SameValues(CSimParams()));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "");
}

TEST_F(ParamPageTest, TypedValuesReachTheScenesParametersOnOk)
{
    CSimParams scene;
    bool stopped = false;
    // Queued here and not through Open, because this test also passes ShowSimulationProperties a
    // third argument, the callback that sets stopped.
    platform::qt::PushDialogAnswer([&](Dialog& d) {
        Dialog& page = *dynamic_cast<platform::PropertySheet&>(d).GetPage(0);
        // Several values lie exactly on an end of their range, such as gravity -10, restitution 2
        // and resolution 20. Others are negative in fields that take them, such as -3 and -1.5.
        const std::pair<int, const char*> typed[] = {
            {IDC_TIME_STEP, "0.02"},  {IDC_GRAVITY, "-10"},         {IDC_COLLISION_TOL, "-3"},
            {IDC_RESTITUTION, "2"},   {IDC_RESOLUTION, "20"},       {IDC_UNIT_MASS, "0.5"},
            {IDC_EDGE_CONST, "100"},  {IDC_DAMPING, "0"},           {IDC_BEND_CONST, "-1.5"},
            {IDC_STITCH_CONST, "12"}, {IDC_WORLD_DAMPING, "-0.25"},
        };
        for (const auto& [id, text] : typed)
            page.SetDlgItemText(id, text);
        // The iterations typed key by key into the emptied field.
        page.SetDlgItemText(IDC_ITERATIONS, "");
        // The digit characters serve as key codes. Together they make 100, the highest number of
        // iterations accepted.
        for (int vk : {'1', '0', '0'})
            EXPECT_TRUE(platform::qt::PressKey(*page.GetDlgItem(IDC_ITERATIONS), vk));
        // A click toggles. Both this box and the gravity box start checked, so one click each
        // switches them off, which is why GetInt(2) and GetInt(3) are 0 below.
        Click(page, IDC_USE_WORLD_DAMPING);
        Click(page, IDC_USE_GRAVITY);
        Click(page, IDC_INITIAL_VELOCITY);
        Click(d, platform::IDOK);
    });
    const int result = ShowSimulationProperties(&scene, nullptr, [&] { stopped = true; });
    EXPECT_EQ(result, platform::IDOK);
    EXPECT_TRUE(stopped);
    const CSimParams defaults;
    // Pairs the number of a stored real with the value typed for it, for example 14 with the
    // gravity of -10. Numbers 3, 9 and 12 got no text and must keep their defaults. The comparison
    // is exact: 0.02 has no exact binary form and is stored with float precision, hence
    // double(0.02f), while values like -1.5 and 0.5 are the same in both types.
    struct Real {
        int n;
        double value;
    } const reals[] = {{1, double(0.02f)}, {2, -3.0},  {3, defaults.GetReal(3)},
                       {4, 0.0},           {5, 100.0}, {6, 2.0},
                       {7, -1.5},          {8, 12.0},  {9, defaults.GetReal(9)},
                       {10, -0.25},        {11, 20.0}, {12, defaults.GetReal(12)},
                       {13, 0.5},          {14, -10.0}};
    for (const Real& r : reals)
        EXPECT_EQ(scene.GetReal(r.n), r.value) << "real " << r.n;
    EXPECT_EQ(scene.GetInt(1), defaults.GetInt(1));
    EXPECT_EQ(scene.GetInt(2), 0);  // gravity switched off
    EXPECT_EQ(scene.GetInt(3), 0);  // world damping switched off
    EXPECT_EQ(scene.GetInt(4), 100);
}

// Each value out of its range, or no number, keeps the sheet open with the message, the
// focus on its field and the scene untouched; the range's ends are accepted.
TEST_F(ParamPageTest, AValueOutOfItsRangeIsRefusedWithItsMessageAndTheEndsAreAccepted)
{
    struct Case {
        int id;
        const char* text;
        const char* message;  // empty: accepted
    } const cases[] = {
        {IDC_ITERATIONS, "0", "Please enter an integer between 1 and 100."},
        {IDC_ITERATIONS, "101", "Please enter an integer between 1 and 100."},
        {IDC_ITERATIONS, "1", ""},
        {IDC_ITERATIONS, "100", ""},
        {IDC_ITERATIONS, "ten", "Please enter an integer."},
        {IDC_TIME_STEP, "0.01", "Please enter a number between 0.02 and 0.4."},
        {IDC_TIME_STEP, "0.02", ""},
        {IDC_TIME_STEP, "0.4", ""},
        {IDC_GRAVITY, "-10.5", "Please enter a number between -10 and 10."},
        {IDC_GRAVITY, "-10", ""},
        {IDC_GRAVITY, "10", ""},
        {IDC_RESTITUTION, "0.04", "Please enter a number between 1 and 2."},
        {IDC_RESOLUTION, "20.5", "Please enter a number between 0 and 20."},
        {IDC_EDGE_CONST, "-1", "Please enter a number between 0 and 100."},
        {IDC_DAMPING, "100.5", "Please enter a number between 0 and 100."},
        {IDC_UNIT_MASS, "a lot", "Please enter a number."},
        {IDC_BEND_CONST, "-1000", ""},
        {IDC_STITCH_CONST, "-7", ""},
        {IDC_WORLD_DAMPING, "-2", ""},
        {IDC_COLLISION_TOL, "-0.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        const bool refused = *c.message != 0;
        // A new scene for each case, so that a value accepted in one round can't make the
        // comparison with the defaults pass or fail in the next.
        CSimParams scene;
        bool stayedOpen = false;
        int focused = 0;
        // The message box comes up during the click on OK, so its answer has to be waiting before
        // the sheet opens. Accepted cases queue none, as no box is expected.
        if (refused)
            platform::qt::PushMessageBoxAnswer(platform::IDOK);
        const int result = Open(&scene, [&](Dialog& sheet, Dialog& page) {
            page.SetDlgItemText(c.id, c.text);
            Click(sheet, platform::IDOK);
            // State and focus are read between the two clicks: Cancel would end the sheet and with
            // it what is being tested.
            stayedOpen = !sheet.ModalEnded();
            focused = platform::FocusedControl(page);
            // A refused sheet is still modal and has to be cancelled, or Open would not return.
            // That is also why the result of a refused case is IDCANCEL.
            if (stayedOpen)
                Click(sheet, platform::IDCANCEL);
        });
        EXPECT_EQ(stayedOpen, refused);
        if (refused) {
            EXPECT_EQ(result, platform::IDCANCEL);
            EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), c.message);
            EXPECT_EQ(focused, c.id);
            EXPECT_TRUE(scene.SameValues(CSimParams()));
        } else {
            EXPECT_EQ(result, platform::IDOK);
            // This holds because each accepted text differs from the default of its field. A new
            // case such as "12" for the iterations would be accepted and still fail here.
            EXPECT_FALSE(scene.SameValues(CSimParams()));
        }
        platform::qt::ClearAnswers();
    }
}

// Opened without a scene the page shows its own start values, whose restitution lies
// outside its range: OK is refused on that field.
TEST_F(ParamPageTest, WithoutASceneThePageStartsFromItsOwnValues)
{
    // For the box that refuses the restitution of 0.04, which is below the lowest accepted value
    // of 1.
    platform::qt::PushMessageBoxAnswer(platform::IDOK);
    std::string restitution, iterations;
    int focused = 0;
    const int result = Open(nullptr, [&](Dialog& sheet, Dialog& page) {
        restitution = page.GetDlgItemText(IDC_RESTITUTION);
        iterations = page.GetDlgItemText(IDC_ITERATIONS);
        Click(sheet, platform::IDOK);
        focused = platform::FocusedControl(page);
        Click(sheet, platform::IDCANCEL);
    });
    EXPECT_EQ(result, platform::IDCANCEL);
    // Compared as float, since 0.04 has no exact binary form and the text may carry the digits of
    // either precision.
    EXPECT_EQ(float(std::stod(restitution)), 0.04f);
    // A scene's default would be 12, so the 10 shows that the values come from the page itself.
    EXPECT_EQ(iterations, "10");
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Please enter a number between 1 and 2.");
    EXPECT_EQ(focused, IDC_RESTITUTION);
}

TEST_F(ParamPageTest, TheModuleHoldsItsTextsAboutBoxCursorsAndWholeLabels)
{
    const platform::ResModule res = LoadDrapixRes();
    ASSERT_NE(res, nullptr);
    // value_or turns a missing string into an empty one, so the test reports a mismatch and goes
    // on to the other texts.
    EXPECT_EQ(platform::LoadResString(res, IDS_DRAPIX).value_or(""), "MyDrapix Control");
    EXPECT_EQ(platform::LoadResString(res, IDS_DRAPIX_PPG).value_or(""), "MyDrapix Property Page");
    EXPECT_EQ(platform::LoadResString(res, IDS_DRAPIX_PPG_CAPTION).value_or(""), "General");
    const platform::DialogTemplate* about = res->FindDialog(IDD_ABOUTBOX_DRAPIX);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->caption, "About MyDrapix Control");
    for (int id : std::vector<int>{IDCUR_PICKED, IDCUR_ROTATE, IDCUR_PAN, IDCUR_ZOOM, IDI_ABOUTDLL}) {
        const platform::Bitmap* b = res->FindIcon(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->width, 32);
        int opaque = 0;
        // The top byte of a pixel is its alpha, and 0xFF counts as fully opaque. Of the 1024
        // pixels more than 40 and fewer than 924 must be so, which rules out a blank picture as
        // well as a solid square.
        for (uint32_t p : b->pixels)
            opaque += (p >> 24) == 0xFF;
        EXPECT_GT(opaque, 40) << id;
        EXPECT_LT(opaque, 32 * 32 - 100) << id;
        // Asked for the icon IDI_ABOUTDLL too, so the function has to give a point inside the
        // picture for that id as well.
        const platform::Point hot = DrapixCursorHotSpot(id);
        EXPECT_TRUE(hot.x >= 0 && hot.x < 32 && hot.y >= 0 && hot.y < 32) << id;
    }
    int dialogs = 0;
    for (const auto& [key, t] : res->Dialogs()) {
        ++dialogs;
        // ADD_FAILURE doesn't stop the loop, so one run lists the cut labels of all dialogs.
        for (const std::string& cut : platform::testing::CutLabels(t))
            ADD_FAILURE() << "dialog " << key << " (" << t.caption << "): " << cut;
    }
    // Without the count an empty list of dialogs would pass the loop unnoticed. A template added
    // to the module has to be counted here.
    EXPECT_EQ(dialogs, 2);
}

}  // namespace
