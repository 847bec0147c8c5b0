// For tests of the parental controls: no segment exists yet, and the router has a LAN.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "base/file.h"
#include "base/strings.h"
#include "libbvClientInfo/bvClientInfo.h"
#include "libbvcfg/bvcfg.h"
#include "support/record_fixture.h"

namespace qm7 {

struct Pc {
    Ipv4 ip;
    Mac mac;

    ClientIdentity identity() const { return {ip, mac}; }
    // All zero when the table has none.
    ClientInfo record() const {
        ClientInfo client{};
        (void)bvci_GetClient(mac, client);
        return client;
    }
};

constexpr Pc pcNumber(uint8_t number) {
    return {{192, 168, 0, number}, {{2, 0, 0, 0, 0, number}}};
}

// eth1 is 192.168.0.1 with the MAC 00:11:22:33:44:55; its ARP table holds pc1 and pc2.
class WithParentalControls : public WithRecord {
protected:
    using Params = std::map<std::string, std::string>;

    static constexpr Pc pc1 = pcNumber(101), pc2 = pcNumber(102);
    static constexpr Pc stranger = pcNumber(200);

    WithParentalControls() {
        static const bool cabled = shell(
            "ip link add eth1 address 00:11:22:33:44:55 type veth peer name lan && "
            "ip address add 192.168.0.1/24 dev eth1 && ip link set eth1 up && ip link set lan up");
        EXPECT_TRUE(cabled);
        bvci_DestroyClientTable();
        shell(concat("ipcrm --all=shm && ip neigh flush dev eth1 nud all && ", arpEntry(pc1),
                     " && ", arpEntry(pc2)));
        mkdir("/var/bvss_config", 0755);
    }

    static bool shell(const std::string& line) {
        const int status = std::system(line.c_str());
        EXPECT_EQ(status, 0) << line;
        return status == 0;
    }

    // Sets params in bv.conf; nothing is loaded yet.
    static void setParams(std::string_view module, const Params& params) {
        const BvcfgFile file(bvConfFile, BvcfgMode::Write);
        for (const auto& [name, value] : params) bvcfg_set_param_value(file, module, name, value);
        ASSERT_EQ(bvcfg_flush(file), 0);
    }

private:
    static std::string arpEntry(const Pc& pc) {
        return concat("ip neigh replace ", pc.ip.str(), " lladdr ", pc.mac.str(), " dev eth1");
    }
};

}  // namespace qm7
