#include "platform/system/resources.h"

#include "platform/gdi/dib_section.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

// A shared icon owns its two pictures for as long as the program runs.
struct IconDeleter {
    void operator()(HICON__* icon) const
    {
        DeleteObject(icon->large);
        DeleteObject(icon->small);
        delete icon;
    }
};

struct ResourceTable {
    std::mutex lock;
    std::map<HINSTANCE, const ResourceModule*> modules;
    std::map<std::pair<const ResourceModule*, UINT>, std::unique_ptr<HICON__, IconDeleter>> icons;
};

ResourceTable& Table()
{
    static ResourceTable table;
    return table;
}

const ResourceModule* ModuleOf(HINSTANCE instance)
{
    ResourceTable& table = Table();
    std::lock_guard guard(table.lock);
    auto found = table.modules.find(instance);
    if (found == table.modules.end()) found = table.modules.find(nullptr);
    return found == table.modules.end() ? nullptr : found->second;
}

template <typename Entry>
const Entry* FindById(const std::vector<Entry>& entries, UINT id)
{
    auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace

void RegisterResourceModule(HINSTANCE instance, const ResourceModule* module)
{
    ResourceTable& table = Table();
    std::lock_guard guard(table.lock);
    table.modules[instance] = module;
    table.modules[nullptr] = module;
}

const char16_t* FindStringResource(HINSTANCE instance, UINT id)
{
    const ResourceModule* module = ModuleOf(instance);
    const StringResource* entry = module ? FindById(module->strings, id) : nullptr;
    return entry ? entry->text : nullptr;
}

const MenuTemplate* FindMenuResource(HINSTANCE instance, UINT id)
{
    const ResourceModule* module = ModuleOf(instance);
    return module ? FindById(module->menus, id) : nullptr;
}

const MenuBarTemplate* FindMenuBarResource(HINSTANCE instance, UINT id)
{
    const ResourceModule* module = ModuleOf(instance);
    return module ? FindById(module->menuBars, id) : nullptr;
}

const DialogTemplate* FindDialogResource(HINSTANCE instance, UINT id)
{
    const ResourceModule* module = ModuleOf(instance);
    return module ? FindById(module->dialogs, id) : nullptr;
}

int LoadString(HINSTANCE instance, UINT id, WCHAR* buffer, int size)
{
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    const char16_t* text = FindStringResource(instance, id);
    if (!text) return 0;
    int count = 0;
    while (text[count] && count < size - 1) {
        buffer[count] = text[count];
        ++count;
    }
    buffer[count] = 0;
    return count;
}

HBITMAP LoadBitmap(HINSTANCE instance, UINT id)
{
    const ResourceModule* module = ModuleOf(instance);
    const BitmapResource* entry = module ? FindById(module->bitmaps, id) : nullptr;
    return entry && entry->make ? entry->make() : nullptr;
}

HICON LoadIcon(HINSTANCE instance, UINT id)
{
    const ResourceModule* module = ModuleOf(instance);
    const IconResource* entry = module ? FindById(module->icons, id) : nullptr;
    if (!entry) return nullptr;
    ResourceTable& table = Table();
    std::lock_guard guard(table.lock);
    std::unique_ptr<HICON__, IconDeleter>& icon = table.icons[{module, id}];
    if (!icon) {
        icon.reset(new HICON__);
        if (entry->makeLarge) icon->large = entry->makeLarge();
        if (entry->makeSmall) icon->small = entry->makeSmall();
    }
    return icon.get();
}
