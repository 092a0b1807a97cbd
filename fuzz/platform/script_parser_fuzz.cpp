// Scripts come from files the user names: any bytes must parse or be refused, never crash.
#include "platform/display/script_runner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ScriptStep> steps;
    std::string error;
    const bool ok = ParseScript(std::string(reinterpret_cast<const char*>(data), size), steps, error);
    if (!ok && (!steps.empty() || error.empty())) __builtin_trap();
    for (const ScriptStep& step : steps)
        if (step.line <= 0) __builtin_trap();
    return 0;
}
