// The web addresses the user entered: the four most recent (kept with the settings) and the
// last one typed, which the address dialog shows again.
#pragma once

#include <string>
#include <string_view>

// Puts `address` first: one already in the list moves to the front, a new one pushes the
// oldest out. An empty address changes nothing.
void RememberAddress(std::u16string_view address);

// The text last confirmed in the address dialog, for this run of the program.
std::u16string& LastEnteredAddress();
