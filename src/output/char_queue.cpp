// The keyboard queue of an output window.
#include "output/char_queue.h"

#include <new>

namespace {

// Wraps to 0 after the last place. Capacity 3 gives 4 places, with positions 0 to 3.
std::size_t Next(const CharQueue& queue, std::size_t position) {
    return position + 1 == queue.data.size() ? 0 : position + 1;
}

} // namespace

std::unique_ptr<CharQueue> CharQueueCreate(std::size_t capacity) {
    if (capacity == 0)
        return nullptr;
    try {
        auto queue = std::make_unique<CharQueue>();
        // The extra place is the one that always stays empty.
        queue->data.assign(capacity + 1, '\0');
        return queue;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::size_t CharQueuePut(CharQueue& queue, const char* characters, std::size_t n) {
    std::size_t put = 0;
    for (; put < n; ++put) {
        std::size_t next = Next(queue, queue.writePosition);
        // Stops before the write position could reach the read position, since equal positions
        // mean empty. A capacity-3 queue takes three characters and refuses a fourth.
        if (next == queue.readPosition)
            break;
        queue.data[queue.writePosition] = characters[put];
        queue.writePosition = next;
    }
    return put;
}

std::size_t CharQueueGet(CharQueue& queue, char* buffer, std::size_t n) {
    std::size_t got = 0;
    // Equal positions mean the queue is empty.
    for (; got < n && queue.readPosition != queue.writePosition; ++got) {
        buffer[got] = queue.data[queue.readPosition];
        queue.readPosition = Next(queue, queue.readPosition);
    }
    return got;
}

std::size_t CharQueueCount(const CharQueue& queue, CharQueueCountKind kind) {
    std::size_t size = queue.data.size();
    // Adding size before subtracting keeps the unsigned difference from wrapping: write 1, read 3
    // and size 4 give (1 + 4 - 3) % 4 = 2 waiting.
    std::size_t waiting = (queue.writePosition + size - queue.readPosition) % size;
    switch (kind) {
    case CharQueueCountKind::Waiting:
        return waiting;
    case CharQueueCountKind::Free:
        return size - 1 - waiting;
    case CharQueueCountKind::Capacity:
        return size - 1;
    }
    // Reached only for a value outside the three kinds.
    return 0;
}
