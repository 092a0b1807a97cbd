#include "adjust/display_lookup_table.h"

DisplayLookup IdentityLookup()
{
    DisplayLookup table{};
    for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i);
    return table;
}

DisplayLookup& DisplayLookupTable()
{
    static DisplayLookup table = IdentityLookup();
    return table;
}

bool IsIdentityLookup(const DisplayLookup& table)
{
    for (int i = 0; i < 256; ++i)
        if (table[size_t(i)] != i) return false;
    return true;
}
