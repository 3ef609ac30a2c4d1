// Whether the allocator is the sanitizer's, which keeps no heap of the C library's kind and ignores its settings.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool HEAP_OF_THE_SANITIZER = true;
#elif defined(__has_feature)
inline constexpr bool HEAP_OF_THE_SANITIZER = __has_feature(address_sanitizer);
#else
inline constexpr bool HEAP_OF_THE_SANITIZER = false;
#endif
