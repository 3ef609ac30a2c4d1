#include "foundation/patcher.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/binary_file.h"
#include "foundation/error.h"
#include "foundation/patch_data.h"
#include "foundation/paths.h"
#include "platform/files.h"

namespace {
// A patch is a run of operations, each a header byte (kind in bits 7-6, length code in bits 5-0), the length
// bytes the code asks for, and for insert and replace the literal bytes.
enum : int { PATCH_COPY = 0, PATCH_SKIP = 1, PATCH_INSERT = 2, PATCH_REPLACE = 3 };
constexpr int KIND_SHIFT = 6;
constexpr int LENGTH_CODE_MASK = 0x3F;
constexpr int LENGTH_IN_NEXT_BYTE = 61;
constexpr int LENGTH_IN_NEXT_WORD = 62;
constexpr int LENGTH_IN_NEXT_QUAD = 63;
constexpr int PATCHER_COPY_CHUNK = TWriteBinaryFile::BUFFER_SIZE;

struct TPatchOperation {
    int Kind = PATCH_COPY;
    std::uint32_t Length = 0;
    const std::uint8_t* Literal = nullptr;  // insert and replace only; Length bytes inside the patch
};

// Reads operations off the transfer buffer; every length field and literal is checked against the end of
// the patch before it is read, so a malformed patch is an error rather than a read past the buffer.
class TPatchReader {
public:
    TPatchReader(const std::uint8_t* Data, int Size) : Data(Data), Size(Size) {}
    bool atEnd() const { return Position >= Size; }

    TPatchOperation next() {
        const int Header = takeBytes(1)[0];
        TPatchOperation Operation;
        Operation.Kind = Header >> KIND_SHIFT;
        Operation.Length = readLength(Header & LENGTH_CODE_MASK);
        if (Operation.Kind == PATCH_INSERT || Operation.Kind == PATCH_REPLACE) {
            if (Operation.Length > static_cast<std::uint32_t>(Size - Position)) {
                THROW_ERROR("patch ends inside a literal", "", Position, Operation.Length);
            }
            Operation.Literal = takeBytes(static_cast<int>(Operation.Length));
        }
        return Operation;
    }

private:
    std::uint32_t readLength(int Code) {
        const int Bytes = Code == LENGTH_IN_NEXT_BYTE   ? 1
                          : Code == LENGTH_IN_NEXT_WORD ? 2
                          : Code == LENGTH_IN_NEXT_QUAD ? 4
                                                        : 0;
        if (Bytes == 0) return static_cast<std::uint32_t>(Code);
        const std::uint8_t* Field = takeBytes(Bytes);
        std::uint32_t Length = 0;
        for (int Index = Bytes - 1; Index >= 0; --Index) Length = Length << 8 | Field[Index];
        return Length;
    }

    const std::uint8_t* takeBytes(int Count) {
        if (Count > Size - Position) THROW_ERROR("patch ends inside an operation", "", Position, Count);
        const std::uint8_t* Taken = Data + Position;
        Position += Count;
        return Taken;
    }

    const std::uint8_t* Data;
    int Size;
    int Position = 0;
};

TPatchReader ReadTransferBuffer() {
    CHECK(PatchDataSize >= 0, PatchDataSize);
    CHECK_AS(PatchDataSize == 0 || PatchData != nullptr, "PatchData!=NULL", PatchDataSize);
    return TPatchReader(PatchData.get(), PatchDataSize);
}

// Reads the whole patch once before any file is touched.
void CheckPatchWellFormed() try {
    TPatchReader Patch = ReadTransferBuffer();
    while (!Patch.atEnd()) Patch.next();
}
PASS_ON()

void AdvanceOldFile(TReadBinaryFile& Old, std::uint32_t Length) try {
    // Formed in 64 bits: a position past the 32-bit range must fail, not wrap round to an earlier one.
    const long long Position = static_cast<long long>(Old.tell()) + Length;
    if (Position > INT_MAX) THROW_ERROR("negative offset", "", Position);
    Old.seek(static_cast<int>(Position));
}
PASS_ON(Length)

void CopyOldBytes(TReadBinaryFile& Old, TWriteBinaryFile& New, std::uint32_t Length) try {
    // One chunk buffer, so a data file of any size is patched in constant memory.
    std::vector<std::uint8_t> Chunk(PATCHER_COPY_CHUNK);
    for (std::uint32_t Left = Length; Left > 0;) {
        const int Count = static_cast<int>(std::min<std::uint32_t>(Left, PATCHER_COPY_CHUNK));
        Old.readBytes(Chunk.data(), Count);
        New.writeBytes(Chunk.data(), Count);
        Left -= static_cast<std::uint32_t>(Count);
    }
}
PASS_ON(Length)

void ApplyPatch(TReadBinaryFile& Old, TWriteBinaryFile& New) try {
    TPatchReader Patch = ReadTransferBuffer();
    while (!Patch.atEnd()) {
        const TPatchOperation Operation = Patch.next();
        switch (Operation.Kind) {
            case PATCH_COPY:
                CopyOldBytes(Old, New, Operation.Length);
                break;
            case PATCH_SKIP:
                AdvanceOldFile(Old, Operation.Length);
                break;
            case PATCH_INSERT:
                New.writeBytes(Operation.Literal, static_cast<int>(Operation.Length));
                break;
            default:
                New.writeBytes(Operation.Literal, static_cast<int>(Operation.Length));
                AdvanceOldFile(Old, Operation.Length);
                break;
        }
    }
}
PASS_ON()
}  // namespace

namespace {
int WriteFailure = 0;
}  // namespace

int PatchWriteFailure() { return WriteFailure; }

bool PatchDataFile(unsigned Type, std::uint32_t ExpectedSignature) {
    WriteFailure = 0;
    std::string NewPath;
    bool Begun = false;
    try {
        // Copied at once: the path functions hand out buffers that later calls reuse.
        const std::string OldPath = GetFilePath(Type, false);
        NewPath = GetFilePath(Type, true);
        CheckPatchWellFormed();
        TReadBinaryFile Old;
        Old.open(OldPath);
        if (ExpectedSignature != 0) {
            if (Old.readQuad() != ExpectedSignature) return false;
            Old.seek(0);
        }
        TWriteBinaryFile New;
        Begun = true;
        try {
            New.open(NewPath);
            ApplyPatch(Old, New);
            New.close();
        } catch (const TMyException&) {
            WriteFailure = New.failure();
            throw;
        }
        return true;
    } catch (const TMyException&) {
        // A partly patched file must never be taken for a finished update, so it does not stay.
        if (Begun) RemoveFile(NewPath);
        return false;
    }
}

bool CreateBackupFile(unsigned Type) {
    WriteFailure = 0;
    TWriteBinaryFile New;
    try {
        CHECK(PatchDataSize >= 0, PatchDataSize);
        New.open(GetFilePath(Type, true));
        New.writeBytes(PatchData.get(), PatchDataSize);
        New.close();
        return true;
    } catch (const TMyException&) {
        WriteFailure = New.failure();
        return false;
    }
}
