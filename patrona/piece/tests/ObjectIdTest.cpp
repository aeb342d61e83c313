// Object ids: one program-wide counter hands them out, to CUniqueId members and to
// NextObjectId alike; a copy takes a new id, an assignment keeps the target's.
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

namespace {

class ObjectIds : public PatronaTest {};

TEST_F(ObjectIds, OneCounterNumbersEveryObjectInTurn)
{
    SetObjectIdCounter(500);
    const CUniqueId a;
    const CUniqueId b;
    EXPECT_EQ(a.GetId(), 500);
    EXPECT_EQ(b.GetId(), 501);
    EXPECT_EQ(NextObjectId(), 502);
    const CUniqueId copy(a);
    EXPECT_EQ(copy.GetId(), 503);
    CUniqueId target;
    target = a;
    EXPECT_EQ(target.GetId(), 504);
    EXPECT_EQ(GetObjectIdCounter(), 505);
    EXPECT_EQ(target.SetId(42), 42);
    EXPECT_EQ(target.GetId(), 42);
    EXPECT_EQ(GetObjectIdCounter(), 505);  // a stored id leaves the counter alone

    SetStartObjectId(777);
    EXPECT_EQ(GetStartObjectId(), 777);
}

}  // namespace
