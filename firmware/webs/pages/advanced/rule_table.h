// What the rule pages share: a table whose rules a form adds, replaces and deletes one at a time.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "base/bytes.h"
#include "webs/pages/advanced/rule_checks.h"
#include "webs/pages/common_rows.h"
#include "webs/pages/entry_name.h"
#include "webs/pages/form_checks.h"
#include "webs/pages/form_steps.h"
#include "webs/pages/reply.h"

namespace qm7 {

// A table of the web model. The rules in use come first, without a gap.
template <typename Row>
struct RuleTable {
    std::span<Row> slots;
    uint32_t& count;

    std::span<Row> rules() const { return slots.first(count); }
    // Null when the index names no rule.
    Row* at(int index) const {
        return index >= 0 && std::cmp_less(index, count) ? &slots[index] : nullptr;
    }
    // Whether a rule other than `except` is the same as `rule`. Identical rows would carry the same
    // entry name, and a post that names one could then change another.
    bool lists(const Row& rule, const Row* except = nullptr) const {
        return std::ranges::any_of(rules(), [&](const Row& listed) {
            return &listed != except && sameBytes(listed, rule);
        });
    }
    void erase(Row* rule) const {
        std::shift_left(rule, slots.data() + count, 1);
        slots[--count] = {};
    }
    // Fills a table of the record.
    void copyTo(std::span<Row> stored) const {
        std::ranges::fill(std::ranges::copy(rules(), stored.begin()).out, stored.end(), Row{});
    }
};

template <typename Row>
struct RuleEdit {
    Row rule;
    bool deleted;
};

// Queues the reason why a rule is not taken.
inline std::nullopt_t refuseRule(Msg reason,
                                 std::initializer_list<MessageArgument> arguments = {}) {
    AddMsg(reason, arguments);
    return std::nullopt;
}

// The posted rule, or nothing after refuseRule. `replaced` is null for a rule that is added.
template <typename Row>
using RuleReader = std::optional<Row> (*)(const WebVar& request, const Row* replaced);

// The names of a list page's controls, and what it says when its table is full.
struct ListControls {
    std::string_view deleteRow = "delrow", editRow = "editRow";
    Msg whenFull = Msg::TableFull;
};

// Does what the form's "delrow" and "editRow" ask for. Nothing when the table is left as it was,
// with the reason queued; a row that no longer exists needs none unless the post named its entry.
// Neither an add nor an edit makes a rule the same as another that is listed.
template <typename Row>
std::optional<RuleEdit<Row>> editRules(const WebVar& request, RuleTable<Row> table,
                                       RuleReader<Row> readRule, ListControls controls = {}) {
    // A row number is -1 for none or the number of a row; anything else names no row, and read as
    // none it would turn the post into an add.
    const auto deleted = request.postedNumber(controls.deleteRow, listRowBounds, -1);
    const auto replaced = request.postedNumber(controls.editRow, listRowBounds, -1);
    if (!deleted || !replaced) return refuseRule(Msg::InvalidChoice);
    const int toDelete = *deleted, toReplace = *replaced;
    Row* slot = table.at(toDelete >= 0 ? toDelete : toReplace);
    if (toDelete >= 0 || toReplace >= 0) {
        if (const Refusal refusal = checkEntryName(request, slot)) return refuseRule(*refusal);
        if (!slot) return std::nullopt;
    }
    if (toDelete >= 0) {
        const Row rule = *slot;
        table.erase(slot);
        return RuleEdit<Row>{rule, true};
    }

    if (const Refusal refusal = checkBounds(request)) return refuseRule(*refusal);
    const std::optional<Row> rule = readRule(request, slot);
    if (!rule) return std::nullopt;
    if (table.lists(*rule, slot)) return refuseRule(Msg::EntryExists);
    if (!slot && table.count == table.slots.size()) return refuseRule(controls.whenFull);
    if (!slot) slot = &table.slots[table.count++];
    *slot = *rule;
    return RuleEdit<Row>{*rule, false};
}

// The posted fields, by way of the row that the page's variables name. That row is left blank.
template <typename Row>
Row takePosted(const WebVar& request, Row& staging) {
    AutoSave(request);
    return std::exchange(staging, Row{});
}

// Runs a table driver, which stops at a row that the switch refuses and turns that row off, until
// the other rows are in force. False when anything was refused.
template <typename StoredRows, typename Driver>
bool installRules(const StoredRows& stored, Driver driver) {
    for (bool firstRun = true;; firstRun = false) {
        const StoredRows before = stored;
        if (driver() == 0) return firstRun;
        if (sameBytes(before, stored)) return false;
    }
}

// Has the switch follow the record's firewall, MAC filter and special applications.
[[nodiscard]] bool installAccessRules();

struct RuleOutcome {
    bool inForce;
    bool scheduled = false;  // The table is one that the rule scheduler watches.
    Msg confirmation = Msg::SettingsSaved;
    std::string_view name = {};           // For the confirmation.
    std::optional<Msg> consequence = {};  // Told after it.
    // Has the switch follow the record again when the record could not be saved and is back as
    // it was.
    bool (*reinstall)() = installAccessRules;

    template <typename Row>
    RuleOutcome of(const RuleEdit<Row>& edit, Msg whenDeleted) const {
        return {inForce,        scheduled,   edit.deleted ? whenDeleted : confirmation,
                edit.rule.name, consequence, reinstall};
    }
};

// Saves the record and tells the owner what became of the change.
void saveRules(WebVar& request, const RuleOutcome& outcome);

// The rows of a rule page: the common ones, the two that editRules reads, and then `rows`.
template <typename... Rows>
constexpr auto withRuleRows(Rows... rows) {
    return withCommonRows(row::control("editRow"), row::control("delrow"), rows...);
}

template <typename Row>
constexpr auto scheduleRows(Row& staging) {
    constexpr int saturday = 6;
    return std::array{row::oneOf("schd", staging.apptime, 0, 1),
                      row::input("hour1"),
                      row::input("min1"),
                      row::input("am1"),
                      row::input("hour2"),
                      row::input("min2"),
                      row::input("am2"),
                      row::oneOf("day1", staging.start_day, 0, saturday, VF_ENTRY),
                      row::oneOf("day2", staging.end_day, 0, saturday, VF_ENTRY)};
}

// The window that the inputs of scheduleRows describe.
std::optional<Range<uint16_t>> postedWindow(const WebVar& request, bool scheduled);

template <typename Row>
std::optional<Row> withPostedWindow(const WebVar& request, Row rule) {
    const auto window = postedWindow(request, rule.apptime);
    if (!window) return refuseRule(Msg::InvalidScheduleTime);
    rule.start_time = window->first;
    rule.end_time = window->last;
    return rule;
}

// For the box that shows whether a rule is switched on.
inline const char* checkedIf(bool enabled) {
    return enabled ? " checked" : "";
}

}  // namespace qm7
