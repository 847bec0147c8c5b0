// webs, from its boot to its replies, in the fuzzer's own process.
#pragma once

#include <string>
#include <string_view>

#include "config/record.h"
#include "webs/http/connection.h"

namespace qm7::fuzz {

extern RomeCfgParam record;

// Puts the factory settings into the record and the flash.
void leaveFactory();

// Makes the web server ready on the record as it is, and forgets the programs run so far.
void startServer();
// The whole bring-up from the flash, then startServer.
void boot();
// Boots, shows every page, and takes the link up and down.
void liveOnStoredSettings();
// Boots with the stored connection type in place of 3G, dials, and takes the link up and down.
void liveOnStoredConnectionType();

struct Reply {
    int status = 0;  // 0 when nothing came.
    std::string body;
};

// Every reply must be well formed, and a page free of planted markup. By default the live
// management server answers.
Reply exchange(std::string_view request, RequestHandler handler = nullptr);

// The header line that logs in with this account.
std::string basicAuthorization(std::string_view name, std::string_view password);

// With the password that the account has now.
Reply get(std::string_view file);
Reply post(std::string_view form, std::string_view body, size_t account = adminRow,
           std::string_view type = "application/x-www-form-urlencoded");
Reply postMultipart(std::string_view form, std::string_view body);  // The boundary is "XyZ".

bool restartWasOrdered();

}  // namespace qm7::fuzz
