#include "tests/plugins/plugin_test_support.h"

#include "imaging/plugin_loader.h"

CodecRegistry& ProgramPlugins()
{
    // Never destroyed: images of other tests may still name its entries at exit.
    static CodecRegistry* registry = [] {
        auto* r = new CodecRegistry;
        LoadPlugins(*r);
        return r;
    }();
    return *registry;
}
