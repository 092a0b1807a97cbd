// A sub-command of nimbalo-tool. Each command file defines one static ToolCommandRegistration.
#pragma once

#include <string>
#include <vector>

// Exit statuses shared by every command.
constexpr int kToolOk = 0;
constexpr int kToolLoadFailed = 1;
constexpr int kToolUsage = 2;

struct ToolCommand {
    const char* name;
    const char* usage;    // one line: "convert IN OUT.bmp [--reduce ...]"
    const char* summary;  // what it does, for --help
    int (*run)(const std::vector<std::string>& args);  // args after the command name
};

const std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistration {
    explicit ToolCommandRegistration(const ToolCommand& command);
};
