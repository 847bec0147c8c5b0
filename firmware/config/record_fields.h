// The record cut into its fields, so that a change to one field can be told from a change to its
// neighbour: what the image stores as one item is one field, and so is each entry of a list. A run
// of bytes that the image does not store lies between two fields and counts as one field.
#pragma once

#include <cstdint>
#include <span>

#include "config/record.h"

namespace qm7 {

struct RecordField {
    uint16_t offset, size;

    bool operator==(const RecordField&) const = default;
};

// In record order; together they hold every byte of the record once.
std::span<const RecordField> recordFields();

// Puts back into `live` each field that `saved` changed from `before`, unless `live` holds
// something else there by now: another program has written that field since, and keeps it.
void putBackChangedFields(const RomeCfgParam& before, const RomeCfgParam& saved,
                          RomeCfgParam& live);

}  // namespace qm7
