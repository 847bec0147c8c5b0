// The record described as a tree of rows and items, which the image codec walks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qm7::image {

inline constexpr uint16_t lastItemType = 0xFFFF;

// What an item holds of its field. All but Plain are text slots.
enum class Form : uint8_t {
    Plain,      // Every byte.
    Text,       // The characters and their terminator.
    BareText,   // The characters alone; an empty text gives no item.
    WholeSlot,  // Every byte.
};

// With children, an array of rows whose last item marks the end of a row; without, a field.
struct Node {
    uint16_t type;
    uint16_t offset;  // In the row that holds this node.
    uint16_t size;    // Of one row or entry.
    uint8_t count;    // Rows or entries that the record holds.
    uint8_t stored;   // How many of them are written.
    Form form;
    uint8_t firstRow = 0, rowCount = UINT8_MAX;  // The holder's rows that have this field.
    std::optional<uint16_t> counterOffset;       // A byte of the holder: the rows in use.
    std::span<const Node> children;

    template <typename Change>
    constexpr Node changed(Change change) const {
        Node copy = *this;
        change(copy);
        return copy;
    }

    constexpr Node as(Form other) const {
        return changed([=](Node& node) { node.form = other; });
    }
    constexpr Node storedFirst(uint8_t entries) const {
        return changed([=](Node& node) { node.stored = entries; });
    }
    constexpr Node countedBy(uint16_t counter) const {
        return changed([=](Node& node) { node.counterOffset = counter; });
    }
    constexpr Node inRows(uint8_t first, uint8_t rows) const {
        return changed([=](Node& node) {
            node.firstRow = first;
            node.rowCount = rows;
        });
    }
};

extern const Node recordNode;

}  // namespace qm7::image
