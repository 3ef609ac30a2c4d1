// Whether this build runs under the address sanitizer, whose checks make every step several times slower and whose
// allocator keeps no heap of the C library's kind.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool UNDER_THE_SANITIZERS = true;
#elif defined(__has_feature)
inline constexpr bool UNDER_THE_SANITIZERS = __has_feature(address_sanitizer);
#else
inline constexpr bool UNDER_THE_SANITIZERS = false;
#endif
