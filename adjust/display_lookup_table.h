// The table every colour channel drawn into the picture view passes through: the identity
// until the display adjustments (contrast and brightness) change it. The renderer only applies
// it; the adjustments own what is in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using DisplayLookup = std::array<uint8_t, 256>;

// The one table shared by all drawing, used and changed on the user-interface thread only.
DisplayLookup& DisplayLookupTable();
DisplayLookup IdentityLookup();
bool IsIdentityLookup(const DisplayLookup& table);
