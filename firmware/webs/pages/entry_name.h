// How a list page's post names the entry that it deletes or edits, beside the entry's row number.
// A post may reach the router again (a reloaded reply, a retried connection, Back and Apply) after
// the list has changed under that number: the name makes such a post change nothing.
#pragma once

#include <string>

#include "base/bytes.h"
#include "webs/http/request.h"
#include "webs/pages/form_checks.h"

namespace qm7 {

// The posted field that carries the name.
inline constexpr char entryField[] = "entry";

// A fingerprint of every stored byte of an entry: a change to any field changes it.
std::string entryName(Bytes stored);

template <Layout Row>
std::string entryName(const Row& row) {
    return entryName(bytesOf(row));
}

// Nothing when the post names no entry, or names `current` (null for a row that is not in use);
// else the reason to change nothing.
Refusal checkEntryName(const WebVar& request, const std::string* current);

template <Layout Row>
Refusal checkEntryName(const WebVar& request, const Row* current) {
    const std::string name = current ? entryName(*current) : std::string();
    return checkEntryName(request, current ? &name : nullptr);
}

}  // namespace qm7
