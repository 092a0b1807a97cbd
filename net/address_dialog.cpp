#include "net/address_dialog.h"

#include "framework/dialog.h"
#include "framework/error_box.h"
#include "framework/streaming_settings.h"
#include "net/recent_addresses.h"
#include "platform/controls/clipboard.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/dialog_manager.h"
#include "platform/net/internet.h"
#include "platform/shell/message_box.h"
#include "platform/system/wide_text.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cwctype>
#include <memory>

namespace {

constexpr int kAddressBox = 17351;
constexpr int kPasteButton = 17352;
constexpr int kMaxAddressChars = MAX_PATH - 1;
// No user interface, keep the connection, reuse one, do not cache what is read.
constexpr DWORD kCheckFlags = 0x24400200;
constexpr const char16_t* kAgent = u"Nimbalo";

struct CloseInternet {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<HINTERNET__, CloseInternet>;

bool IsRtsp(const std::u16string& address)
{
    const std::u16string_view scheme = u"rtsp://";
    return address.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), address.begin(),
                      [](char16_t a, char16_t b) { return a == char16_t(std::towlower(wint_t(b))); });
}

class AddressDialog final : public Dialog {
public:
    explicit AddressDialog(HWND owner) : Dialog(IDD_ADDRESS, owner) {}

    std::u16string address;

    BOOL OnInitDialog() override
    {
        Dialog::OnInitDialog();
        const HWND box = GetDlgItem(window_, kAddressBox);
        for (const auto& url : RecentUrls())
            if (url[0]) SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(url));
        SendMessage(box, CB_LIMITTEXT, kMaxAddressChars, 0);
        SetWindowText(box, LastEnteredAddress().c_str());
        // The last address is selected, so typing replaces it.
        SendMessage(box, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
        SetFocus(box);
        return FALSE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        switch (LOWORD(wParam)) {
        case kPasteButton: Paste(); return TRUE;
        case IDOK:
            if (!Confirm()) return TRUE;
            break;
        default: break;
        }
        return Dialog::OnCommand(wParam, lParam);
    }

private:
    void Paste()
    {
        const HWND box = GetDlgItem(window_, kAddressBox);
        std::u16string text = GetClipboardText();
        text = text.substr(0, std::min<size_t>(text.find_first_of(u"\r\n"), kMaxAddressChars));
        SetWindowText(box, text.c_str());
    }

    bool Confirm()
    {
        WCHAR text[MAX_PATH] = {};
        GetWindowText(GetDlgItem(window_, kAddressBox), text, MAX_PATH);
        address = text;
        LastEnteredAddress() = address;
        if (IsRtsp(address) || AddressReachable(address)) return true;
        ErrorBox(window_, instance_, MB_ICONHAND, IDS_CONNECTION_ERROR, IDS_CANNOT_CONNECT);
        return false;
    }
};

}  // namespace

bool AddressReachable(const std::u16string& address)
{
    InternetHandle internet(InternetOpenW(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!internet) return false;
    InternetHandle file(InternetOpenUrlW(internet.get(), address.c_str(), nullptr, 0, kCheckFlags, 0));
    if (!file) return false;
    DWORD status = 0, length = sizeof status;
    return HttpQueryInfoW(file.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr) &&
           status < 400;
}

bool AskForAddress(HWND owner, std::string& address)
{
    AddressDialog dialog(owner);
    if (dialog.DoModal() != IDOK || dialog.address.empty()) return false;
    address = WideToUtf8(dialog.address);
    return true;
}
