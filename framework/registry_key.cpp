#include "framework/registry_key.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <vector>

namespace {

bool Append(char16_t* path, const char16_t* tail)
{
    size_t used = WideLength(path), extra = WideLength(tail);
    if (used + extra >= MAX_PATH)
        return false;
    std::copy_n(tail, extra, path + used);
    path[used + extra] = 0;
    return true;
}

}  // namespace

RegistryKey::RegistryKey(const char16_t* path, HKEY root) : root_(root)
{
    if (!path || !Append(path_, path))
        path_[0] = 0;
    size_t length = WideLength(path_);
    if (length > 0 && path_[length - 1] != u'\\' && !Append(path_, u"\\"))
        path_[length - 1] = u'\\';
}

RegistryKey::~RegistryKey()
{
    Close();
}

bool RegistryKey::Open(const char16_t* subKey, bool forWriting)
{
    Close();
    if (subKey && !Append(path_, subKey))
        return false;
    LONG result = forWriting
        ? RegCreateKeyEx(root_, path_, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_QUERY_VALUE, nullptr, &key_, nullptr)
        : RegOpenKeyEx(root_, path_, 0, KEY_READ, &key_);
    if (result != ERROR_SUCCESS)
        key_ = nullptr;
    return key_ != nullptr;
}

bool RegistryKey::Close()
{
    if (!key_)
        return true;
    LONG result = RegCloseKey(key_);
    key_ = nullptr;
    return result == ERROR_SUCCESS;
}

bool RegistryKey::ReadNumber(const char16_t* name, DWORD* value)
{
    BYTE bytes[4];
    DWORD size = sizeof bytes;
    if (!key_ || RegQueryValueEx(key_, name, nullptr, &lastType_, bytes, &size) != ERROR_SUCCESS || size != 4 ||
        (lastType_ != REG_BINARY && lastType_ != REG_DWORD))
        return false;
    *value = DWORD(bytes[0]) | (DWORD(bytes[1]) << 8) | (DWORD(bytes[2]) << 16) | (DWORD(bytes[3]) << 24);
    return true;
}

bool RegistryKey::WriteNumber(const char16_t* name, DWORD value)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return key_ && RegSetValueEx(key_, name, 0, REG_BINARY, bytes, 4) == ERROR_SUCCESS;
}

bool RegistryKey::ReadText(const char16_t* name, char16_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return false;
    buffer[0] = 0;
    DWORD size = 0;
    if (!key_ || RegQueryValueEx(key_, name, nullptr, &lastType_, nullptr, &size) != ERROR_SUCCESS ||
        lastType_ != REG_SZ)
        return false;
    std::vector<char16_t> text(size / 2 + 1, 0);
    if (RegQueryValueEx(key_, name, nullptr, &lastType_, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return false;
    size_t length = std::min<size_t>(WideLength(text.data()), size_t(capacity) - 1);
    std::copy_n(text.data(), length, buffer);
    buffer[length] = 0;
    return true;
}

bool RegistryKey::WriteText(const char16_t* name, const char16_t* text)
{
    size_t length = WideLength(text);
    if (length == 0)
        return true;
    return key_ && RegSetValueEx(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 DWORD((length + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

bool RegistryKey::SetKeyText(HKEY root, const char16_t* keyPath, const char16_t* valueName, const char16_t* text)
{
    RegistryKey key(u"", root);
    if (!key.Open(keyPath, true))
        return false;
    bool written = key.WriteText(valueName, text);
    return key.Close() && written;
}
