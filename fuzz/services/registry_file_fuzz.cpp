// The registry file is read back from disk, where anything may have happened to it.
#include "platform/registry/registry_tree.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    RegistryTree tree;
    std::string problem;
    if (!ParseRegistryFile(text, &tree, &problem))
        return 0;
    // What was read must survive a save and a second read unchanged.
    std::string saved = FormatRegistryFile(tree);
    RegistryTree again;
    if (!ParseRegistryFile(saved, &again, &problem) || FormatRegistryFile(again) != saved)
        std::abort();
    return 0;
}
