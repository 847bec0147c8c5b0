#include "webs/parental/session.h"

#include <cstdio>
#include <vector>

#include "base/strings.h"
#include "bvss/bvURLFilterConf.h"
#include "bvss/bvnfRequestInterface.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvClientInfo/bvIPMAC.h"
#include "webs/http/decode.h"
#include "webs/parental/filter_file.h"

namespace qm7 {
namespace {

constexpr uint32_t maxValidTime = 24 * 60 * 60;

// Only an explicit 0 may lift the limit, so anything but a number is refused.
std::optional<uint32_t> validTimeOf(const Credentials& posted) {
    const auto seconds = parseNumber<uint32_t>(posted.valid_time);
    return seconds <= maxValidTime ? seconds : std::nullopt;
}

LogonResult checkPassword(std::string_view stored, std::string_view posted) {
    if (stored.empty()) return LogonResult::NoStoredPassword;
    return stored == posted ? LogonResult::Done : LogonResult::WrongPassword;
}

// The enabled accounts that answer to `name`: those of that whole name, then those that the login
// list shows by it, each in account order. Names that the list cuts to one may be several. Only an
// account that the filter will apply counts, so that a logon never succeeds to no effect.
std::vector<int> accountsNamed(const FilterFile& file, std::string_view name) {
    std::vector<int> accounts, byListedName;
    for (int index = 0; index < accountCount && !name.empty(); ++index) {
        if (!file.account(index).isEnabled()) continue;
        const std::string_view stored = file.text(accountKey(index, "name"));
        if (stored == name) {
            accounts.push_back(index);
        } else if (listedName(stored) == name) {
            byListedName.push_back(index);
        }
    }
    accounts.insert(accounts.end(), byListedName.begin(), byListedName.end());
    return accounts;
}

// Of the accounts that answer to the posted name, the first whose password was posted.
struct AccountChoice {
    std::optional<int> index;
    LogonResult failure = LogonResult::NoSuchAccount;
};
AccountChoice chooseAccount(const FilterFile& file, const Credentials& posted) {
    // A name that does not decode names nobody: it is never matched on a cut or literal copy.
    const auto name = strdecode(posted.username);
    if (!name) return {};
    AccountChoice choice;
    for (int index : accountsNamed(file, *name)) {
        const LogonResult checked =
            checkPassword(file.text(accountKey(index, "pass")), posted.passwd);
        if (checked == LogonResult::Done) return {index};
        // A wrong password says more than an account that has none.
        if (choice.failure != LogonResult::WrongPassword) choice.failure = checked;
    }
    return choice;
}

// The PC's MAC. A PC that is new gets a record, and its security agent a query.
std::optional<Mac> prepareClient(Ipv4 client, const char* caller) {
    const auto mac = LanClient(client).mac();
    if (ClientInfo record; mac && bvci_GetClient(*mac, record) != 0) {
        bvci_SetPending(client, *mac);
        bvci_SetExp({client, *mac}, bvci_ReadClientExp(bvConfFile, *mac));
        if (bvnf_UpdateClientInfo(client) != 0) {
            std::printf("%s(), Fail to bvnf_UpdateClientInfo()\n", caller);
        }
    }
    return mac;
}

// `change(ClientParental&, uint32_t validTime)` runs once nothing can fail any more.
template <typename Change>
LogonResult storeLogon(Ipv4 client, std::optional<uint32_t> validTime, const char* caller,
                       Change change) {
    const auto mac = prepareClient(client, caller);
    if (!mac) return LogonResult::NotInArpTable;
    if (!validTime) return LogonResult::BadValidTime;
    if (!bvci_EditClient(*mac, [&](ClientInfo& record) { change(record.parental, *validTime); })) {
        return LogonResult::NotStored;
    }
    std::printf("%s(), Set Client %s Parental info user success\n", caller, client.str().c_str());
    return LogonResult::Done;
}

// An account's logon writes only the session's fields, and the parent's override only its own, so
// that a logon which the filter's mode ignores leaves alone what it does apply.
void limitSession(ClientParental& session, SessionMode mode, uint32_t validTime) {
    session.mode = mode;
    if (mode != SessionMode::NoLimit) session.validTime = validTime;
}

SessionMode modeFor(LogonKind kind, const FilterFile& file) {
    if (kind == LogonKind::Timed) return SessionMode::ValidTime;
    return file.has(idleTimeoutKey) ? SessionMode::IdleTimeout : SessionMode::NoLimit;
}

}  // namespace

LogonResult bvVerifySuperuserPassword(const Credentials& posted, Ipv4 client) {
    if (posted.passwd.empty()) return LogonResult::NoPassword;
    const FilterFile file;
    if (!file) return LogonResult::NoConfiguration;
    const LogonResult checked = checkPassword(file.text("superuser_pass"), posted.passwd);
    if (checked != LogonResult::Done) return checked;

    return storeLogon(client, validTimeOf(posted), __func__,
                      [](ClientParental& session, uint32_t validTime) {
                          session.superuserOverride = 1;
                          session.overrideEnd = validTime == 0 ? 0 : bvci_Now() + validTime;
                      });
}

LogonResult bvVerifyUserPassword(const Credentials& posted, LogonKind kind, Ipv4 client) {
    if (posted.username.empty()) return LogonResult::NoUserName;
    if (posted.passwd.empty()) return LogonResult::NoPassword;
    const FilterFile file;
    if (!file) return LogonResult::NoConfiguration;

    const AccountChoice chosen = chooseAccount(file, posted);
    if (!chosen.index) return chosen.failure;
    const int index = *chosen.index;

    const std::string_view name = file.text(accountKey(index, "name"));
    const SessionMode mode = modeFor(kind, file);
    return storeLogon(client, kind == LogonKind::Timed ? validTimeOf(posted) : 0, __func__,
                      [&](ClientParental& session, uint32_t validTime) {
                          session.userName = listedName(name);
                          session.userIndex = static_cast<int16_t>(index);
                          session.logonTime = session.lastActivity = bvci_Now();
                          limitSession(session, mode, validTime);
                      });
}

LogonResult bvLogout(Ipv4 client) {
    const auto mac = LanClient(client).mac();
    if (!mac) return LogonResult::NotInArpTable;
    if (!bvci_EditClient(*mac, [](ClientInfo& record) { record.parental = {}; })) {
        return LogonResult::UnknownClient;
    }
    std::printf("bvLogout(), Set Client %s Parental info logoff success\n", client.str().c_str());
    return LogonResult::Done;
}

}  // namespace qm7
