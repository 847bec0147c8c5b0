// The variables of a page: each row ties a name in the template and in the posted form to a field,
// a constant or a function. Rows are made with the functions of namespace `row`.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/address.h"
#include "base/endian.h"
#include "base/strings.h"
#include "base/text.h"
#include "webs/template/posted_number.h"

namespace qm7 {

inline constexpr uint16_t VF_RAW = 0x01;        // Rendered without escaping.
inline constexpr uint16_t VF_SAVE = 0x02;       // AutoSave stores the posted value.
inline constexpr uint16_t VF_CHECKBOX = 0x04;   // Stores whether the name was posted.
inline constexpr uint16_t VF_CHECK = 0x08;      // CheckVarRange tests the row.
inline constexpr uint16_t VF_OPTIONAL = 0x10;   // ... and lets it be empty.
inline constexpr uint16_t VF_NO_OUTPUT = 0x20;  // Renders as nothing.
inline constexpr uint16_t VF_NBSP = 0x40;       // Escaping turns spaces into "&nbsp;".
inline constexpr uint16_t VF_SWITCH = 0x80;     // A number that is 0 (off) or 1 (on) only.

enum VarType : uint8_t {
    VT_S8 = 1,
    VT_U8 = 2,
    VT_TEXT = 3,
    VT_S16 = 4,
    VT_U16 = 5,
    VT_S32 = 6,
    VT_U32 = 7,
    VT_BYTE = 8,
    VT_IPV4 = 9,
    VT_CHOICE = 10,
    VT_HEX8 = 11,
    VT_FUNC = 20,
    VT_LIST = 21,
    VT_PASSWORD = 22,
};

// Stands for an unchanged password in a form, so that no page ever carries the real one.
inline constexpr std::string_view DisplayPassword = "NotChanged.KeepTheStoredPassword";
static_assert(DisplayPassword.size() == 32);

struct VarEntry;

// The text of an insert marker or an input. There is no limit on its length.
using ValueFunction = std::string (*)(const VarEntry& row);
// The item number `index` (0, 1, ...) of a repeat marker; nothing ends the list.
using ListFunction = std::optional<std::string> (*)(const VarEntry& row, int index);

// Any integer, enumeration or big-endian field.
class NumberField {
public:
    template <typename T>
    constexpr explicit NumberField(T* field)
        : field_(field),
          bounds_(boundsOf(sizeof(T), std::is_signed_v<typename Stored<T>::type>)),
          load_([](const void* from) { return loadBits(*static_cast<const T*>(from)); }),
          store_([](void* to, uint32_t bits) { storeBits(*static_cast<T*>(to), bits); }) {}

    uint32_t load() const { return load_(field_); }
    void store(uint32_t bits) const { store_(field_, bits); }
    // The numbers that the field itself holds, in its own reading.
    constexpr NumberBounds bounds() const { return bounds_; }

private:
    template <typename T>
    struct Stored {
        using type = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                                 std::type_identity<T>>::type;
    };
    template <typename T>
    struct Stored<Be<T>> {
        using type = T;
    };

    template <typename T>
    static uint32_t loadBits(const T& field) {
        return static_cast<uint32_t>(field);
    }
    template <typename T>
    static uint32_t loadBits(const Be<T>& field) {
        return loadBits(field.value());
    }
    template <typename T>
    static void storeBits(T& field, uint32_t bits) {
        field = static_cast<T>(bits);
    }
    template <typename T>
    static void storeBits(Be<T>& field, uint32_t bits) {
        field = static_cast<T>(bits);
    }

    void* field_;
    NumberBounds bounds_;
    uint32_t (*load_)(const void*);
    void (*store_)(void*, uint32_t);
};

// A text slot of any width.
class TextField {
public:
    template <size_t N>
    constexpr explicit TextField(Text<N>* field)
        : field_(field),
          capacity_(Text<N>::capacity),
          load_([](const void* from) { return static_cast<const Text<N>*>(from)->view(); }),
          store_([](void* to, std::string_view text) { *static_cast<Text<N>*>(to) = text; }) {}

    std::string_view load() const { return load_(field_); }
    // A text that does not fit keeps its whole characters.
    void store(std::string_view text) const { store_(field_, cutAtCharacter(text, capacity_)); }
    bool fits(std::string_view text) const { return text.size() <= capacity_; }

private:
    void* field_;
    size_t capacity_;
    std::string_view (*load_)(const void*);
    void (*store_)(void*, std::string_view);
};

struct ChoiceField {
    NumberField field;
    const char *whenSet, *whenClear;
};

struct VarEntry {
    std::string_view name;
    VarType type;
    uint16_t flags = 0;
    std::variant<std::monostate, std::string_view, NumberField, TextField, ChoiceField, Ipv4*,
                 ValueFunction, ListFunction>
        target;
    // The bounds for CheckVarRange, a function's two arguments, or (min) a password's width.
    uint32_t min = 0, max = 0;

    constexpr bool has(uint16_t flag) const { return (flags & flag) != 0; }
    constexpr VarEntry within(int64_t lowest, int64_t highest) const {
        return {
            name, type, uint16_t(flags | VF_CHECK), target, uint32_t(lowest), uint32_t(highest)};
    }
};

using VarTable = std::span<const VarEntry>;

// The low bits of a number that a row of this type shows and stores, sign-extended if it is signed.
int64_t narrowed(VarType type, uint32_t bits);

namespace row {

// The field may be wider than the row, which then shows and stores numbers of its own width.
template <VarType type, size_t width>
struct NumberRow {
    template <typename T>
    constexpr VarEntry operator()(std::string_view name, T& field, uint16_t flags = 0) const {
        static_assert(sizeof(T) >= width && sizeof(T) <= sizeof(uint32_t));
        return {name, type, flags, NumberField(&field)};
    }
};

inline constexpr NumberRow<VT_S8, 1> s8;
inline constexpr NumberRow<VT_U8, 1> u8;
inline constexpr NumberRow<VT_S16, 2> s16;
inline constexpr NumberRow<VT_U16, 2> u16;
inline constexpr NumberRow<VT_S32, 4> s32;
inline constexpr NumberRow<VT_U32, 4> u32;
inline constexpr NumberRow<VT_BYTE, 1> byte;
inline constexpr NumberRow<VT_HEX8, 1> hex8;

constexpr VarEntry ipv4(std::string_view name, Ipv4& field, uint16_t flags = 0) {
    return {name, VT_IPV4, flags, &field};
}

constexpr VarEntry choice(std::string_view name, uint8_t& field, const char* whenSet,
                          const char* whenClear, uint16_t flags = 0) {
    return {name, VT_CHOICE, flags, ChoiceField{NumberField(&field), whenSet, whenClear}};
}

template <size_t N>
constexpr VarEntry text(std::string_view name, Text<N>& field, uint16_t flags = 0) {
    return {name, VT_TEXT, flags, TextField(&field)};
}

constexpr VarEntry constant(std::string_view name, std::string_view text) {
    return {name, VT_TEXT, 0, text};
}

// A form field that renders empty and that the handler reads from the request.
constexpr VarEntry input(std::string_view name) {
    return {name, VT_TEXT};
}

// Renders the first `width` characters of DisplayPassword; with VF_OPTIONAL, only if a password is
// set.
template <size_t N>
constexpr VarEntry password(std::string_view name, Text<N>& field, uint32_t width,
                            uint16_t flags = 0) {
    return {name, VT_PASSWORD, flags, TextField(&field), width};
}

constexpr VarEntry value(std::string_view name, ValueFunction function, uint16_t flags = 0,
                         uint32_t min = 0, uint32_t max = 0) {
    return {name, VT_FUNC, flags, function, min, max};
}

constexpr VarEntry list(std::string_view name, ListFunction function, uint16_t flags = 0,
                        uint32_t min = 0) {
    return {name, VT_LIST, flags, function, min};
}

}  // namespace row
}  // namespace qm7
