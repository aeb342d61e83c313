// The change channel: the notices of one piece of work reach every listener together, once
// each, in one pass when the Qt event loop is idle (QT_QPA_PLATFORM=offscreen).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <utility>
#include <vector>

#include "platform/changes.h"
#include "platform/headless.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/ui.h"

using platform::Change;
using platform::Changes;

namespace {

class ChangeChannelTest : public ::testing::Test {
protected:
    void SetUp() override { Changes().Reset(); }
    void TearDown() override
    {
        Changes().Reset();
        platform::headless::Install();
    }
};

TEST_F(ChangeChannelTest, OnePassAtIdleHearsEachNoticeOnceInTheOrderTold)
{
    platform::testing::InstallQtOffscreen();
    std::vector<std::vector<Change>> first, second;
    Changes().Subscribe([&](const std::vector<Change>& c) { first.push_back(c); });
    const int leaving = Changes().Subscribe([&](const std::vector<Change>& c) { second.push_back(c); });

    // One command's notices: told again and again, heard once, after the work is done.
    for (int i = 0; i < 3; ++i) {
        Changes().Notify(1, 0);
        Changes().Notify(2, 7);
        Changes().Notify(1, 0);
    }
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(Changes().Pending());
    QCoreApplication::processEvents();
    const std::vector<Change> told{{1, 0}, {2, 7}};
    EXPECT_EQ(first, std::vector<std::vector<Change>>{told});
    EXPECT_EQ(second, std::vector<std::vector<Change>>{told});
    EXPECT_FALSE(Changes().Pending());

    // Nothing told: no pass. A listener that left hears no more.
    QCoreApplication::processEvents();
    EXPECT_EQ(first.size(), 1u);
    Changes().Unsubscribe(leaving);
    Changes().Notify(3, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(ChangeChannelTest, ANoticeToldDuringAPassGoesToTheNextAndAnEarlyPassLeavesNoStalePass)
{
    platform::testing::InstallQtOffscreen();
    std::vector<std::vector<Change>> heard;
    bool tellAnother = true;
    Changes().Subscribe([&](const std::vector<Change>& c) {
        heard.push_back(c);
        if (std::exchange(tellAnother, false))
            Changes().Notify(9, 0);  // a view's own repaint tells another change
    });
    Changes().Notify(1, 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::vector<Change>>{{{1, 0}}, {{9, 0}}}));

    // A pass run at once (a caller that needs its views now): the posted one runs empty.
    heard.clear();
    Changes().Notify(4, 2);
    Changes().Deliver();
    EXPECT_EQ(heard.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ChangeChannelTest, AHeldChannelKeepsItsNoticesForOnePassAfterTheLastRelease)
{
    platform::testing::InstallQtOffscreen();
    std::vector<std::vector<Change>> heard;
    Changes().Subscribe([&](const std::vector<Change>& c) { heard.push_back(c); });
    Changes().Hold();
    Changes().Hold();
    // A long run tells and pumps the event loop: nobody hears until it is over. A view
    // that shows the run as it goes looks at what was told since it last looked.
    std::size_t looked = Changes().ToldCount();
    const auto toldSinceLooked = [&looked] {
        std::vector<Change> told = Changes().ToldSince(looked);
        looked = Changes().ToldCount();
        return told;
    };
    for (int step = 1; step <= 3; ++step) {
        Changes().Notify(1, step);
        Changes().Notify(9, 0);
        QCoreApplication::processEvents();
        // In the order first told since the last pass.
        const std::vector<Change> told =
            step == 1 ? std::vector<Change>{{1, 1}, {9, 0}} : std::vector<Change>{{9, 0}, {1, step}};
        EXPECT_EQ(toldSinceLooked(), told);
    }
    EXPECT_TRUE(toldSinceLooked().empty());
    Changes().Notify(1, 1);
    EXPECT_EQ(toldSinceLooked(), (std::vector<Change>{{1, 1}}));
    Changes().Release();
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.empty());
    Changes().Release();
    EXPECT_TRUE(heard.empty());  // at idle, not in the release
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::vector<Change>>{{{1, 1}, {9, 0}, {1, 2}, {1, 3}}}));
    // What a view tells of its own work while the channel is quiet is no change.
    heard.clear();
    {
        const platform::QuietChanges quiet;
        Changes().Notify(3, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.empty());
    heard.push_back({});
    // A release too many changes nothing.
    Changes().Release();
    Changes().Notify(2, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ChangeChannelTest, WithoutAnEventLoopTheNoticesWaitForTheirPass)
{
    std::vector<Change> heard;
    Changes().SetIdlePoster({});
    int view = 0;
    Changes().Resubscribe(view, [&](const std::vector<Change>& c) { heard = c; });
    Changes().Notify(5, 1);
    Changes().Notify(5, 2);
    EXPECT_TRUE(heard.empty());
    Changes().Deliver();
    EXPECT_EQ(heard, (std::vector<Change>{{5, 1}, {5, 2}}));
    EXPECT_TRUE(platform::Told(heard, 5, 2));
    EXPECT_FALSE(platform::Told(heard, 5, 3));
    // The view installed again hears each pass once, with its new listener.
    int passes = 0;
    Changes().Resubscribe(view, [&](const std::vector<Change>&) { ++passes; });
    heard.clear();
    Changes().Notify(6, 0);
    Changes().Deliver();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(passes, 1);
}

}  // namespace
