// fork and exec with a pipe for standard output.
#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The child puts the pipe's write end in place of its standard output, then becomes the program,
// while the parent reads to end of file before it waits, since a child with a full pipe would
// block. A failed chdir ends the child with 126 and a failed exec with 127, which reach the caller
// as ordinary exit statuses.
[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& args,
                            const std::string& directory,
                            const std::vector<std::pair<std::string, std::string>>& environment,
                            int outputFd) {
    dup2(outputFd, STDOUT_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A relative program path is resolved here, after the change of directory.
    execv(program.c_str(), argv.data());
    _exit(127);
}

}  // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& args,
                  const std::string& directory,
                  const std::vector<std::pair<std::string, std::string>>& environment) {
    ChildRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        execChild(program, args, directory, environment, pipeFds[1]);
    }
    // While the parent held this end, read would never see end of file.
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    return run;
}
