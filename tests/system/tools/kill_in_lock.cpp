// kill-in-lock PID KEY: follows a process from one system call to the next, and kills it at the
// moment when it holds the semaphore.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/sem.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return EXIT_FAILURE;
    const pid_t pid = std::atoi(argv[1]);
    const int lock = semget(std::atoi(argv[2]), 1, 0);
    if (lock < 0 || ptrace(PTRACE_ATTACH, pid, nullptr, nullptr) != 0) {
        std::perror("kill-in-lock");
        return EXIT_FAILURE;
    }
    for (int status; waitpid(pid, &status, 0) == pid && WIFSTOPPED(status);) {
        if (semctl(lock, 0, GETVAL) == 0 && semctl(lock, 0, GETPID) == pid) {
            return kill(pid, SIGKILL) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
        }
        ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    }
    return EXIT_FAILURE;
}
