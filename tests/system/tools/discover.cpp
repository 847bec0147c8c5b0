// discover refresh|push ADDRESS: gives bvdpd a request, as wardproxy and webs do.
#include <cstdio>
#include <cstdlib>

#include "bvss/bvnfRequestInterface.h"

int main(int argc, char** argv) {
    using namespace qm7;
    const auto client = Ipv4::parse(argc == 3 ? argv[2] : "");
    if (!client) {
        std::fputs("usage: discover refresh|push ADDRESS\n", stderr);
        return EXIT_FAILURE;
    }
    const bool push = argv[1] == std::string_view("push");
    const int result = push ? bvnf_UpdateClientPattern(*client) : bvnf_UpdateClientInfo(*client);
    return result == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
