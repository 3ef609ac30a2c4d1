// Helpers for 8-bit Latin-1 text: character classes, case, bounded copying and formatting, clean-up, numbers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Single characters arrive as plain (signed) chars, so codes 0x80-0xFF are negative; the classes go by byte code.
bool IsSpace(char Character);
bool IsLetter(char Character);
char ToLower(char Character);
char ToUpper(char Character);

char* StrToLower(char* s);
// Raises the first letter of every run of letters; anything that is not a letter separates words.
char* CapitalizeWords(char* s);
// -1, 0 or 1; compares at most Pos characters, all of them when Pos is negative. Codes 0x80-0xFF order below
// the terminator, as signed characters do.
int CompareNoCase(const char* s1, const char* s2, int Pos);

// Count is the buffer size in bytes, terminator included; Destination[Count-1] is always zero afterwards.
char* CopyBounded(char* Destination, const char* Source, std::uint32_t Count);
// Returns the number of characters stored, or Count-1 when the output was cut.
int FormatBounded(char* Destination, std::uint32_t Count, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));

// Destination may be Source itself.
void TrimCopy(char* Destination, const char* Source);
// Shortens to MaxLength characters ending in three dots; true when the text was shortened.
bool AbbreviateText(char* Text, int MaxLength);
void NewlinesToBlanks(char* Text);
void RemoveCarriageReturns(char* Text);
// Drops everything from '<' to '>'; tags do not nest.
void RemoveTags(char* Text);
void RemoveBraces(char* Text);
// Replaces every character that cannot be part of a link in the first Count characters; Count all ones means
// the whole text.
void MaskNonLinkCharacters(char Replacement, char* Text, std::uint32_t Count);

// For a terminal or a log: every control character except the line feed, the 8-bit ones (128 .. 159) among
// them, becomes '?', so that a text from outside cannot steer the terminal.
std::string ReplaceControlCharacters(std::string Text);
// An empty text gives one empty item; a separator at the very end gives no empty last item.
std::vector<std::string> SplitString(const std::string& Text, char Separator);
// Pattern must not be empty.
std::string ReplaceAll(std::string Text, const std::string& Pattern, const std::string& Replacement);
// Only the occurrences that stand apart: no letter or digit right before or after them, so that a short pattern
// leaves the words that merely contain it alone. Pattern must not be empty.
std::string ReplaceWholeOccurrences(std::string Text, const std::string& Pattern, const std::string& Replacement);

// Digits grouped by three with ',', e.g. "1,234,567"; ShowSign puts '+' before zero and positive values.
std::string FormatNumber(std::int64_t Value, bool ShowSign);
std::string FormatNumber(float Value, int Decimals, bool ShowSign);
// Minutes as hours and minutes, " 1:30"; the hours take at least two places, a blank where a sign would go.
int FormatHoursMinutes(char* Buffer, std::uint32_t Count, std::int64_t Number);
