#include "app/file_name_setting.h"

#include "platform/registry/registry.h"

#include <vector>

namespace {

constexpr const char16_t* kOptionsKey = u"Software\\Quorvane\\Nimbalo\\Options";
constexpr const char16_t* kValueName = u"FileName";
constexpr size_t kMaxPath = 260;

// The suffix test looks only at the text from the last "." on, and is case-sensitive.
bool IsLinkFile(const std::u16string& path)
{
    const size_t dot = path.rfind(u'.');
    return dot != std::u16string::npos && path.compare(dot, std::u16string::npos, u".url") == 0;
}

}  // namespace

void WriteFileNameSetting(const std::u16string& path)
{
    if (IsLinkFile(path)) return;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kOptionsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const std::u16string value = path.substr(0, kMaxPath - 1);
    RegSetValueEx(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  DWORD((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

std::u16string ReadFileNameSetting()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return kDefaultFileName;
    std::vector<char16_t> buffer(kMaxPath, u'\0');
    DWORD type = 0, size = DWORD(buffer.size() * sizeof(char16_t));
    const LONG result = RegQueryValueEx(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ) return kDefaultFileName;
    buffer.back() = 0;
    std::u16string value(buffer.data());
    return value.empty() ? kDefaultFileName : value;
}
