#include "tools/nimbalo-tool/tool_command.h"
#include "video/media_readers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::vector<ToolCommand>& Registry()
{
    static std::vector<ToolCommand> commands;
    return commands;
}

void PrintHelp(FILE* out)
{
    std::fprintf(out, "usage: nimbalo-tool COMMAND [ARGS]\n\ncommands:\n");
    for (const ToolCommand& command : ToolCommands())
        std::fprintf(out, "  %s\n      %s\n", command.usage, command.summary);
    std::fprintf(out, "\nexit status: 0 success, 1 a file failed to load, 2 wrong usage\n");
}

}  // namespace

const std::vector<ToolCommand>& ToolCommands()
{
    auto& commands = Registry();
    std::sort(commands.begin(), commands.end(),
              [](const ToolCommand& a, const ToolCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    return commands;
}

ToolCommandRegistration::ToolCommandRegistration(const ToolCommand& command)
{
    Registry().push_back(command);
}

int main(int argc, char** argv)
{
    RegisterMediaReaders();
    if (argc < 2) {
        PrintHelp(stderr);
        return kToolUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp(stdout);
        return kToolOk;
    }
    for (const ToolCommand& command : ToolCommands()) {
        if (name == command.name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "nimbalo-tool: unknown command '%s'\n", name.c_str());
    PrintHelp(stderr);
    return kToolUsage;
}
