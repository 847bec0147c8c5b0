#include "webs/lang/messages.h"

#include "base/encode.h"

namespace qm7 {
namespace {

Language activeLanguage = Language::English;

}  // namespace

Language languageOf(uint8_t stored) {
    return stored < languageCount ? static_cast<Language>(stored) : Language::English;
}

const char* fileCodeOf(Language language) {
    constexpr const char* codes[languageCount] = {"eng", "fr", "por", "spa"};
    return codes[static_cast<size_t>(language)];
}

void choose_language(Language language) {
    activeLanguage = language;
}

const char* message(Msg name) {
    return messageIn(activeLanguage, name);
}

std::string MessageArgument::escaped(std::string_view text) {
    return htmlEscape(text);
}

std::string formatMessage(Msg name, std::initializer_list<MessageArgument> arguments) {
    constexpr size_t placeholderSize = 2;  // "%s", "%d" or "%u".
    std::string_view rest = message(name);
    std::string filled;
    for (const MessageArgument& argument : arguments) {
        const size_t at = rest.find('%');
        if (at == rest.npos) break;
        filled.append(rest.substr(0, at)).append(argument.markup);
        rest.remove_prefix(at + placeholderSize);
    }
    return filled.append(rest);
}

}  // namespace qm7
