#include "priority/dial_account.h"

#include <algorithm>

#include "base/encode.h"
#include "base/file.h"
#include "base/strings.h"
#include "board/ppp_files.h"

namespace qm7 {
namespace {

constexpr size_t numberLine = 1, accountLine = 3;

void ppp_get_dialnumber(std::string_view line, DialAccount& account) {
    constexpr std::string_view label = "# dial_number :";
    if (!line.starts_with(label)) return;
    const auto words = splitWords(line.substr(label.size()));
    if (!words.empty() && !hasControlCharacter(words[0])) account.number = words[0];
}

void ppp_get_username(std::string_view line, DialAccount& account) {
    enum Word { User, Server, Password, Address, WordCount };
    const auto words = splitPppdWords(line);
    if (words.size() < WordCount || std::ranges::any_of(words, hasControlCharacter)) return;
    account.user = words[User];
    account.password = words[Password];
}

}  // namespace

DialAccount readDialAccount() {
    DialAccount account;
    const auto secrets = readFile(papSecretsFile);
    if (!secrets) return account;

    auto lines = splitLines(*secrets);
    lines.resize(accountLine + 1);
    account.isStored = true;
    ppp_get_dialnumber(lines[numberLine], account);
    ppp_get_username(lines[accountLine], account);
    return account;
}

}  // namespace qm7
