// A Python HTTP server the test starts itself on a free port of 127.0.0.1 (the script prints
// the port on its first line), ended with the test. Never the internet.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class LoopbackServer {
public:
    // Runs python3 `script` with `arguments`.
    explicit LoopbackServer(const std::string& script, const std::vector<std::string>& arguments = {})
    {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a crashed test
            dup2(out[1], 1);
            close(out[0]);
            std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str())};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp("python3", argv.data());
            _exit(127);
        }
        close(out[1]);
        char line[32] = {};
        if (FILE* in = fdopen(out[0], "r")) {
            if (std::fgets(line, sizeof line, in)) port_ = std::atoi(line);
            std::fclose(in);
        }
    }
    ~LoopbackServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::u16string WideUrl(const std::string& path) const
    {
        const std::string url = Url(path);
        return std::u16string(url.begin(), url.end());
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
