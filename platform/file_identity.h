// What tells a file apart from its own earlier or later content without reading it: size, modification time,
// change time and the file's number on its device. The modification time can be set back by any program (`touch -r`
// keeps it through a change); the change time cannot, as every write and every setting of the times moves it on.
#pragma once
#include <cstdint>
#include <string>

struct TFileIdentity {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNanoseconds = 0;  // since 1970
    std::int64_t ChangedNanoseconds = 0;   // since 1970
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// The identity of the regular file at Path (a link followed); false for anything else or when it cannot be had.
bool GetFileIdentity(const std::string& Path, TFileIdentity& Identity);

// The wall clock, in the same measure as ModifiedNanoseconds.
std::int64_t GetFileClockNanoseconds();
