#include "webs/reference/fields.h"

#include <bit>
#include <climits>
#include <cstdlib>

#include "base/parse.h"
#include "base/strings.h"
#include "webs/reference/markup.h"
#include "webs/template/posted_number.h"
#include "webs/template/var_entry.h"

namespace qm7::reference {
namespace {

using Kind = Field::Kind;

constexpr int addressBits = 32;
constexpr uint8_t dottedWidth = 15, octetWidth = 3, passwordWidth = 32;

uint32_t valueOf(const Field& field) {
    return Number(field.bytes).get();
}

bool isChecked(const Field& field) {
    return field.kind == Kind::Box ? valueOf(field) == 1 : valueOf(field) != 0;
}

uint32_t maskOf(int length) {
    return length <= 0 ? 0 : UINT32_MAX << (addressBits - std::min(length, addressBits));
}

std::string octetName(const std::string& name, const Field& field, size_t index) {
    return format("%s%zu", name.c_str(), field.firstOctet + index);
}

void storeText(MutableBytes slot, std::string_view text) {
    std::ranges::fill(slot, 0);
    std::ranges::copy(asBytes(cutAtCharacter(text, slot.size() - 1)), slot.begin());
}

constexpr NumberBounds octetBounds = boundsOf(1, false);

int baseOf(const Field& field) {
    return field.kind == Kind::HexOctets ? 16 : 10;
}

// Each octet of an address or a MAC posted one per input.
std::optional<std::vector<uint8_t>> postedOctets(const Request& request, const Field& field,
                                                 const std::string& name) {
    std::vector<uint8_t> octets;
    for (size_t i = 0; i < field.bytes.size(); ++i) {
        const auto octet =
            postedNumber(request.text(octetName(name, field, i)), octetBounds, baseOf(field));
        if (!octet) return std::nullopt;
        octets.push_back(static_cast<uint8_t>(*octet));
    }
    return octets;
}

uint32_t valueOfWord(const Field& field, std::string_view word) {
    const auto option = std::ranges::find(field.options, word, &Option::label);
    return option == field.options.end() ? field.otherwise : option->value;
}

// The posted number of a field that stores one, as it is checked and stored. Every stored number of
// the record is unsigned, so a minus is never taken; a box or a flag is a switch.
std::optional<uint32_t> postedValue(const Field& field, std::string_view posted) {
    NumberBounds bounds = boundsOf(field.bytes.size(), false);
    if (field.kind == Kind::Box || field.kind == Kind::Flag) bounds = switchBounds;
    if (field.kind == Kind::PrefixLength) bounds = {0, addressBits};
    const auto value = postedNumber(posted, bounds);
    if (!value) return std::nullopt;
    const auto number = static_cast<uint32_t>(*value);
    return field.kind == Kind::PrefixLength ? maskOf(static_cast<int>(number)) : number;
}

// Whether the field can hold what is posted for it, so that storing it cuts nothing: a text and its
// end mark fit the slot, a number is plain digits that its field holds, and an address or a range
// has its whole shape.
bool fits(const Request& request, const Field& field, const std::string& name) {
    const std::string_view posted = request.text(name);
    switch (field.kind) {
        case Kind::Password:
            if (posted == DisplayPassword) return true;
            [[fallthrough]];
        case Kind::Text: return posted.size() < field.bytes.size();
        case Kind::Address: return postedRange(posted).has_value();
        case Kind::Octets:
        case Kind::HexOctets: return postedOctets(request, field, name).has_value();
        case Kind::Word: return true;
        default: return postedValue(field, posted).has_value();
    }
}

// Only after fits has taken the posted value.
void store(const Request& request, const Field& field, const std::string& name) {
    const std::string_view posted = request.text(name);
    const Number number(field.bytes);
    switch (field.kind) {
        case Kind::Password:
            if (posted == DisplayPassword) return;
            [[fallthrough]];
        case Kind::Text: return storeText(field.bytes, posted);
        case Kind::Address: return number.set(postedRange(posted).value().first.value());
        case Kind::Octets:
        case Kind::HexOctets:
            return std::ranges::copy(postedOctets(request, field, name).value(),
                                     field.bytes.begin()),
                   void();
        case Kind::Word: return number.set(valueOfWord(field, posted));
        default: return number.set(postedValue(field, posted).value());
    }
}

// For the kinds that have one value.
void writeValue(Request& request, const Field& field) {
    const std::string_view slot = asText(field.bytes);
    switch (field.kind) {
        case Kind::Text: return request.writeEscaped(slot.substr(0, slot.find('\0')));
        case Kind::Password: return request.writeEscaped(DisplayPassword);
        case Kind::Address: return writeAddress(request, Ipv4::fromValue(valueOf(field)));
        case Kind::Box:
        case Kind::Flag: return request.write(checkedIf(isChecked(field)));
        default: return request.print("%u", valueOf(field));
    }
}

bool show(Request& request, std::string_view item, const Field& field, const std::string& name) {
    if (field.kind == Kind::Octets || field.kind == Kind::HexOctets) {
        const auto octet = indexAfter(name, item, 1, field.bytes.size());
        if (octet)
            request.print(field.kind == Kind::Octets ? "%u" : "%02X", field.bytes[*octet - 1]);
        return octet.has_value();
    }
    if (field.kind == Kind::Choice || field.kind == Kind::Radio) {
        const auto value = indexAfter(name + "_", item, 0, UINT_MAX);
        if (value == valueOf(field))
            request.write(field.kind == Kind::Radio ? "checked" : "selected");
        return value.has_value();
    }
    if (item == name) writeValue(request, field);
    return item == name;
}

void writeTextInput(Request& request, const Field& field, const std::string& name,
                    const char* attributes) {
    request.print("<input type=%s name=%s size=%u",
                  field.kind == Kind::Password ? "password" : "text", name.c_str(), field.width);
    if (field.maxLength != 0) request.print(" maxlength=%u", field.maxLength);
    const char* quote = field.kind == Kind::Number ? "" : "\"";
    request.print("%s value=%s", attributes, quote);
    writeValue(request, field);
    request.print("%s>", quote);
}

void writeOctetInputs(Request& request, const Field& field, const std::string& name,
                      const char* attributes) {
    for (size_t i = 0; i < field.bytes.size(); ++i) {
        if (i > 0) request.write(".");
        writeTextInput(request, field::number("", field.bytes[i], octetWidth, octetWidth),
                       octetName(name, field, i), attributes);
    }
}

void writeMaskOptions(Request& request, uint32_t mask) {
    const int storedLength = addressBits - std::countr_zero(mask);
    for (int length = addressBits; length >= 0; --length) {
        writeOption(request, length, length == storedLength,
                    Ipv4::fromValue(maskOf(length)).str().c_str());
    }
}

}  // namespace

uint32_t Number::get() const {
    uint32_t value = 0;
    for (uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

void Number::set(uint32_t value) const {
    for (size_t i = bytes.size(); i-- > 0; value >>= 8) bytes[i] = static_cast<uint8_t>(value);
}

void Number::limit(uint32_t lowest, uint32_t highest) const {
    set(std::clamp(get(), lowest, highest));
}

namespace field {

Field number(const char* name, Number stored, uint8_t width, uint8_t maxLength) {
    return {name, stored.bytes, Kind::Number, width, maxLength};
}

Field text(const char* name, Characters stored, uint8_t width, uint8_t maxLength) {
    return {name, stored.bytes, Kind::Text, width, maxLength};
}

Field password(const char* name, Characters stored) {
    return {name, stored.bytes, Kind::Password, passwordWidth, passwordWidth};
}

Field address(const char* name, Ipv4& stored) {
    return {name, stored.octets, Kind::Address, dottedWidth, dottedWidth};
}

Field octets(const char* name, Ipv4& stored, uint8_t first) {
    return {.name = name, .bytes = stored.octets, .kind = Kind::Octets, .firstOctet = first};
}

Field hexOctets(const char* name, Mac& stored) {
    return {name, stored.octets, Kind::HexOctets};
}

Field prefixLength(const char* name, Ipv4& stored) {
    return {name, stored.octets, Kind::PrefixLength};
}

Field box(const char* name, Number stored) {
    return {name, stored.bytes, Kind::Box};
}

Field flag(const char* name, Number stored) {
    return {name, stored.bytes, Kind::Flag};
}

Field choice(const char* name, Number stored, Options options) {
    return {.name = name, .bytes = stored.bytes, .kind = Kind::Choice, .options = options};
}

Field radio(const char* name, Number stored) {
    return {name, stored.bytes, Kind::Radio};
}

Field word(const char* name, Number stored, Options options, uint8_t otherwise) {
    return {.name = name,
            .bytes = stored.bytes,
            .kind = Kind::Word,
            .otherwise = otherwise,
            .options = options};
}

}  // namespace field

std::optional<Range<Ipv4>> postedRange(std::string_view posted) {
    if (posted.empty()) return Range<Ipv4>{};
    const auto ends = split(posted, '-');
    if (ends.size() > 2) return std::nullopt;
    std::vector<Ipv4> addresses;
    for (std::string_view end : ends) {
        const auto numbers = split(end, '.');
        if (numbers.size() != Ipv4{}.octets.size()) return std::nullopt;
        Ipv4 address{};
        for (size_t i = 0; i < numbers.size(); ++i) {
            // A leading 0 is octal to some readers of a dotted address and decimal to others.
            const auto octet = postedNumber(numbers[i], octetBounds);
            if (numbers[i].empty() || !octet || (numbers[i].size() > 1 && numbers[i][0] == '0')) {
                return std::nullopt;
            }
            address.octets[i] = static_cast<uint8_t>(*octet);
        }
        addresses.push_back(address);
    }
    const auto [first, last] = std::ranges::minmax(addresses, {}, &Ipv4::value);
    return Range<Ipv4>{first, last};
}

bool fitsFields(const Request& request, const Fields& fields, std::string_view suffix) {
    return std::ranges::all_of(fields, [&](const Field& field) {
        return fits(request, field, concat(field.name, suffix));
    });
}

void refuseValue(Request& request) {
    request.fail(Status::BadRequest, "A value does not fit its field; nothing was changed");
}

void refuseSetting(Request& request) {
    request.fail(Status::BadRequest,
                 "The values do not hold together as a setting of the router; nothing was changed");
}

bool storeFields(const Request& request, const Fields& fields, std::string_view suffix) {
    if (!fitsFields(request, fields, suffix)) return false;
    for (const Field& field : fields) store(request, field, concat(field.name, suffix));
    return true;
}

bool showItem(Request& request, std::string_view item, const Fields& fields,
              std::string_view suffix) {
    return std::ranges::any_of(fields, [&](const Field& field) {
        return show(request, item, field, concat(field.name, suffix));
    });
}

std::optional<unsigned> indexAfter(std::string_view prefix, std::string_view item, unsigned first,
                                   unsigned last) {
    if (!item.starts_with(prefix)) return std::nullopt;
    const auto index = parseNumber<unsigned>(item.substr(prefix.size()));
    return index && *index >= first && *index <= last ? index : std::nullopt;
}

void writeOptions(Request& request, const Field& field) {
    const uint32_t stored = valueOf(field);
    if (field.kind == Kind::PrefixLength) return writeMaskOptions(request, stored);

    for (const auto& [value, label] : field.options) {
        if (field.kind == Kind::Word) {
            request.print("<option %s>%s</option>", value == stored ? "selected" : " ", label);
        } else {
            writeOption(request, value, value == stored, label);
        }
    }
    // The live pages store values that these do not offer. With no option selected, the browser
    // would post the first in their place.
    if (field.kind == Kind::Choice &&
        std::ranges::count(field.options, stored, &Option::value) == 0) {
        writeOption(request, stored, true, "(unchanged)");
    }
}

void writeInput(Request& request, const Field& field, std::string_view suffix,
                const char* attributes) {
    const std::string name = concat(field.name, suffix);
    switch (field.kind) {
        case Kind::Octets: return writeOctetInputs(request, field, name, attributes);
        case Kind::Box:
        case Kind::Flag: return writeCheckbox(request, name, isChecked(field), attributes);
        case Kind::PrefixLength:
        case Kind::Choice:
        case Kind::Word:
            request.print("<select name=%s%s>", name.c_str(), attributes);
            writeOptions(request, field);
            return request.write("</select>");
        default: return writeTextInput(request, field, name, attributes);
    }
}

void writeInputCells(Request& request, const Fields& fields, std::string_view suffix) {
    for (const Field& field : fields) {
        request.write(valueCell);
        writeInput(request, field, suffix);
        request.write("</td>\n");
    }
}

void writeInputRow(Request& request, const Fields& fields, std::string_view suffix) {
    request.write("<tr>");
    writeInputCells(request, fields, suffix);
    request.write("</tr>\n");
}

}  // namespace qm7::reference
