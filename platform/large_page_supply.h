// Whether the system can lay a block on large pages without stalling the program: read from the kernel's rule for
// faults in memory advised for large pages and from its free lists.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// Bytes held in free blocks of 2 MB or more (orders 9 and 10 of 4 KB pages) in the DMA32 and Normal zones of every
// node, from the text of /proc/buddyinfo. Lines that do not read as a zone's counts add nothing.
std::uint64_t FreeLargePageBytes(std::string_view BuddyInfo);

// Whether a block of Bytes may be advised for large pages: Defrag is the text of
// /sys/kernel/mm/transparent_hugepage/defrag, BuddyInfo that of /proc/buddyinfo, either empty when unreadable. Where
// the kernel would compact memory for an advised block's fault, only when its free lists hold enough large blocks
// that the fault takes one at once.
bool LargePagesServedAtOnce(std::string_view Defrag, std::string_view BuddyInfo, std::size_t Bytes);

// The same for this system now, from its files.
bool SystemServesLargePagesAtOnce(std::size_t Bytes);
