// lend-socket TYPE PROTOCOL: sends a new IPv4 socket over the Unix socket on standard input. A
// socket stays in the network where it was made, so a test can act as any of the machines.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const int lent = argc == 3 ? socket(AF_INET, std::atoi(argv[1]), std::atoi(argv[2])) : -1;

    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof lent)] = {};
    msghdr message{.msg_iov = &data,
                   .msg_iovlen = 1,
                   .msg_control = control,
                   .msg_controllen = sizeof control};
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_len = CMSG_LEN(sizeof lent);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    std::memcpy(CMSG_DATA(header), &lent, sizeof lent);
    if (lent < 0 || sendmsg(STDIN_FILENO, &message, 0) < 0) {
        std::perror("lend-socket");
        return EXIT_FAILURE;
    }
}
