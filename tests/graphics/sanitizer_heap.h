// Whether the allocator is the sanitizer's, which keeps no heap of the C library's kind and ignores its settings.
#pragma once

#include "tests/support/sanitizers.h"

inline constexpr bool HEAP_OF_THE_SANITIZER = UNDER_THE_SANITIZERS;
