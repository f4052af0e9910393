// A program of the suite run as a process of its own, as a user runs it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// The files a process starts with as its standard streams, and the settings
// of its environment that take the place of this one's of the same names.
struct ProcessSetUp {
    std::string in = "/dev/null";
    std::string out = "/dev/null";  // made or emptied
    std::string err = "/dev/null";  // made or emptied
    std::vector<std::string> settings = {};  // NAME=VALUE
};

// Starts `program` with `arguments`: its process id, or -1 when it could
// not be started.
inline pid_t startProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessSetUp& setUp = {}) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = setUp.settings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string setting(*e);
        bool replaced = false;
        for (const std::string& given : setUp.settings)
            replaced = replaced || setting.starts_with(given.substr(0, given.find('=') + 1));
        if (!replaced) settings.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, setUp.in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, setUp.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, setUp.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The signals that end a run take their own actions, as from a
    // terminal, also where this process was started to ignore them (a
    // shell's background job ignores SIGINT).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// The exit status of process `pid` once it has ended, or -1 when it did not
// exit (a signal ended it).
inline int exitStatusOf(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs `program` with `arguments`, its standard output and standard error
// written to the files `out` and `err` (made or emptied); returns its exit
// status, or -1 when it could not be started or did not exit (a signal).
inline int runProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& out,
                      const std::string& err) {
    return exitStatusOf(startProcess(program, arguments, {.out = out, .err = err}));
}

}  // namespace testing_support
