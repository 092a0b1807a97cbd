/*
 * Keeps a process-wide, lock-guarded count of CoInitializeEx calls and a list of the server
 * libraries that CoCreateInstance loaded. Those libraries are freed only when the count drops back
 * to zero. CoCreateInstance finds a class's library in the InprocServer32 default value, falling
 * back to a built-in table. It loads that library, gets a class factory through DllGetClassObject
 * and creates the object. The GUID helpers convert to and from the 38-character braced text.
 */
#include "platform/com/com.h"

#include "platform/registry/registry.h"
#include "platform/system/last_error.h"
#include "platform/system/dynamic_library.h"

#include <cstdio>
#include <cwchar>
#include <mutex>
#include <vector>

namespace {

// Servers the device's system image registers out of the box: their libraries live in the
// system (program) folder. The registry can name others, or move these.
struct SystemClass {
    CLSID clsid;
    const char16_t* library;
};
const SystemClass kSystemClasses[] = {
    // The media player control.
    {{0x22D6F312, 0xB0F6, 0x11D0, {0x94, 0xAB, 0x00, 0x80, 0xC7, 0x4C, 0x7E, 0x95}}, u"wmp.dll"},
};

struct Runtime {
    std::mutex lock;
    int initialised = 0;
    std::vector<HMODULE> servers;  // loaded until the last CoUninitialize
};

Runtime& TheRuntime()
{
    static Runtime runtime;
    return runtime;
}

std::u16string ServerLibrary(REFCLSID clsid)
{
    const std::u16string key = u"CLSID\\" + StringFromGUID(clsid) + u"\\InprocServer32";
    HKEY server = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &server) == ERROR_SUCCESS) {
        WCHAR path[MAX_PATH] = {};
        // One WCHAR is held back so that the zeroed array keeps the value terminated.
        DWORD size = sizeof path - sizeof(WCHAR);
        DWORD type = 0;
        const LONG read = RegQueryValueEx(server, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
        RegCloseKey(server);
        // Only a REG_SZ value counts. Any other type, or a failed read, falls through to the
        // built-in table.
        if (read == ERROR_SUCCESS && type == REG_SZ) return path;
    }
    for (const SystemClass& system : kSystemClasses)
        if (system.clsid == clsid) return system.library;
    // Empty means the class is unknown, which CoCreateInstance turns into REGDB_E_CLASSNOTREG.
    return {};
}

}  // namespace

bool CLSIDFromString(const WCHAR* text, CLSID* clsid)
{
    if (!text || !clsid) return false;
    constexpr int kLength = 38;  // {8-4-4-4-12}
    char narrow[kLength + 1] = {};
    for (int i = 0; i < kLength; ++i) {
        // Rejects short text and non-ASCII characters before narrowing.
        if (text[i] == 0 || text[i] > 0x7F) return false;
        narrow[i] = char(text[i]);
    }
    // Anything after the closing brace rejects the text.
    if (text[kLength] != 0) return false;
    unsigned d[11];
    int used = 0;
    // used must reach position 38, so text that fits the pattern but ends early is rejected.
    if (std::sscanf(narrow, "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5],
                    &d[6], &d[7], &d[8], &d[9], &d[10], &used) != 11 ||
        used != kLength)
        return false;
    *clsid = GUID{d[0], uint16_t(d[1]), uint16_t(d[2]), {}};
    for (int i = 0; i < 8; ++i) clsid->data4[i] = uint8_t(d[3 + i]);
    return true;
}

std::u16string StringFromGUID(const GUID& g)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return std::u16string(text, text + 38);
}

HRESULT CoInitializeEx(void*, DWORD)
{
    Runtime& runtime = TheRuntime();
    std::lock_guard guard(runtime.lock);
    // Nested calls only count up: the first returns S_OK and later ones S_FALSE.
    return runtime.initialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    Runtime& runtime = TheRuntime();
    std::vector<HMODULE> servers;
    {
        std::lock_guard guard(runtime.lock);
        // An extra call at zero does nothing. The libraries are freed outside the lock.
        if (runtime.initialised == 0 || --runtime.initialised > 0) return;
        servers.swap(runtime.servers);
    }
    for (HMODULE server : servers) FreeLibrary(server);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_CLASSNOTAVAILABLE;  // no aggregation
    Runtime& runtime = TheRuntime();
    {
        std::lock_guard guard(runtime.lock);
        // Creation before CoInitializeEx fails without loading anything.
        if (runtime.initialised == 0) return CO_E_NOTINITIALIZED;
    }
    const std::u16string library = ServerLibrary(clsid);
    if (library.empty()) return REGDB_E_CLASSNOTREG;
    HMODULE server = LoadLibraryW(library.c_str());
    if (!server) return REGDB_E_CLASSNOTREG;
    const auto getClassObject = GetProcAs<DllGetClassObjectFn>(server, "DllGetClassObject");
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject ? getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))
                                : CLASS_E_CLASSNOTAVAILABLE;
    // A factory call that succeeds but hands back no factory becomes E_FAIL.
    if (SUCCEEDED(hr) && factory) {
        hr = factory->CreateInstance(nullptr, iid, object);
        factory->Release();
    } else if (SUCCEEDED(hr)) {
        hr = E_FAIL;
    }
    if (FAILED(hr)) {
        // On failure, the library just loaded is unloaded again. On success, each call adds one
        // entry, so every load is balanced by one FreeLibrary.
        FreeLibrary(server);
        return hr;
    }
    std::lock_guard guard(runtime.lock);
    runtime.servers.push_back(server);
    return S_OK;
}
