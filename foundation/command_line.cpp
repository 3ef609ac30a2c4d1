#include "foundation/command_line.h"

#include <algorithm>
#include <vector>

#include "foundation/error.h"

namespace {
constexpr std::size_t WORK_LENGTH = 1023;
constexpr const char* WORD_SEPARATORS = " \t\n\"";
constexpr const char* LEADING_SPACE = " \t\n\v\f\r";

// "--help" and "--version" as Linux programs take them: the program prints and ends before anything starts.
constexpr const char* FLAG_KEYS[] = {"gamemaster", "nodeadconnectiondetection", "--help", "--version"};
constexpr const char* WORD_KEYS[] = {"host", "port", "engine"};
constexpr const char* REST_KEYS[] = {"path", "configfile"};

template <std::size_t N>
bool IsOneOf(const std::string& Word, const char* const (&Keys)[N]) {
    for (const char* Key : Keys) {
        if (Word == Key) return true;
    }
    return false;
}

std::string LowerAscii(std::string Word) {
    for (char& Character : Word) {
        if (Character >= 'A' && Character <= 'Z') Character = static_cast<char>(Character - 'A' + 'a');
    }
    return Word;
}

struct TWord {
    std::size_t Offset;
    std::string Text;
};

std::vector<TWord> SplitWords(const std::string& Text) {
    std::vector<TWord> Words;
    std::size_t Start = Text.find_first_not_of(WORD_SEPARATORS);
    while (Start != std::string::npos) {
        const std::size_t End = Text.find_first_of(WORD_SEPARATORS, Start);
        Words.push_back({Start, Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start)});
        Start = Text.find_first_not_of(WORD_SEPARATORS, End);
    }
    return Words;
}

// Everything after the key word itself, wherever else its letters occur in the line, without leading white
// space and without double quotes.
std::string RestOfLine(const std::string& Line, const TWord& KeyWord) {
    std::string Rest = Line.substr(KeyWord.Offset + KeyWord.Text.size());
    const std::size_t First = Rest.find_first_not_of(LEADING_SPACE);
    Rest.erase(0, First == std::string::npos ? Rest.size() : First);
    std::erase(Rest, '"');
    return Rest;
}
}  // namespace

TCommandLineHelper& TCommandLineHelper::getInstance() {
    static TCommandLineHelper Instance;
    return Instance;
}

void TCommandLineHelper::parse(const std::string& Line) {
    Options.clear();
    // Words are looked for in the first part of the line only; a value that runs to the end of the line is
    // taken from the whole line.
    const std::string Work = Line.substr(0, std::min(Line.size(), WORK_LENGTH));
    const TWord* Pending = nullptr;
    std::string PendingKey;
    const std::vector<TWord> Words = SplitWords(Work);
    for (const TWord& Word : Words) {
        const std::string Key = LowerAscii(Word.Text);
        if (IsOneOf(Key, FLAG_KEYS)) {
            Options.emplace(Key, "");
        } else if (IsOneOf(Key, WORD_KEYS) || IsOneOf(Key, REST_KEYS)) {
            Pending = &Word;
            PendingKey = Key;
        } else if (Pending != nullptr && IsOneOf(PendingKey, WORD_KEYS)) {
            Options.emplace(PendingKey, Word.Text);
            Pending = nullptr;
        } else if (Pending != nullptr) {
            Options.emplace(PendingKey, RestOfLine(Line, *Pending));
            return;
        }
    }
}

bool TCommandLineHelper::hasKey(const std::string& Key) const { return Options.contains(Key); }

std::string TCommandLineHelper::getValue(const std::string& Key) const {
    const auto Found = Options.find(Key);
    if (Found == Options.end()) THROW_ERROR("Parameter Key is invalid", Key);
    return Found->second;
}
