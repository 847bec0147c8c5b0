#include "bvss/bvGetHardwareInfo.h"

#include <md5.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "base/bytes.h"
#include "base/fd.h"
#include "base/strings.h"
#include "bvss/bvURLFilterConf.h"
#include "libbvcfg/bvcfg.h"

namespace qm7 {
namespace {

constexpr std::string_view lanInterface = "eth1";
constexpr size_t actionUrlLimit = 255;

// Twelve hexadecimal digits.
std::optional<std::string> GetMACAddress() {
    const Fd query(socket(AF_INET, SOCK_STREAM, 0));
    ifreq request{};
    lanInterface.copy(request.ifr_name, sizeof request.ifr_name - 1);
    if (!query || ioctl(query.get(), SIOCGIFHWADDR, &request) != 0) return std::nullopt;
    std::string digits;
    for (uint8_t octet : std::span(request.ifr_hwaddr.sa_data, 6)) appendf(digits, "%02X", octet);
    return digits;
}

std::string MakeCheckSum(std::string_view macDigits) {
    const auto digest = MD5Password(macDigits);
    return concat(macDigits, format("%02X%02X", digest[0], digest[1]));
}

UrlFilterConfig loadedConfig() {
    UrlFilterConfig config{};
    CopyUrlConfToLocal(config);
    return config;
}

}  // namespace

std::string bvGetBoxID() {
    const auto macDigits = GetMACAddress();
    return macDigits ? MakeCheckSum(*macDigits) : "";
}

std::string bvGetVendorID() {
    return loadedConfig().pszVendorID.str();
}

std::string bvGetBoxIp() {
    // The record has no room for the "/" after a 15-character address, and a file may leave it out.
    std::string address = loadedConfig().pszBoxIP.str();
    if (!address.empty() && !address.ends_with('/')) address += '/';
    return address;
}

std::string bvGetBoxVersion() {
    return "1.1";
}

std::optional<std::string> bvGetBoxActionURL() {
    const BvcfgFile file(bvConfFile);
    const auto url = bvcfg_get_param_value(file, "summary", "box_action_url");
    return url ? std::optional<std::string>(url->substr(0, actionUrlLimit)) : std::nullopt;
}

std::array<uint8_t, 16> MD5Password(std::string_view text) {
    MD5_CTX context;
    MD5Init(&context);
    if (!text.empty()) MD5Update(&context, asBytes(text).data(), text.size());
    std::array<uint8_t, MD5_DIGEST_LENGTH> digest;
    MD5Final(digest.data(), &context);
    return digest;
}

}  // namespace qm7
