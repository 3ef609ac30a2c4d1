#include "platform/large_page_supply.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr const char* DEFRAG_FILE = "/sys/kernel/mm/transparent_hugepage/defrag";
constexpr const char* BUDDY_INFO_FILE = "/proc/buddyinfo";
constexpr std::uint64_t FREE_LARGE_PAGE = std::uint64_t(2) << 20;
// Free large blocks that must remain beside the block's own: near the end of the free lists a fault may find none
// left once others have taken theirs, and then it compacts.
constexpr std::uint64_t LARGE_PAGE_RESERVE = std::uint64_t(256) << 20;
constexpr int FIRST_LARGE_ORDER = 9;  // 2 MB of 4 KB pages
constexpr int LAST_LARGE_ORDER = 10;  // the largest block the free lists keep
// "Node 0, zone Normal", then the counts from order 0.
constexpr std::size_t ZONE_NAME_WORD = 3;
constexpr std::size_t FIRST_COUNT_WORD = 4;
// No zone holds that many blocks: a count above it is not a count.
constexpr std::uint64_t MOST_FREE_BLOCKS = std::uint64_t(1) << 32;

// Whether to advise, by the word the kernel selects: with "defer" and "never" it never compacts for the fault, with
// "always" it treats every mapping alike whatever is advised, and with the other two the advice lets the fault
// compact memory synchronously, which under memory pressure stalls the program for long.
enum class EDefragAdvice { ASK, DO_NOT_ASK, ASK_WHEN_FREE };
struct TDefragMode {
    std::string_view Word;
    EDefragAdvice Advice;
};
constexpr TDefragMode DEFRAG_MODES[] = {{"always", EDefragAdvice::DO_NOT_ASK},
                                        {"defer", EDefragAdvice::ASK},
                                        {"defer+madvise", EDefragAdvice::ASK_WHEN_FREE},
                                        {"madvise", EDefragAdvice::ASK_WHEN_FREE},
                                        {"never", EDefragAdvice::ASK}};

// The selected word is the one in brackets; a text without one, or an unknown word, tells nothing safe.
EDefragAdvice DefragAdvice(std::string_view Defrag) {
    const std::size_t Open = Defrag.find('[');
    const std::size_t Close = Defrag.find(']', Open);
    if (Open == std::string_view::npos || Close == std::string_view::npos) return EDefragAdvice::DO_NOT_ASK;
    const std::string_view Selected = Defrag.substr(Open + 1, Close - Open - 1);
    for (const TDefragMode& Mode : DEFRAG_MODES)
        if (Mode.Word == Selected) return Mode.Advice;
    return EDefragAdvice::DO_NOT_ASK;
}

std::vector<std::string_view> BuddyLineWords(std::string_view Line) {
    std::vector<std::string_view> Words;
    std::size_t At = 0;
    while ((At = Line.find_first_not_of(" \t", At)) != std::string_view::npos) {
        const std::size_t End = std::min(Line.find_first_of(" \t", At), Line.size());
        Words.push_back(Line.substr(At, End - At));
        At = End;
    }
    return Words;
}

// Free blocks of 2 MB in one line of the free lists, a larger block counting as the 2 MB blocks it holds; 0 for
// another zone or a line that does not read as counts.
std::uint64_t LargeBlocksOfZone(std::string_view Line) {
    const std::vector<std::string_view> Words = BuddyLineWords(Line);
    if (Words.size() <= FIRST_COUNT_WORD + LAST_LARGE_ORDER || Words[0] != "Node" || Words[2] != "zone") return 0;
    if (Words[ZONE_NAME_WORD] != "DMA32" && Words[ZONE_NAME_WORD] != "Normal") return 0;
    std::uint64_t Blocks = 0;
    for (std::size_t Word = FIRST_COUNT_WORD; Word < Words.size(); ++Word) {
        std::uint64_t Count = 0;
        const std::string_view Text = Words[Word];
        const auto Read = std::from_chars(Text.data(), Text.data() + Text.size(), Count);
        if (Read.ec != std::errc() || Read.ptr != Text.data() + Text.size() || Count > MOST_FREE_BLOCKS) return 0;
        const int Order = int(Word - FIRST_COUNT_WORD);
        if (Order >= FIRST_LARGE_ORDER && Order <= LAST_LARGE_ORDER) Blocks += Count << (Order - FIRST_LARGE_ORDER);
    }
    return Blocks;
}

std::string ReadKernelText(const char* Path) {
    std::ifstream File(Path);
    std::ostringstream Text;
    if (File) Text << File.rdbuf();
    return Text.str();
}
}  // namespace

std::uint64_t FreeLargePageBytes(std::string_view BuddyInfo) {
    std::uint64_t Blocks = 0;
    while (!BuddyInfo.empty()) {
        const std::size_t End = std::min(BuddyInfo.find('\n'), BuddyInfo.size());
        Blocks += LargeBlocksOfZone(BuddyInfo.substr(0, End));
        BuddyInfo.remove_prefix(std::min(End + 1, BuddyInfo.size()));
    }
    return Blocks * FREE_LARGE_PAGE;
}

bool LargePagesServedAtOnce(std::string_view Defrag, std::string_view BuddyInfo, std::size_t Bytes) {
    switch (DefragAdvice(Defrag)) {
        case EDefragAdvice::ASK:
            return true;
        case EDefragAdvice::DO_NOT_ASK:
            return false;
        case EDefragAdvice::ASK_WHEN_FREE:
            // Twice the block: the free lists change while it is written in, other programs taking from them too.
            return FreeLargePageBytes(BuddyInfo) >= LARGE_PAGE_RESERVE + 2 * std::uint64_t(Bytes);
    }
    return false;
}

bool SystemServesLargePagesAtOnce(std::size_t Bytes) {
    return LargePagesServedAtOnce(ReadKernelText(DEFRAG_FILE), ReadKernelText(BUDDY_INFO_FILE), Bytes);
}
