// Random bytes of the operating system, for seeding the program's own generator.
#pragma once
#include <cstddef>

// Fills Buffer with Length bytes from getrandom; false when the system could not give them.
bool ReadSystemRandom(void* Buffer, std::size_t Length);
