/*
 * Applies commands to named tables of rows. A command's form names the table, the effect and the
 * arguments that identify a row.
 */
#include "sim/switch/tables.h"

#include "base/strings.h"

namespace qm7::sim {

bool Tables::apply(const CommandForm& form, const Arguments& arguments) {
    if (form.effect == Effect::None) return true;
    const auto sameKey = [&](const Arguments& row) {
        // Each character of the key is an argument's index: "02" compares arguments 0 and 2. An
        // empty key matches every row, so Flush then empties the table.
        return std::ranges::all_of(
            form.key, [&](char digit) { return row[digit - '0'] == arguments[digit - '0']; });
    };
    // The map keeps only a view of the name, whose characters must outlive it.
    auto& rows = tables_[form.table];
    const auto found = std::ranges::find_if(rows, sameKey);

    if (form.effect == Effect::Flush) {
        std::erase_if(rows, sameKey);
    } else if (form.effect == Effect::Remove) {
        if (found == rows.end()) return false;
        rows.erase(found);
    } else if (form.effect == Effect::Put && found != rows.end()) {
        *found = arguments;
    } else {
        rows.push_back(arguments);
    }
    return true;
}

const std::vector<Arguments>& Tables::operator[](std::string_view table) const {
    // Lets a lookup return a reference without creating the table.
    static const std::vector<Arguments> none;
    const auto found = tables_.find(table);
    return found == tables_.end() ? none : found->second;
}

std::string Tables::describe() const {
    std::string text;
    for (const auto& [name, rows] : tables_) {
        for (const Arguments& row : rows) text += concat(name, ": ", sim::describe(row), "\n");
    }
    return text;
}

}  // namespace qm7::sim
