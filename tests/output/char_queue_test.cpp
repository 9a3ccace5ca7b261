// The keyboard queue of output windows.
#include "output/char_queue.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Fills a 256-character queue exactly. The one-character put after that returns 0, so a full queue
// refuses new characters and does not overwrite waiting ones. Free then drops to 0 while Waiting
// equals the capacity.
TEST(CharQueueTest, HoldsItsCapacityAndDropsTheRest) {
    std::unique_ptr<CharQueue> queue = CharQueueCreate(256);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(CharQueueCount(*queue, CharQueueCountKind::Capacity), 256u);
    EXPECT_EQ(CharQueueCount(*queue, CharQueueCountKind::Free), 256u);
    std::string typed(256, 'k');
    EXPECT_EQ(CharQueuePut(*queue, typed.data(), typed.size()), 256u);
    EXPECT_EQ(CharQueuePut(*queue, "x", 1), 0u);
    EXPECT_EQ(CharQueueCount(*queue, CharQueueCountKind::Waiting), 256u);
    EXPECT_EQ(CharQueueCount(*queue, CharQueueCountKind::Free), 0u);
}

// Capacity 5: after 4 are put and 3 taken, one ("d") waits. A five-character put can then store
// only four. "defgh" comes out in order even though its storage runs past the buffer's end.
TEST(CharQueueTest, CharactersComeOutInOrderAcrossTheWrap) {
    std::unique_ptr<CharQueue> queue = CharQueueCreate(5);
    ASSERT_NE(queue, nullptr);
    char out[8] = {};
    EXPECT_EQ(CharQueuePut(*queue, "abcd", 4), 4u);
    EXPECT_EQ(CharQueueGet(*queue, out, 3), 3u);
    EXPECT_EQ(std::string(out, 3), "abc");
    // Four more fit (the queue holds five), the fifth is refused.
    EXPECT_EQ(CharQueuePut(*queue, "efghi", 5), 4u);
    EXPECT_EQ(CharQueueCount(*queue, CharQueueCountKind::Waiting), 5u);
    EXPECT_EQ(CharQueueGet(*queue, out, 8), 5u);
    EXPECT_EQ(std::string(out, 5), "defgh");
    EXPECT_EQ(CharQueueGet(*queue, out, 8), 0u);
}

TEST(CharQueueTest, NoQueueOfCapacityZero) {
    // A zero capacity gives nullptr rather than an empty queue, so callers must check the result
    // of CharQueueCreate.
    EXPECT_EQ(CharQueueCreate(0), nullptr);
}

} // namespace
