#include "bvss/bvrqRequestQueue.h"

#include <algorithm>
#include <array>

#include "bvss/bvShm.h"

namespace qm7 {
namespace {

// Attached anew for each operation: a restarted bvdpd makes a new segment.
GuardedSegment queueSegment(requestQueueKey);

constexpr MessageItem freeItem{RequestType::Free};

struct RequestQueue {
    Be32 head, tail;  // The next slot to serve, and the next to fill.
    std::array<MessageItem, requestSlots> slots;

    static uint32_t after(uint32_t index) { return (index + 1) % requestSlots; }
    bool isEmpty() const { return head % requestSlots == tail % requestSlots; }
    bool isFull() const { return after(tail) == head; }
    MessageItem& slot(uint32_t index) { return slots[index % requestSlots]; }

    // The slot of an equal request, waiting or in service.
    MessageItem* find(const MessageItem& item) {
        const auto found = std::ranges::find_if(slots, [&](const MessageItem& slot) {
            return slot.type == item.type && !slot.address.empty() && slot.address == item.address;
        });
        return found != slots.end() ? &*found : nullptr;
    }
};
static_assert(sizeof(RequestQueue) == 248);

// A queue that cannot be had looks empty.
RequestQueue snapshot() {
    const Locked<RequestQueue> queue(queueSegment);
    return queue ? *queue : RequestQueue{};
}

bool bvrq_ResetQueue() {
    const Locked<RequestQueue> queue(queueSegment);
    if (!queue) return false;
    queue->head = queue->tail = 0;
    queue->slots.fill(freeItem);
    return true;
}

}  // namespace

int SetupshareMem(bool reset) {
    const int id = shm_init(requestQueueKey, sizeof(RequestQueue));
    return reset && !bvrq_ResetQueue() ? -1 : id;
}

int DetachshareMem(int id) {
    return id == -1 ? 0 : shm_fini(id);
}

Queued bvrq_InsertQueue(const MessageItem& item) {
    const Locked<RequestQueue> queue(queueSegment);
    if (!queue) return Queued::Refused;
    if (queue->find(item)) return Queued::AlreadyThere;
    if (queue->isFull()) return Queued::Refused;
    queue->slot(queue->tail) = item;
    queue->tail = RequestQueue::after(queue->tail);
    return Queued::Inserted;
}

bool bvrq_IsQueueEmpty() {
    return snapshot().isEmpty();
}

bool bvrq_IsQueueFull() {
    return snapshot().isFull();
}

bool bvrq_IsItemExist(const MessageItem& item) {
    return snapshot().find(item) != nullptr;
}

std::optional<MessageItem> RequestQueue_Find(size_t slot) {
    return slot < requestSlots ? std::optional(snapshot().slots[slot]) : std::nullopt;
}

std::optional<MessageItem> bvrq_GetLastItem() {
    const Locked<RequestQueue> queue(queueSegment);
    while (queue && !queue->isEmpty()) {
        const MessageItem item = queue->slot(queue->head);
        queue->head = RequestQueue::after(queue->head);
        // When the ring laps a request in service, its end can free a later, equal one.
        if (item.type != RequestType::Free) return item;
    }
    return std::nullopt;
}

bool bvrq_DeleteLastItem(const MessageItem& item) {
    const Locked<RequestQueue> queue(queueSegment);
    MessageItem* slot = queue ? queue->find(item) : nullptr;
    if (slot) *slot = freeItem;
    return slot != nullptr;
}

}  // namespace qm7
