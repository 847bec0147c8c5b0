#include "webs/template/render.h"

#include <algorithm>

#include "base/strings.h"

namespace qm7 {
namespace {

constexpr auto npos = std::string_view::npos;

enum class InputKind { Textual, Checkable, Button };

std::string encodeFor(const VarEntry& row, std::string_view text) {
    return row.has(VF_RAW) ? std::string(text) : StrEncode(text, row.has(VF_NBSP));
}

// An attribute's value, given the text after its "=".
std::string_view attributeWord(std::string_view text) {
    if (text.starts_with('"')) text.remove_prefix(1);
    const auto endsWord = [](char c) { return c == ' ' || c == '>' || c == '"'; };
    return {text.begin(), std::ranges::find_if(text, endsWord)};
}

// The rest of the tag after the first `label`.
std::optional<std::string_view> after(std::string_view label, std::string_view tag) {
    const size_t at = tag.find(label);
    if (at == npos) return std::nullopt;
    return tag.substr(at + label.size());
}

std::optional<std::string_view> GetTagValue(std::string_view tag) {
    const auto text = after("value=", tag);
    return text ? std::optional(attributeWord(*text)) : std::nullopt;
}

InputKind kindOf(std::string_view tag) {
    const auto text = after("type=", tag);
    if (!text) return contains(tag, "type") ? InputKind::Button : InputKind::Textual;
    const std::string_view type = attributeWord(*text);
    for (std::string_view textual : {"text", "hidden", "password", "file"}) {
        if (type.starts_with(textual)) return InputKind::Textual;
    }
    const bool checkable = type.starts_with("radio") || type.starts_with("checkbox");
    return checkable ? InputKind::Checkable : InputKind::Button;
}

// Copies the template to the page in one pass. Each Process function is given a tag, from its "<"
// to its ">", and may rewrite it; a tag that it leaves alone is scanned on for markers inside it.
class Renderer {
public:
    Renderer(std::string_view source, VarTable vars) : source_(source), vars_(vars) {
        page_.reserve(source.size() + source.size() / 4);
    }

    std::string render() && {
        for (size_t at = source_.find('<'); at != npos; at = source_.find('<', at)) {
            process(source_.substr(at));
            at = std::max(at + 1, copied_);
        }
        page_ += source_.substr(copied_);
        return std::move(page_);
    }

private:
    void process(std::string_view rest) {
        struct Marker {
            std::string_view opening;
            void (Renderer::*process)(std::string_view tag);
        };
        static constexpr Marker tags[] = {
            {"<input", &Renderer::ProcessInput},       {"<select", &Renderer::ProcessSelect},
            {"<option", &Renderer::ProcessOption},     {"<!-- insert", &Renderer::ProcessInsert},
            {"<!-- repeat", &Renderer::ProcessRepeat},
        };
        if (rest.size() < 2) return;
        for (const Marker& marker : tags) {
            if (rest[1] != marker.opening[1] || !rest.starts_with(marker.opening)) continue;
            const size_t end = rest.find('>');
            if (end != npos) (this->*marker.process)(rest.substr(0, end + 1));
            return;
        }
    }

    void ProcessInput(std::string_view tag) {
        const InputKind kind = kindOf(tag);
        if (kind == InputKind::Button) return;
        const auto value = valueNamedIn(tag);
        if (value && kind == InputKind::Checkable) {
            const auto own = GetTagValue(tag);
            if (own ? *own == *value : leadingNumber(*value) != 0) addAttribute(tag, " checked");
        } else if (const auto slot = after("value=", tag); value && slot) {
            copyUpTo(slot->data());
            page_.append("\"").append(*value).append("\"");
        }
        copyThrough(tag);
    }

    void ProcessSelect(std::string_view tag) {
        selectValue_ = valueNamedIn(tag);
        copyThrough(tag);
    }

    void ProcessOption(std::string_view tag) {
        if (selectValue_ && GetTagValue(tag) == *selectValue_) addAttribute(tag, " selected");
        copyThrough(tag);
    }

    void ProcessInsert(std::string_view marker) {
        const auto value = valueNamedIn(marker);
        if (!value) return;
        drop(marker);
        page_ += *value;
    }

    void ProcessRepeat(std::string_view marker) {
        const auto name = after("name=", marker);
        if (!name) return;
        drop(marker);
        const VarEntry* row = GetVarEntry(vars_, *name);
        const ListFunction* list = row ? std::get_if<ListFunction>(&row->target) : nullptr;
        if (!list || row->has(VF_NO_OUTPUT)) return;
        for (int index = 0; const auto item = (*list)(*row, index); ++index) {
            page_ += encodeFor(*row, *item);
        }
    }

    // Nothing when the tag has no name; empty when no row has its name.
    std::optional<std::string> valueNamedIn(std::string_view tag) const {
        const auto name = after("name=", tag);
        if (!name) return std::nullopt;
        const VarEntry* row = GetVarEntry(vars_, *name);
        return row ? PutVarValue(*row) : "";
    }

    void copyUpTo(const char* position) {
        const size_t end = position - source_.data();
        page_ += source_.substr(copied_, end - copied_);
        copied_ = end;
    }

    void copyThrough(std::string_view tag) { copyUpTo(tag.data() + tag.size()); }

    void drop(std::string_view marker) {
        copyUpTo(marker.data());
        copied_ += marker.size();
    }

    void addAttribute(std::string_view tag, std::string_view attribute) {
        copyUpTo(&tag.back());
        page_ += attribute;
    }

    const std::string_view source_;
    const VarTable vars_;
    size_t copied_ = 0;  // The template before this offset is dealt with.
    std::string page_;
    std::optional<std::string> selectValue_;
};

}  // namespace

std::string HtmlProc(std::string_view source, VarTable vars) {
    return Renderer(source, vars).render();
}

const VarEntry* GetVarEntry(VarTable vars, std::string_view nameText) {
    const auto row = std::ranges::find(vars, attributeWord(nameText), &VarEntry::name);
    return row == vars.end() ? nullptr : &*row;
}

std::string PutVarValue(const VarEntry& row) {
    if (row.has(VF_NO_OUTPUT)) return {};
    if (row.type == VT_PASSWORD) {
        const auto* stored = std::get_if<TextField>(&row.target);
        if (row.has(VF_OPTIONAL) && stored && stored->load().empty()) return {};
        return std::string(DisplayPassword.substr(0, row.min));
    }
    const auto* target = &row.target;
    if (const auto* number = std::get_if<NumberField>(target)) {
        const int64_t value = narrowed(row.type, number->load());
        return row.type == VT_HEX8 ? format("%02x", unsigned(value)) : std::to_string(value);
    }
    if (const auto* address = std::get_if<Ipv4*>(target)) return (*address)->str();
    if (const auto* choice = std::get_if<ChoiceField>(target)) {
        return choice->field.load() != 0 ? choice->whenSet : choice->whenClear;
    }
    if (const auto* text = std::get_if<TextField>(target)) return encodeFor(row, text->load());
    if (const auto* text = std::get_if<std::string_view>(target)) return encodeFor(row, *text);
    if (const auto* value = std::get_if<ValueFunction>(target)) {
        return encodeFor(row, (*value)(row));
    }
    return {};
}

std::string StrEncode(std::string_view text, bool nbsp) {
    std::string encoded;
    for (char c : text) {
        switch (c) {
            case '"': encoded += "&quot;"; break;
            case '&': encoded += "&amp;"; break;
            case '<': encoded += "&lt;"; break;
            case '>': encoded += "&gt;"; break;
            case ' ': encoded += nbsp ? "&nbsp;" : " "; break;
            default: encoded += c;
        }
    }
    return encoded;
}

}  // namespace qm7
