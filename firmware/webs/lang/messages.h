// Messages in the language of the management pages.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

#include "webs/lang/msg.h"

namespace qm7 {

enum class Language : uint8_t { English, French, Portuguese, Spanish };
inline constexpr size_t languageCount = 4;

// The language of a stored byte. An unknown value, which old flash may hold and the start reports,
// is the factory language, as the start takes it.
Language languageOf(uint8_t stored);

// "eng", "fr", "por" or "spa", as in the names of the script, help and button files.
const char* fileCodeOf(Language language);

// Sets the language of `message`.
void choose_language(Language language);

const char* messageIn(Language language, Msg name);
const char* message(Msg name);

// What fills a placeholder: a number, or a text, which is escaped.
struct MessageArgument {
    MessageArgument(std::integral auto number) : markup(std::to_string(number)) {}
    MessageArgument(const std::convertible_to<std::string_view> auto& text)
        : markup(escaped(text)) {}

    std::string markup;

private:
    static std::string escaped(std::string_view text);
};

// The message as markup, its placeholders filled in order: formatMessage(Msg::PageOf, {1, 3}).
std::string formatMessage(Msg name, std::initializer_list<MessageArgument> arguments);

}  // namespace qm7
