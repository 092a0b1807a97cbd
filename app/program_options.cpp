#include "app/program_options.h"

#include <vector>

bool ParseProgramOptions(int argc, char** argv, ProgramOptions& options, std::string& error)
{
    if (!ParseDisplayOptions(argc, argv, options.display, error)) return false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--device-root") {
            if (i + 1 >= argc) {
                error = "--device-root needs a folder";
                return false;
            }
            options.deviceRoot = argv[++i];
        } else if (arg.rfind("--device-root=", 0) == 0) {
            options.deviceRoot = arg.substr(14);
        } else if (arg == "--") {
            if (i + 1 < argc) options.file = argv[i + 1];
            if (i + 2 < argc) {
                error = "only one file can be opened";
                return false;
            }
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (!options.file.empty()) {
            error = "only one file can be opened";
            return false;
        } else {
            options.file = arg;
        }
    }
    return true;
}

std::string ProgramUsage(const char* programName)
{
    std::string usage = "usage: ";
    usage += programName;
    usage += " [options] [FILE | FOLDER\\*.* | ALBUM.mab]\n\noptions:\n";
    usage += DisplayOptionsUsage();
    usage += "  --device-root DIR  the folder that holds the device's files\n";
    return usage;
}
