// The process runner of the command tests: fork, exec, drain both pipes, wait.
#include "cli_harness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace karvel::testing {

// Runs the tool at KARVEL_SYLT_TOOL with the given arguments. It drains the tool's output and
// collects its exit status. Any setup failure is reported as a test failure and returns a run
// whose status is still -1.
ToolRun RunTool(const std::vector<std::string>& args, const ToolOptions& options)
{
    ToolRun run;
    std::vector<std::string> words = {KARVEL_SYLT_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // The argv entries point into words, so words must not change until execv.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the executed tool. The copies made by dup2
    // onto the standard descriptors do not carry the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return run;
    }
    int stdoutFd = -1;
    if (!options.stdoutPath.empty()) {
        stdoutFd = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (stdoutFd < 0) {
            ADD_FAILURE() << "open " << options.stdoutPath << ": " << std::strerror(errno);
            return run;
        }
    }

    // Flushing before fork means nothing buffered in the test process is copied into the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return run;
    }
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(stdoutFd >= 0 ? stdoutFd : outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        // Exit codes 126 and 127 mark a failure of the child's setup or of execv, before the tool
        // itself runs.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
            ::_exit(126);
        }
        if (options.maxFileSize != RLIM_INFINITY) {
            // A write past the limit then fails with EFBIG instead of killing
            // the tool; an ignored signal stays ignored across exec.
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGXFSZ, &ignore, nullptr);
            // The soft and hard limits are both set to the same value.
            const struct rlimit limit = {options.maxFileSize, options.maxFileSize};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(126);
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (stdoutFd >= 0) {
        ::close(stdoutFd);
    }

    // Both pipes are drained together, so a tool that fills one while the
    // test waits on the other cannot block.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // sinks[i] receives what fds[i] reads: standard output first, then standard error.
    std::string* sinks[2] = {&run.out, &run.err};
    // This counts the pipes still open. The loop ends once both have reached end of file or
    // failed.
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A pipe that is already closed has fd -1, which poll ignores.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char chunk[4096];
            // A hung-up pipe reports POLLHUP, and read then returns 0, which closes that side.
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // This closes the pipes left open after a poll failure broke the loop.
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }

    int status = 0;
    // The wait comes only after both pipes are drained, so the tool can never block on a full pipe
    // while the test waits for it.
    if (::waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "waitpid: " << std::strerror(errno);
        return run;
    }
    // When the tool is killed by a signal, status stays -1.
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else {
        ADD_FAILURE() << "the tool was killed by signal " << WTERMSIG(status) << "\nstderr:\n"
                      << run.err;
    }
    return run;
}

} // namespace karvel::testing
