#include "config/image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "config/image_items.h"

namespace qm7 {
namespace {

using image::Form;
using image::Node;

constexpr uint32_t checkConstant = 0xAABBBBAA;

struct ItemHeader {
    Be16 type, length;
};

// The tree, flattened in record order: a holder comes before everything that it holds.
struct TableRow {
    const Node* node;
    uint16_t address;  // Offset in the record, with every index at 0.
    uint16_t holder;   // Table index of the rows that hold this node; the record holds itself.

    bool isItem() const { return node->children.empty(); }
};
std::vector<TableRow> table;

void addToTable(const Node& node, uint16_t holderAddress, uint16_t holder) {
    const auto self = static_cast<uint16_t>(table.size());
    const auto address = static_cast<uint16_t>(holderAddress + node.offset);
    table.push_back({&node, address, holder});
    for (const Node& child : node.children) addToTable(child, address, self);
}

// Every item of a load or a save is looked up, by its type or by its address: each key maps to the
// first row that has it, in a list sorted by key.
struct RowKey {
    uint16_t key, row;
};
std::vector<RowKey> rowsByType, itemsByAddress;

bool keyBefore(const RowKey& row, size_t key) {
    return row.key < key;
}

void sortKeys(std::vector<RowKey>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const RowKey& a, const RowKey& b) { return a.key < b.key; });
    const auto sameKey = [](const RowKey& a, const RowKey& b) { return a.key == b.key; };
    keys.erase(std::unique(keys.begin(), keys.end(), sameKey), keys.end());
}

void indexTable() {
    for (size_t i = 0; i < table.size(); ++i) {
        const auto row = static_cast<uint16_t>(i);
        rowsByType.push_back({table[i].node->type, row});
        if (table[i].isItem()) itemsByAddress.push_back({table[i].address, row});
    }
    sortKeys(rowsByType);
    sortKeys(itemsByAddress);
}

std::optional<uint16_t> rowOf(const std::vector<RowKey>& keys, size_t key) {
    const auto found = std::lower_bound(keys.begin(), keys.end(), key, keyBefore);
    if (found == keys.end() || found->key != key) return std::nullopt;
    return found->row;
}

std::optional<uint16_t> find_typeid(size_t address) {
    if (const auto row = rowOf(itemsByAddress, address)) return table[*row].node->type;
    std::printf("In find_typeid(), Cannot find the Type, address=%zx !!!!! \n", address);
    return std::nullopt;
}

std::optional<size_t> find_cfgaddr(uint16_t type) {
    if (const auto row = rowOf(rowsByType, type)) return *row;
    std::puts("Cannot find the CFG Address !!!!! ");
    return std::nullopt;
}

// `bytes` are whole words. XOR treats every byte alike, so only the sum needs its bytes in order.
uint32_t xorOfWords(Bytes bytes) {
    uint32_t sum = 0;
    for (const uint8_t *at = bytes.data(), *end = at + bytes.size(); at != end; at += sizeof sum) {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        sum ^= word;
    }
    return *readLayout<Be32>(bytesOf(sum));
}

Bytes entryOf(const Node& node, Bytes holder, size_t index) {
    return holder.subspan(node.offset + index * node.size, node.size);
}

// Encoding

Bytes storedPart(Form form, Bytes field) {
    if (form == Form::Plain || form == Form::WholeSlot) return field;
    const size_t characters = std::ranges::find(field, 0) - field.begin();
    return field.first(form == Form::Text ? std::min(characters + 1, field.size()) : characters);
}

bool tlv2buf(MutableBytes& cursor, uint16_t type, Bytes value) {
    const ItemHeader header{type, static_cast<uint16_t>(value.size())};
    if (cursor.size() < sizeof header + value.size()) return false;
    for (Bytes piece : {bytesOf(header), value}) {
        std::ranges::copy(piece, cursor.begin());
        cursor = cursor.subspan(piece.size());
    }
    return true;
}

bool find_and_put(MutableBytes& cursor, size_t address, Bytes value) {
    if (value.empty()) return true;
    const auto type = find_typeid(address);
    return type && tlv2buf(cursor, *type, value);
}

bool encodeRow(MutableBytes& cursor, const Node& rows, size_t address, Bytes row, size_t rowIndex) {
    for (const Node& node : rows.children) {
        if (rowIndex - node.firstRow >= node.rowCount) continue;
        const size_t stored =
            node.counterOffset ? std::min(row[*node.counterOffset], node.count) : node.stored;
        for (size_t i = 0; i < stored; ++i) {
            const Bytes entry = entryOf(node, row, i);
            const size_t key = address + node.offset;
            const bool written = node.children.empty()
                                     ? find_and_put(cursor, key, storedPart(node.form, entry))
                                     : encodeRow(cursor, node, key, entry, i);
            if (!written) return false;
        }
    }
    return true;
}

// Decoding

// Which row or entry of each node the next item belongs to.
class Placer {
public:
    explicit Placer(RomeCfgParam& record) : record_(mutableBytesOf(record)), index_(table.size()) {}

    void place(size_t item, Bytes value) {
        const MutableBytes field = fieldOf(item);
        std::ranges::copy(value.first(std::min(value.size(), field.size())), field.begin());
        advance(item);
        const size_t holder = table[item].holder;
        if (table[item].node == &table[holder].node->children.back()) advance(holder);
    }

private:
    // The bytes that the item may write: none when its array is full.
    MutableBytes fieldOf(size_t item) const {
        size_t address = table[item].address;
        for (size_t level = item; level != 0; level = table[level].holder) {
            if (index_[level] >= table[level].node->count) return {};
            address += index_[level] * table[level].node->size;
        }
        const Node& node = *table[item].node;
        if (node.form != Form::Plain) return record_.subspan(address, node.size - 1);
        // A list that is stored in part may also come whole, in one item.
        const size_t entries = node.stored < node.count ? node.count - index_[item] : 1;
        return record_.subspan(address, entries * node.size);
    }

    // Moves an array on to its next row, in which everything nested starts from 0 again.
    void advance(size_t array) {
        if (table[array].node->count == 1) return;
        if (index_[array] < table[array].node->count) ++index_[array];
        for (size_t i = array + 1; i < table.size() && table[i].holder >= array; ++i) index_[i] = 0;
    }

    MutableBytes record_;
    std::vector<uint8_t> index_;
};

bool rowIsWellFormed(const Node& rows, Bytes row) {
    for (const Node& node : rows.children) {
        if (node.counterOffset && row[*node.counterOffset] > node.count) return false;
        for (size_t i = 0; i < node.count; ++i) {
            const Bytes entry = entryOf(node, row, i);
            if (node.form != Form::Plain && std::ranges::count(entry, 0) == 0) return false;
            if (!rowIsWellFormed(node, entry)) return false;
        }
    }
    return true;
}

}  // namespace

void setCheckWord(CcfgImage& image) {
    const size_t covered = image.size() - sizeof(Be32);
    const Be32 word = xorOfWords(Bytes(image).first(covered)) ^ checkConstant;
    std::ranges::copy(bytesOf(word), image.begin() + covered);
}

bool checkWordHolds(const CcfgImage& image) {
    return xorOfWords(image) == checkConstant;
}

void set_allitems() {
    if (!table.empty()) return;
    addToTable(image::recordNode, 0, 0);
    indexTable();
}

int cfg2tlv(MutableBytes buffer, const RomeCfgParam& record) {
    return encodeRow(buffer, image::recordNode, 0, bytesOf(record), 0) ? 0 : -1;
}

void tlv2cfg(Bytes image, RomeCfgParam& record) {
    std::ranges::fill(mutableBytesOf(record), 0);
    Placer placer(record);
    while (const auto header = readLayout<ItemHeader>(image)) {
        image = image.subspan(sizeof(ItemHeader));
        const uint16_t type = header->type;
        if (type == 0 || type == image::lastItemType || header->length > image.size()) return;

        if (const auto item = find_cfgaddr(type)) {
            placer.place(*item, image.first(header->length));
        } else {
            std::printf("Cannot file the cfgAddr of TYPE (%u) !! \n", type);
        }
        image = image.subspan(header->length);
    }
}

bool recordIsWellFormed(const RomeCfgParam& record) {
    return rowIsWellFormed(image::recordNode, bytesOf(record));
}

}  // namespace qm7
