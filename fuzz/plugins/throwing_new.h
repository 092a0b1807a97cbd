// Allocation as an unsanitised build does it, with a cap on single allocations that the DICOM
// decoding worker sets for itself (see throwing_new.cpp).
#pragma once

#include <cstddef>

// From here on, operator new refuses (throws std::bad_alloc for) any allocation above `bytes`.
void LimitSingleAllocations(std::size_t bytes);
