#include "webs/template/auto_save.h"

#include <algorithm>
#include <cstdlib>

#include "base/parse.h"
#include "base/strings.h"

namespace qm7 {
namespace {

bool isSigned(VarType type) {
    return type == VT_S8 || type == VT_S16 || type == VT_S32;
}

// The numbers that a row of this type shows and stores.
NumberBounds typeBounds(VarType type) {
    switch (type) {
        case VT_S16:
        case VT_U16: return boundsOf(2, isSigned(type));
        case VT_S32:
        case VT_U32: return boundsOf(4, isSigned(type));
        default: return boundsOf(1, isSigned(type));
    }
}

const NumberField* numberOf(const VarEntry& row) {
    const auto* choice = std::get_if<ChoiceField>(&row.target);
    return choice ? &choice->field : std::get_if<NumberField>(&row.target);
}

// The numbers that a number row takes. A row with bounds takes those, which may give a negative
// number a meaning in an unsigned field. Any other row takes what both its own reading and its
// field's hold: a signed row over an unsigned field would otherwise store -1 as the highest number,
// or show a stored number above its signed range as a negative one.
NumberBounds rowBounds(const VarEntry& row, const NumberField& number) {
    NumberBounds bounds = typeBounds(row.type);
    if (row.has(VF_CHECK)) {
        const VarType reading = isSigned(row.type) ? VT_S32 : VT_U32;
        bounds = bounds.within({narrowed(reading, row.min), narrowed(reading, row.max)});
    } else {
        bounds = bounds.within(number.bounds());
    }
    return row.has(VF_SWITCH) ? bounds.within(switchBounds) : bounds;
}

// The posted number of a number row as it is checked and stored, or nothing when it is no number
// that the row takes.
std::optional<int64_t> rowNumber(const VarEntry& row, const NumberField& number,
                                 std::string_view text) {
    return postedNumber(text, rowBounds(row, number), row.type == VT_HEX8 ? 16 : 10);
}

bool isPlaceholder(const VarEntry& row, std::string_view text) {
    return row.type == VT_PASSWORD && text.substr(0, row.min) == DisplayPassword.substr(0, row.min);
}

void saveRow(const VarEntry& row, std::optional<std::string_view> posted) {
    const NumberField* number = numberOf(row);
    if (number && row.has(VF_CHECKBOX) && row.type != VT_HEX8) {
        number->store(posted.has_value());
    } else if (!posted) {
        return;
    } else if (number) {
        // A post that holds no number for the row leaves the field as it was.
        if (const auto value = rowNumber(row, *number, *posted)) {
            number->store(static_cast<uint32_t>(*value));
        }
    } else if (const auto* address = std::get_if<Ipv4*>(&row.target)) {
        **address = inet_addr(*posted);
    } else if (const auto* text = std::get_if<TextField>(&row.target)) {
        if (!isPlaceholder(row, *posted)) text->store(*posted);
    }
}

bool isInRange(const VarEntry& row, std::string_view text) {
    if (text.empty()) return row.has(VF_OPTIONAL);
    if (row.type == VT_IPV4) {
        Ipv4 address{};
        unsigned prefixLength = 0;
        if (parse_ipad(address, prefixLength, text) != nullptr) return false;
        return row.min <= address.value() && address.value() <= row.max;
    }
    const auto* number = std::get_if<NumberField>(&row.target);
    return !number || rowNumber(row, *number, text).has_value();
}

}  // namespace

void AutoSave(const WebVar& request, VarTable vars) {
    for (const VarEntry& row : vars) {
        if (row.has(VF_SAVE)) saveRow(row, request.posted(row.name));
    }
}

const VarEntry* firstCutText(const WebVar& request, VarTable vars) {
    const auto cut = std::ranges::find_if(vars, [&](const VarEntry& row) {
        const auto* field = std::get_if<TextField>(&row.target);
        if (!field || !row.has(VF_SAVE)) return false;
        const std::string_view text = request.postedText(row.name);
        if (row.type == VT_PASSWORD && text == DisplayPassword.substr(0, row.min)) return false;
        return !field->fits(text);
    });
    return cut == vars.end() ? nullptr : &*cut;
}

const VarEntry* firstTooWideNumber(const WebVar& request, VarTable vars) {
    const auto tooWide = std::ranges::find_if(vars, [&](const VarEntry& row) {
        // A row with bounds is refused by CheckVarRange, in its page's words.
        if (!std::holds_alternative<NumberField>(row.target) || row.has(VF_CHECKBOX) ||
            row.has(VF_CHECK)) {
            return false;
        }
        const auto posted = request.posted(row.name);
        if (!posted) return false;
        // The handler reads a row that AutoSave does not store, and judges its value: it must be
        // a number in the first place, not one read from its leading digits, and a switch is off
        // or on.
        if (!row.has(VF_SAVE)) {
            const NumberBounds reading = boundsOf(sizeof(int32_t), true);
            return !postedNumber(*posted, row.has(VF_SWITCH) ? switchBounds : reading);
        }
        return !rowNumber(row, std::get<NumberField>(row.target), *posted);
    });
    return tooWide == vars.end() ? nullptr : &*tooWide;
}

int CheckVarRange(const WebVar& request, VarTable vars) {
    const auto failing = std::ranges::find_if(vars, [&](const VarEntry& row) {
        return row.has(VF_CHECK) && !isInRange(row, request.postedText(row.name));
    });
    return failing == vars.end() ? -1 : static_cast<int>(failing - vars.begin());
}

}  // namespace qm7
