#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"
#include "platform/system/wide_text.h"

#include <cstring>
#include <set>

namespace {

struct OpenKey {
    std::u16string path;
    bool writable = false;
};

std::set<OpenKey*>& OpenKeys()
{
    static std::set<OpenKey*> keys;
    return keys;
}

// The full path of a root or an open key; false for a handle that is neither.
bool PathOf(HKEY key, std::u16string* path, bool* writable = nullptr)
{
    if (writable)
        *writable = false;
    if (key == HKEY_LOCAL_MACHINE) {
        *path = u"HKEY_LOCAL_MACHINE";
        return true;
    }
    if (key == HKEY_CLASSES_ROOT) {
        *path = u"HKEY_CLASSES_ROOT";
        return true;
    }
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (!OpenKeys().count(open))
        return false;
    *path = open->path;
    if (writable)
        *writable = open->writable;
    return true;
}

// Joins a sub-key to its parent, dropping empty components ("a\\b\" names "a\b").
std::u16string JoinKey(std::u16string path, LPCWSTR subKey)
{
    std::u16string_view rest(subKey ? subKey : u"", WideLength(subKey));
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = rest.size();
        if (end > start)
            path += u"\\" + std::u16string(rest.substr(start, end - start));
        start = end + 1;
    }
    return path;
}

HKEY NewHandle(std::u16string path, bool writable)
{
    auto* key = new OpenKey{std::move(path), writable};
    OpenKeys().insert(key);
    return reinterpret_cast<HKEY>(key);
}

std::u16string NameOf(LPCWSTR name)
{
    return std::u16string(name ? name : u"", WideLength(name));
}

}  // namespace

LONG RegCreateKeyEx(HKEY parent, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, void*, HKEY* result,
                    DWORD* disposition)
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    std::u16string path;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (!PathOf(parent, &path))
        return ERROR_INVALID_HANDLE;
    path = JoinKey(path, subKey);
    if (path.size() > kMaxRegistryPathLength)
        return ERROR_INVALID_PARAMETER;
    store.Refresh();
    bool existed = store.Tree().Find(path) != nullptr;
    store.CreateKey(path);
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(path, (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY parent, LPCWSTR subKey, DWORD, REGSAM access, HKEY* result)
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    std::u16string path;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (!PathOf(parent, &path))
        return ERROR_INVALID_HANDLE;
    path = JoinKey(path, subKey);
    store.Refresh();
    bool isRoot = path == u"HKEY_LOCAL_MACHINE" || path == u"HKEY_CLASSES_ROOT";
    if (!isRoot && !store.Tree().Find(path))
        return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path, (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    std::u16string path;
    if (!PathOf(key, &path))
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    RegistryKeyData* found = store.Tree().Find(path);
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    auto it = found->values.find(FoldPath(NameOf(name)));
    if (it == found->values.end())
        return ERROR_FILE_NOT_FOUND;
    const RegistryValue& value = it->second;
    if (type)
        *type = value.type;
    if (!size)
        return ERROR_SUCCESS;
    DWORD needed = DWORD(value.data.size());
    DWORD capacity = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (capacity < needed)
        return ERROR_MORE_DATA;
    if (needed)
        std::memcpy(data, value.data.data(), needed);
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    std::u16string path;
    bool writable = false;
    if (!PathOf(key, &path, &writable))
        return ERROR_INVALID_HANDLE;
    if (!writable)
        return ERROR_ACCESS_DENIED;
    if (size && !data)
        return ERROR_INVALID_PARAMETER;
    RegistryValue value{NameOf(name), type, std::vector<uint8_t>(data, data + size)};
    store.SetValue(path, value);
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key)
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    std::u16string path;
    if (!PathOf(key, &path))
        return ERROR_INVALID_HANDLE;
    return store.Flush() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegCloseKey(HKEY key)
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    std::u16string path;
    if (!PathOf(key, &path))
        return ERROR_INVALID_HANDLE;
    bool written = store.Flush();
    if (key != HKEY_LOCAL_MACHINE && key != HKEY_CLASSES_ROOT) {
        auto* open = reinterpret_cast<OpenKey*>(key);
        OpenKeys().erase(open);
        delete open;
    }
    return written ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

std::string RegistryFilePath()
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    return store.Path();
}

void UseRegistryFile(const std::string& hostPath)
{
    auto& store = RegistryStore::Instance();
    std::lock_guard lock(store.Lock());
    store.UseFile(hostPath);
}
