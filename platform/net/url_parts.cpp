#include "platform/net/internet.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <string>

namespace {

bool Fill(LPCWSTR url, size_t start, size_t length, LPWSTR* pointer, DWORD* capacity)
{
    if (*capacity == 0 && !*pointer)
        return true;  // the caller did not ask for this part
    if (!*pointer) {
        *pointer = const_cast<LPWSTR>(url + start);
        *capacity = DWORD(length);
        return true;
    }
    if (*capacity <= length) {
        *capacity = DWORD(length + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::copy_n(url + start, length, *pointer);
    (*pointer)[length] = 0;
    *capacity = DWORD(length);
    return true;
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD, URL_COMPONENTSW* parts)
{
    if (!url || !parts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string_view text(url, urlLength ? urlLength : WideLength(url));
    size_t colon = text.find(u"://");
    if (colon == std::u16string_view::npos || colon == 0) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    std::u16string_view scheme = text.substr(0, colon);
    parts->nScheme = EqualNoCase(scheme, u"http") ? INTERNET_SCHEME_HTTP
                   : EqualNoCase(scheme, u"https") ? INTERNET_SCHEME_HTTPS : INTERNET_SCHEME_UNKNOWN;
    size_t authority = colon + 3;
    size_t pathStart = std::min(text.find_first_of(u"/?#", authority), text.size());
    std::u16string_view hostPart = text.substr(authority, pathStart - authority);
    size_t at = hostPart.rfind(u'@');
    size_t userStart = authority, userLength = 0, passStart = authority, passLength = 0;
    if (at != std::u16string_view::npos) {
        std::u16string_view login = hostPart.substr(0, at);
        size_t split = login.find(u':');
        userLength = std::min(split, login.size());
        if (split != std::u16string_view::npos) {
            passStart = authority + split + 1;
            passLength = login.size() - split - 1;
        }
        hostPart.remove_prefix(at + 1);
    }
    size_t hostStart = pathStart - hostPart.size();
    size_t hostLength = hostPart.size();
    INTERNET_PORT port = parts->nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    size_t portColon = hostPart.rfind(u':');
    if (portColon != std::u16string_view::npos && hostPart.find(u']', portColon) == std::u16string_view::npos) {
        std::u16string_view digits = hostPart.substr(portColon + 1);
        unsigned value = 0;
        if (digits.empty() || digits.size() > 5) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        for (char16_t c : digits) {
            if (c < u'0' || c > u'9') {
                SetLastError(ERROR_INTERNET_INVALID_URL);
                return FALSE;
            }
            value = value * 10 + unsigned(c - u'0');
        }
        if (value == 0 || value > 65535) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        port = INTERNET_PORT(value);
        hostLength = portColon;
    }
    if (hostLength == 0) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    parts->nPort = port;
    size_t extra = std::min(text.find_first_of(u"?#", pathStart), text.size());
    return Fill(url, 0, colon, &parts->lpszScheme, &parts->dwSchemeLength) &&
           Fill(url, hostStart, hostLength, &parts->lpszHostName, &parts->dwHostNameLength) &&
           Fill(url, userStart, userLength, &parts->lpszUserName, &parts->dwUserNameLength) &&
           Fill(url, passStart, passLength, &parts->lpszPassword, &parts->dwPasswordLength) &&
           Fill(url, pathStart, extra - pathStart, &parts->lpszUrlPath, &parts->dwUrlPathLength) &&
           Fill(url, extra, text.size() - extra, &parts->lpszExtraInfo, &parts->dwExtraInfoLength);
}

BOOL InternetCanonicalizeUrlW(LPCWSTR url, LPWSTR buffer, DWORD* length, DWORD flags)
{
    if (!url || !length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string_view text(url, WideLength(url));
    std::u16string out;
    if (flags & ICU_DECODE) {
        std::string bytes;
        for (size_t i = 0; i < text.size(); ++i) {
            bool escape = text[i] == u'%' && i + 2 < text.size();
            int high = escape ? HexValue(text[i + 1]) : -1;
            int low = escape ? HexValue(text[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                bytes += char(high * 16 + low);
                i += 2;
            } else {
                out += Utf8ToWide(bytes);
                bytes.clear();
                out += text[i];
            }
        }
        out += Utf8ToWide(bytes);
    } else {
        out = text;
    }
    if (!buffer || *length <= out.size()) {
        *length = DWORD(out.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(out.begin(), out.end(), buffer);
    buffer[out.size()] = 0;
    *length = DWORD(out.size());
    return TRUE;
}
