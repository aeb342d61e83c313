// A piece mirrored about its fold: the equal-segment set or the fold notches, by setting.

#include <gtest/gtest.h>

#include <vector>

#include "patrona/commands/FoldMirror.h"
#include "patrona/dialogs/EqualSegmentsDlg.h"
#include "patrona/geomops/tests/EqualSegmentTestEnv.h"
#include "patrona/piece/EqualSegments.h"

namespace {

class FoldMirror : public EqualSegmentFixture {};

TEST_F(FoldMirror, SettingChoosesTheSetKindOrOnlyTheFoldNotches)
{
    struct Case {
        int mode;  // 0 YES, 1 LENGTH, 2 NO
        bool set;
        int kind;
    };
    for (const Case& c :
         std::vector<Case>{{0, true, EqualSegmentShape}, {1, true, EqualSegmentBaseLength}, {2, false, 0}}) {
        SCOPED_TRACE(c.mode);
        ResetPatronaState();
        WriteEqualSegmentSettings({c.mode, 2});
        Celement* piece = AddPiece({{0, 0}, {0, 10}, {5, 12}, {10, 10}, {10, 0}, {5, -2}});
        CContourPoint* foldA = piece->GetPointAt(2);
        CContourPoint* foldB = piece->GetPointAt(5);
        // A notch on the fold's neighbour at the fold's own place ends on the fold point.
        auto* notch = new Cnotch();
        notch->Angle = 135;
        foldA->GetNotches().Add(notch);
        CEqualSegmentSet* set = ApplyFoldMirrorSetting(*piece, foldA, foldB);
        EXPECT_EQ(set != nullptr, c.set);
        if (set) {
            EXPECT_EQ(set->Kind, c.kind);
            EXPECT_EQ(set->MemberCount(), 2);
        } else {
            EXPECT_EQ(EqualSegmentSets(), nullptr);
        }
        ASSERT_EQ(foldA->GetNotches().GetSize(), 1);
        EXPECT_EQ(foldA->GetNotches()[0]->Angle, 180);
    }
}

}  // namespace
