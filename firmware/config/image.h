// The configuration image: the record as a stream of type-length-value items, as kept in flash.
// An item is placed by its type and by the rows counted before it, so an image with fewer or with
// unknown items still loads.
#pragma once

#include <array>

#include "base/bytes.h"
#include "config/record.h"
#include "flashdrv/flashdrv.h"

namespace qm7 {

// Items, a zero type, zeros, and a last word that makes all words XOR to a constant.
using CcfgImage = std::array<uint8_t, ccfgImageSize>;

void setCheckWord(CcfgImage& image);
bool checkWordHolds(const CcfgImage& image);

// Builds the item table that the two functions below look types up in. Later calls do nothing.
void set_allitems();

// Writes the items at the start of `buffer`, which the caller has cleared. 0, or -1 when an item
// could not be written: the buffer must then not be stored.
[[nodiscard]] int cfg2tlv(MutableBytes buffer, const RomeCfgParam& record);

// Clears the record and fills in what `image` carries. Any bytes are safe: no item writes outside
// its field, and every text stays terminated.
void tlv2cfg(Bytes image, RomeCfgParam& record);

// Whether every text is terminated and every count of rows fits its array.
bool recordIsWellFormed(const RomeCfgParam& record);

}  // namespace qm7
