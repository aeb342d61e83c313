// Every dialog of the made-to-measure program shows its labels, check boxes, radio buttons
// and buttons whole in the font the window system gives it: each template is built over
// the running program's main window and each such control's text is measured against it.
#include "platform/testing/LabelFit.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

class DialogLabelsProgramTest : public tailoratest::TailoraProgramTest {};

TEST_F(DialogLabelsProgramTest, NoDialogOfTailoraCutsALabel)
{
    Start();
    const platform::ResModule res = LoadTailoraRes();
    ASSERT_NE(res, nullptr);
    int dialogs = 0;
    for (const std::string& cut : platform::testing::CutLabelsOfModule(res, main, dialogs))
        ADD_FAILURE() << cut;
    EXPECT_GE(dialogs, 5);
}

}  // namespace
