#include "platform/scoped_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Handles that record their closes. The invalid value is a parameter, so that
// one kind can say "none" with 0 (as a null pointer handle does) and another
// with -1 (as a descriptor does).
std::vector<int> closed;

template <int None>
struct RecordingTraits {
    using Handle = int;
    static int invalid() { return None; }
    static bool isValid(int handle) { return handle != None; }
    static bool close(int handle)
    {
        closed.push_back(handle);
        return handle != 13; // 13 is a handle whose close fails
    }
};

template <typename Traits>
class ScopedHandleTest : public ::testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};
using Kinds = ::testing::Types<RecordingTraits<0>, RecordingTraits<-1>>;
TYPED_TEST_SUITE(ScopedHandleTest, Kinds);

TYPED_TEST(ScopedHandleTest, NoneIsTheKindsOwnInvalidValueAndIsNeverClosed)
{
    using Handle = ScopedHandle<TypeParam>;
    {
        Handle none;
        EXPECT_EQ(none.get(), TypeParam::invalid());
        EXPECT_FALSE(none);
        Handle given(TypeParam::invalid());
        EXPECT_FALSE(given);
        EXPECT_TRUE(given.close());
        given.reset();
    }
    EXPECT_TRUE(closed.empty());
    // The other kind's invalid value is a real handle of this one.
    const int other = TypeParam::invalid() == 0 ? -1 : 0;
    {
        Handle held(other);
        EXPECT_TRUE(held);
    }
    EXPECT_EQ(closed, std::vector<int>{other});
}

TYPED_TEST(ScopedHandleTest, ClosesOnceWhicheverWayItEnds)
{
    using Handle = ScopedHandle<TypeParam>;
    {
        Handle held(5);
        EXPECT_EQ(held.get(), 5);
        held.reset(6);
        EXPECT_EQ(closed, std::vector<int>{5});
        EXPECT_TRUE(held.close());
        EXPECT_FALSE(held);
        EXPECT_TRUE(held.close());
    }
    EXPECT_EQ(closed, (std::vector<int>{5, 6}));
    closed.clear();
    {
        Handle failing(13);
        EXPECT_FALSE(failing.close());
        EXPECT_FALSE(failing);
    }
    EXPECT_EQ(closed, std::vector<int>{13});
}

TYPED_TEST(ScopedHandleTest, MoveTransfersAndReleaseGivesUp)
{
    using Handle = ScopedHandle<TypeParam>;
    {
        Handle first(7);
        Handle second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), 7);
        Handle third(8);
        third = std::move(second);
        EXPECT_EQ(closed, std::vector<int>{8});
        EXPECT_EQ(third.get(), 7);
        Handle& alias = third;
        third = std::move(alias);
        EXPECT_EQ(third.get(), 7);
        Handle released(9);
        EXPECT_EQ(released.release(), 9);
        EXPECT_FALSE(released);
    }
    EXPECT_EQ(closed, (std::vector<int>{8, 7}));
}

} // namespace
