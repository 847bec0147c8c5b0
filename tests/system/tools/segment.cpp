// segment KEY [OFFSET]: prints a shared-memory segment, or writes standard input into it at OFFSET.
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/file.h"
#include "base/shared_memory.h"

int main(int argc, char** argv) {
    using namespace qm7;
    const key_t key = argc > 1 ? std::atoi(argv[1]) : IPC_PRIVATE;
    shmid_ds status{};
    if (shmctl(shmget(key, 0, 0), IPC_STAT, &status) != 0) {
        std::perror("segment");
        return EXIT_FAILURE;
    }
    const size_t size = status.shm_segsz;
    const Attached<char> bytes(static_cast<char*>(attachSegment(key, size, 0)));
    if (!bytes) return EXIT_FAILURE;
    if (argc == 2)
        return writeAll(STDOUT_FILENO, {bytes.get(), size}) ? EXIT_SUCCESS : EXIT_FAILURE;

    const size_t offset = std::strtoul(argv[2], nullptr, 10);
    const std::string patch = readAll(STDIN_FILENO).value_or("");
    if (offset > size || patch.size() > size - offset) {
        std::fputs("segment: the bytes do not fit\n", stderr);
        return EXIT_FAILURE;
    }
    patch.copy(bytes.get() + offset, patch.size());
}
