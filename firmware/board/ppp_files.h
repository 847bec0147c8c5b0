// The secrets and option files of pppd and the tunnel clients. A writer returns false, after a
// message, when a file cannot be written or a setting holds a control character; in the second
// case it has touched no file. The 3G account's files are the exception: they are always written,
// with such a setting left empty after the message.
#pragma once

namespace qm7 {

// Also where priority finds the dial number and the 3G account.
inline constexpr char papSecretsFile[] = "/var/ppp/pap-secrets";

// The 3G account. ppp_init writes both files; it returns 0, or 1 when one could not be written.
int ppp_init();
bool ppp_pap_secrets();
bool ppp_chap_secrets();

[[nodiscard]] bool writePppoeFiles(unsigned session);
[[nodiscard]] bool writePptpFiles(unsigned unit);
[[nodiscard]] bool writeL2tpFiles(unsigned unit);

}  // namespace qm7
