// Updates of the data files that a login server sends in place of the character list: a delta patch or a
// whole file, received in blocks and written under the file's temporary name.
#pragma once
#include <cstdint>

// Larger announcements are refused before anything is allocated; the data files stay far below it.
constexpr int MAXIMUM_TRANSFER_SIZE = 64 << 20;
constexpr int PATCH_PROGRESS_NONE = -1;

extern int PatchFileNumber;
extern int PatchDataCount;
extern bool PatchIsWholeFile;
extern int PatchProgress;  // percent; PATCH_PROGRESS_NONE closes the updating dialog

void ReceiveNewPatch();
void ReceiveNewFile();
// The signatures are those of the files the program loaded, which a delta must still find.
void ReceivePatchData(std::uint32_t ObjectTypeSignature, std::uint32_t SpriteSignature, std::uint32_t PictureSignature);

// The player's "Abort": drops the transfer and the connection.
void CancelFileTransfer();
// The connection ended: drops the transfer; true when one was running.
bool AbortFileTransfer();
