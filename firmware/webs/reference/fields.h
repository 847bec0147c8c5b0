// What most pages share: a table that ties names to fields of the record. One table stores a posted
// form, answers a template's items and writes the form's inputs.
//
// Each row of a list has the same names with a suffix of its own: "route0", "route1".
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "base/address.h"
#include "base/bytes.h"
#include "base/parse.h"
#include "base/text.h"
#include "webs/reference/server/request.h"

namespace qm7::reference {

// Any stored number of one, two or four bytes.
class Number {
public:
    template <Layout T>
    requires(sizeof(T) <= sizeof(uint32_t)) Number(T& stored) : bytes(mutableBytesOf(stored)) {}
    explicit Number(MutableBytes stored) : bytes(stored) {}

    uint32_t get() const;
    void set(uint32_t value) const;  // Keeps the low bits.
    void limit(uint32_t lowest, uint32_t highest) const;

    MutableBytes bytes;
};

// A stored text of any capacity.
struct Characters {
    template <size_t N>
    Characters(Text<N>& stored) : bytes(mutableBytesOf(stored)) {}

    MutableBytes bytes;
};

struct Option {
    uint32_t value;
    const char* label;
};
using Options = std::span<const Option>;

struct Field {
    enum class Kind : uint8_t {
        Number,
        Text,
        Password,
        Address,
        Octets,
        HexOctets,
        PrefixLength,
        Box,
        Flag,
        Choice,
        Radio,
        Word,
    };

    const char* name;
    MutableBytes bytes;
    Kind kind;
    uint8_t width = 0, maxLength = 0;  // Of its text input; a length of 0 is no limit.
    uint8_t firstOctet = 1;
    uint8_t otherwise = 0;
    Options options;
};
using Fields = std::vector<Field>;

namespace field {

Field number(const char* name, Number stored, uint8_t width = 5, uint8_t maxLength = 5);
Field text(const char* name, Characters stored, uint8_t width = 32, uint8_t maxLength = 32);

// Shows the placeholder, and keeps the stored text when that comes back.
Field password(const char* name, Characters stored);

// Dotted, in one input. Of a posted range it takes the first address. Either is posted whole:
// four dotted numbers, or two such addresses with a "-" between them.
Field address(const char* name, Ipv4& stored);

// One input for each byte, whose number ends its name.
Field octets(const char* name, Ipv4& stored, uint8_t first = 1);
Field hexOctets(const char* name, Mac& stored);

// A mask that is posted as the count of its one-bits.
Field prefixLength(const char* name, Ipv4& stored);

// Both store the posted number. A box is checked when that is 1, a flag when it is not 0.
Field box(const char* name, Number stored);
Field flag(const char* name, Number stored);

// Posted as a number. The item "name_N" is "selected", or for a radio "checked", when it is N.
Field choice(const char* name, Number stored, Options options = {});
Field radio(const char* name, Number stored);

// A choice that is posted as its label.
Field word(const char* name, Number stored, Options options, uint8_t otherwise);

}  // namespace field

// An address or a range of them as an address field takes it, lowest first: exactly four dotted
// decimal numbers of 0 to 255 with no leading 0, or two such addresses with one "-" between them;
// an empty input is
// 0.0.0.0, as a row that is not in use posts. Nothing for any other text, which a lenient reading
// would turn into another address than the one posted.
std::optional<Range<Ipv4>> postedRange(std::string_view posted);

// Whether every field can hold its posted value: a text with no cut, a number with no wrap, an
// address whole.
[[nodiscard]] bool fitsFields(const Request& request, const Fields& fields,
                              std::string_view suffix = {});
// Answers a post whose value does not fit its field.
void refuseValue(Request& request);
// Answers a post whose values fit their fields but not the rules of what they set: a DHCP pool that
// the LAN does not hold, two reservations of one PC.
void refuseSetting(Request& request);

// Stores the posted values; a number or an address that is missing or empty is 0. A number is
// posted as postedNumber reads it (template/posted_number.h); a box or a flag takes 0 or 1. False,
// having stored nothing, when a value does not fit its field or is malformed: a cut password or a
// wrapped port would be another one than the owner asked for. The form then changes nothing and
// answers with refuseValue.
[[nodiscard]] bool storeFields(const Request& request, const Fields& fields,
                               std::string_view suffix = {});

// Whether the fields of every row fit; `fieldsOf(row)` are its fields and `suffixOf(index)` the
// suffix of its inputs. A form that changes rows one by one asks this before it changes any.
template <typename Rows, typename FieldsOf, typename SuffixOf>
[[nodiscard]] bool rowsFit(const Request& request, Rows& rows, FieldsOf fieldsOf,
                           SuffixOf suffixOf) {
    unsigned index = 0;
    for (auto& row : rows) {
        if (!fitsFields(request, fieldsOf(row), suffixOf(index++))) return false;
    }
    return true;
}

// Writes the value that `item` names. False when it names none of the fields.
bool showItem(Request& request, std::string_view item, const Fields& fields,
              std::string_view suffix = {});

// The number in an item such as "cmac3", when it lies between `first` and `last`.
std::optional<unsigned> indexAfter(std::string_view prefix, std::string_view item, unsigned first,
                                   unsigned last);

void writeInput(Request& request, const Field& field, std::string_view suffix = {},
                const char* attributes = "");

// The inside of the select of a choice or a word.
void writeOptions(Request& request, const Field& field);

// Each input in a table cell of its own.
void writeInputCells(Request& request, const Fields& fields, std::string_view suffix);

// A table row of nothing but those cells.
void writeInputRow(Request& request, const Fields& fields, std::string_view suffix);

}  // namespace qm7::reference
