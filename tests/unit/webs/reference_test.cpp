// What the virtual router cannot show of the reference interface: cable faults, counters beyond
// 31 bits, and the key check that no request reaches.
#include <gmock/gmock.h>

#include "rtl8651/command_numbers.h"
#include "support/fakes.h"
#include "support/record_fixture.h"
#include "webs/reference/pages/handlers.h"

namespace qm7::reference {
namespace {

using testing::HasSubstr;

class ReferencePorts : public WithRecord {
protected:
    static std::string pageWith(PageFunction* function, uint32_t cableWord) {
        fake::theSwitch.onCommand = [=](const fake::SwitchCall& call) {
            if (static_cast<Command>(call.command) == Command::GetIntfCounters) {
                call.slot(1) = 3'000'000'000;
            } else {
                call.slot(2) = cableWord;
            }
            return 0;
        };
        WebVar wire;
        Request request(wire);
        function(request, {});
        return request.page;
    }
};

TEST_F(ReferencePorts, TellAnOpenCableFromAShortOne) {
    EXPECT_THAT(pageWith(asp_getLanPortStatus, 0x407),
                HasSubstr("down. <font color=red>Cable short at 3.5 meters away</font>"));
    EXPECT_THAT(pageWith(asp_getWanPortStatus, 0x607),
                HasSubstr("down. Cable short at 3.5 meters"));
    EXPECT_THAT(pageWith(asp_getWanPortStatus, 0x204),
                HasSubstr("down. Cable open 2.0 meters away"));
}

TEST_F(ReferencePorts, CountersDoNotGoNegative) {
    EXPECT_THAT(pageWith(asp_getLanPortStatus, 0), HasSubstr("0 packets, 3000000000 bytes"));
}

TEST(ReferenceKeys, SuitTheirKindOfEncryption) {
    const struct {
        std::string key;
        unsigned kind;
        int result;
    } cases[] = {
        {"0123456789", 1, 10},
        {"012345678g", 1, -1},
        {"0123456789", 2, -1},
        {std::string(26, 'A'), 2, 26},
        {"7 chars", 3, -1},
        {std::string(63, 'z'), 4, 63},
        {std::string(64, 'z'), 3, -1},
        {std::string(64, 'f'), 3, 64},
        {"0123456789", 0, -1},
    };
    for (const auto& [key, kind, result] : cases)
        EXPECT_EQ(asp_checkWlanKey(key, kind), result) << key;
}

}  // namespace
}  // namespace qm7::reference
