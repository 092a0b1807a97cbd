// The address dialog of "Open Url...": an editable list of the recent addresses, Paste, and a
// check that the address can be reached before it is accepted.
#pragma once

#include "platform/win_types.h"

#include <string>

// Shows dialog 17401 over `owner`. True with the accepted address (8-bit characters, at most
// 259) on OK; false on Cancel.
bool AskForAddress(HWND owner, std::string& address);

// Whether a GET on `address` is answered (any status below 400), with the program's agent name
// and direct access. An "rtsp://" address is not checked: it is taken as it is.
bool AddressReachable(const std::u16string& address);
