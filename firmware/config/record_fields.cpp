#include "config/record_fields.h"

#include <algorithm>
#include <vector>

#include "config/image_items.h"

namespace qm7 {
namespace {

using image::Node;

void addFields(const Node& node, size_t holderAddress, std::vector<RecordField>& fields) {
    const size_t address = holderAddress + node.offset;
    for (size_t row = 0; row < node.count; ++row) {
        const size_t rowAddress = address + row * node.size;
        if (node.children.empty()) {
            fields.push_back({static_cast<uint16_t>(rowAddress), node.size});
            continue;
        }
        for (const Node& child : node.children) {
            // A row of a union holds only the fields of its own kind.
            if (row - child.firstRow >= child.rowCount) continue;
            addFields(child, rowAddress, fields);
        }
    }
}

std::vector<RecordField> cutRecord() {
    std::vector<RecordField> stored;
    addFields(image::recordNode, 0, stored);
    std::ranges::sort(stored, {}, &RecordField::offset);

    std::vector<RecordField> fields;
    const auto addField = [&](size_t offset, size_t end) {
        fields.push_back({static_cast<uint16_t>(offset), static_cast<uint16_t>(end - offset)});
    };
    size_t next = 0;
    for (const auto [offset, size] : stored) {
        const size_t end = offset + size;
        if (offset < next) {
            // An item stored twice, or under two types, is still one field.
            if (end > next) fields.back().size = static_cast<uint16_t>(end - fields.back().offset);
        } else {
            if (offset > next) addField(next, offset);
            addField(offset, end);
        }
        next = std::max(next, end);
    }
    if (next < sizeof(RomeCfgParam)) addField(next, sizeof(RomeCfgParam));
    return fields;
}

}  // namespace

std::span<const RecordField> recordFields() {
    static const std::vector<RecordField> fields = cutRecord();
    return fields;
}

void putBackChangedFields(const RomeCfgParam& before, const RomeCfgParam& saved,
                          RomeCfgParam& live) {
    const Bytes was = bytesOf(before), meant = bytesOf(saved);
    const MutableBytes now = mutableBytesOf(live);
    for (const auto [offset, size] : recordFields()) {
        const Bytes old = was.subspan(offset, size), changed = meant.subspan(offset, size);
        const MutableBytes current = now.subspan(offset, size);
        if (!std::ranges::equal(changed, old) && std::ranges::equal(current, changed)) {
            std::ranges::copy(old, current.begin());
        }
    }
}

}  // namespace qm7
