// The keyboard queue of an output window: a small circular queue of characters.
// One place always stays empty, so that a full queue and an empty one differ:
// a queue of capacity n keeps n + 1 places.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

struct CharQueue {
    std::vector<char> data; // capacity + 1 places
    std::size_t readPosition = 0;
    std::size_t writePosition = 0;
};

enum class CharQueueCountKind {
    Waiting = 0,  // characters that can be taken
    Free = 1,     // characters that can still be put
    Capacity = 2, // the most the queue holds
};

// A queue for up to capacity characters; none for capacity 0 or when memory is short.
std::unique_ptr<CharQueue> CharQueueCreate(std::size_t capacity);
// Copies up to n characters in order, stopping when the queue is full; returns
// how many it took.
std::size_t CharQueuePut(CharQueue& queue, const char* characters, std::size_t n);
// Moves up to n characters in order into buffer, stopping when the queue is
// empty; returns how many it moved.
std::size_t CharQueueGet(CharQueue& queue, char* buffer, std::size_t n);
std::size_t CharQueueCount(const CharQueue& queue, CharQueueCountKind kind);
