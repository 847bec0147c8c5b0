// The ring in shared memory that carries requests to bvdpd. A request keeps its slot while it is
// being served, so that a busy PC's next hundred page loads do not queue it again.
#pragma once

#include <optional>

#include "base/endian.h"
#include "base/text.h"

namespace qm7 {

enum class RequestType : int32_t { Free = -1, Refresh = 0, PushPattern = 1 };

struct MessageItem {
    Be<RequestType> type;
    Text<20> address;  // The PC's, dotted.
};

inline constexpr size_t requestSlots = 10;  // One fewer can wait.

// Creates the queue if need be, and empties it when asked to. The segment's id, or -1.
[[nodiscard]] int SetupshareMem(bool reset);
// Removes the queue. 0 or -1.
int DetachshareMem(int id);

enum class Queued { Inserted, AlreadyThere, Refused };
[[nodiscard]] Queued bvrq_InsertQueue(const MessageItem& item);

// These only look, and the queue may have changed by the time they return.
bool bvrq_IsQueueEmpty();
bool bvrq_IsQueueFull();
bool bvrq_IsItemExist(const MessageItem& item);
std::optional<MessageItem> RequestQueue_Find(size_t slot);

// Takes the oldest waiting request into service; nothing when none waits.
std::optional<MessageItem> bvrq_GetLastItem();
// Frees the slot of a request that has been served. False when no slot holds it.
bool bvrq_DeleteLastItem(const MessageItem& item);

}  // namespace qm7
