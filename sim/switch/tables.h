// What the firmware has programmed: named tables whose rows are the arguments of its commands.
#pragma once

#include <map>

#include "sim/switch/argument.h"
#include "sim/switch/commands.h"

namespace qm7::sim {

class Tables {
public:
    // False when there was no row to remove.
    bool apply(const CommandForm& form, const Arguments& arguments);

    const std::vector<Arguments>& operator[](std::string_view table) const;

    template <typename Unwanted>
    void removeIf(std::string_view table, Unwanted unwanted) {
        std::erase_if(tables_[table], unwanted);
    }

    // A line for each row: "table: arguments".
    std::string describe() const;

private:
    std::map<std::string_view, std::vector<Arguments>> tables_;
};

}  // namespace qm7::sim
