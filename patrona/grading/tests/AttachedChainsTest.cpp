#include <gtest/gtest.h>

#include "patrona/grading/AttachedChains.h"
#include "patrona/piece/Axis.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class AttachedChains : public PatronaTest {};

TEST_F(AttachedChains, TheDisplayFilterByKind)
{
    Caxe one(2, 1, nullptr, 0, ""), two(2, 1, nullptr, 0, ""), nine(2, 1, nullptr, 0, "");
    one.SetKind(1);
    two.SetKind(2);
    nine.SetKind(9);
    Design().ShowModeInternal = 0x4;
    EXPECT_FALSE(IsAttachedObjectVisible(one));
    EXPECT_TRUE(IsAttachedObjectVisible(two));
    EXPECT_FALSE(IsAttachedObjectVisible(nine));
    Design().ShowModeInternal = 0x4 | 0x1000 | 0x40000;
    EXPECT_TRUE(IsAttachedObjectVisible(one));
    EXPECT_TRUE(IsAttachedObjectVisible(nine));
    Design().ShowModeInternal = 0;
    EXPECT_FALSE(IsAttachedObjectVisible(two));
}

TEST_F(AttachedChains, SpansGrowShrinkAndDeleteAtZero)
{
    Celement piece;
    for (int i = 0; i < 6; ++i)
        piece.AppendNewPoint(i, 0);
    CContourPoint* anchor = piece.GetPointAt(1);
    auto* a = new Caxe(-3, 1, nullptr, 0, "a");
    auto* b = new Caxe(5, 1, nullptr, 0, "b");
    b->InsertAfter(a);
    anchor->SetFirstAttached(a);
    GrowSpans(anchor->GetFirstAttached(), 1);
    EXPECT_EQ(a->GetSpan(), -4);
    EXPECT_EQ(b->GetSpan(), 6);
    ShrinkSpans(*anchor, 4);
    ASSERT_EQ(anchor->GetFirstAttached(), b);  // a reached 0 and went
    EXPECT_EQ(b->GetSpan(), 2);
    EXPECT_TRUE(IsAttachedEndPoint(piece, piece.GetPointAt(3)));
    EXPECT_TRUE(IsAttachedEndPoint(piece, anchor));
    EXPECT_FALSE(IsAttachedEndPoint(piece, piece.GetPointAt(4)));

    CopyAttachedChain(piece.GetPointAt(2), anchor, piece, false);
    ASSERT_NE(piece.GetPointAt(2)->GetFirstAttached(), nullptr);
    EXPECT_EQ(piece.GetPointAt(2)->GetFirstAttached()->GetSpan(), 1);

    EXPECT_EQ(DeleteAttachedOfKind(anchor->GetFirstAttached(), AttachedKind::Axis), nullptr);
    anchor->SetFirstAttached(nullptr);
}

TEST_F(AttachedChains, ChainOperationsReachEveryObject)
{
    Design().SizeCount = 4;
    auto* a = new Caxe(2, 1, nullptr, 0, "a");
    auto* b = new Caxe(3, 1, nullptr, 0, "b");
    b->InsertAfter(a);
    SyncSizesOfChain(a);
    EXPECT_EQ(a->GetSizeCount(), 4);
    EXPECT_EQ(b->GetSizeCount(), 4);
    delete b;
    delete a;
}

}  // namespace
