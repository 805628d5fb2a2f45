// Running out of memory on purpose: the address space of a death test's
// child capped, so that a huge allocation fails as it would on a full
// machine. AddressSanitizer reserves far more address space than any such
// cap allows, so those tests skip themselves under it.
#pragma once

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define MIROVAST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIROVAST_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(MIROVAST_ADDRESS_SANITIZER)
inline constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
inline constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

// Caps this process's address space at 2 GiB: room for the test program,
// none for an array sized by a count near INT_MAX.
inline void cap_address_space() {
    const rlimit cap{1ul << 31, 1ul << 31};
    setrlimit(RLIMIT_AS, &cap);
}
