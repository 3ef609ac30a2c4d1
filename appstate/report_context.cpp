/*
 * Turns a name or a chat line held by a TReportContext into a report. A setter first clears the
 * context and then fills it, getReportKind derives the kind from the filled fields, and
 * createReport makes the matching TReport, which brings its own table of reasons. The context owns
 * its report and the report points back to it, so a report pointer must not be used after its
 * context is cleared or deleted. One context can be current at a time, and makeCurrent hands its
 * ownership to a global pointer.
 */
#include "appstate/report_context.h"

#include <cstring>

#include "foundation/text.h"

namespace {

// Adjacent string literals are joined while compiling, so the three arguments must be literals; a
// char pointer would not compile here.
#define NAME_REASON(Definition, Illegal, Legal) \
    Definition "\n\nExamples:\n\nIllegal - You can report names like:\n" Illegal "\n\nLegal - Names like the following are legal and must not be reported:\n" Legal

// SelectedReason is a row index into this table, not a Code. Codes repeat: rows 0 to 5 carry 0, so
// a row cannot be found again from its code.
const TReportReason NAME_REASONS[] = {
    {"insulting", NAME_REASON("Names that insult or degrade other people.", "Stupid Noob, Dumb Healer", "Grim Reaper, Sly Fox"), 0},
    {"racist", NAME_REASON("Names that attack people for their origin or the colour of their skin.", "(names hostile to a people)", "Tall Northman, Desert Rider"), 0},
    {"sexually related", NAME_REASON("Names that refer to sexual acts or body parts.", "(explicit words)", "Lady Rose, Lover of Swords"), 0},
    {"drug-related", NAME_REASON("Names that refer to drugs or their use.", "Weed Smoker, Crack Dealer", "Brew Master, Herb Gatherer"), 0},
    {"harassing", NAME_REASON("Names that mock, threaten or pursue a particular person.", "Killer of Bob, Bob Is Ugly", "Bob the Brave, Dragonslayer"), 0},
    {"generally objectionable", NAME_REASON("Names that are offensive in any other way.", "Mass Murderer, Hate All", "Dark Knight, Shadow Walker"), 0},
    {"parts of sentence", NAME_REASON("Names that are a sentence or part of one.", "I Am Here, Give Me Gold", "Sir Aldric, Eldor the Wise"), 1},
    {"badly formatted words", NAME_REASON("Names with odd capitals, missing blanks or misused letters.", "AlDrIc, Theking", "Aldric, The King"), 1},
    {"nonsensical combination of letters", NAME_REASON("Names that make no sense as words.", "Xxqzt, Asdf Jkl", "Zephyr, Quill"), 1},
    {"advertising brand, product or service of a third party", NAME_REASON("Names that advertise a brand, a product or a service that is not part of the game.", "(brand names, web sites)", "Iron Smith, Potion Seller"), 2},
    {"advertising content which is not related to the game", NAME_REASON("Names that promote anything outside the game.", "Visit My Page, Watch My Stream", "Wandering Bard, Town Crier"), 2},
    {"advertising a trade for real money", NAME_REASON("Names that offer or seek game items or characters for real money.", "Selling Gold Cheap, Buy Chars", "Gold Digger, Rich Merchant"), 2},
    {"religious or political view", NAME_REASON("Names that state a religious or political view of the real world.", "(real parties and creeds)", "Priest of Light, Temple Guard"), 3},
    {"not fitting Olvek's medieval fantasy setting", NAME_REASON("Names that do not fit a world of knights, mages and monsters.", "Laser Gun, Robot Pilot", "Ranger Elwin, Mage Tovar"), 3},
    {"supporting rule violation", NAME_REASON("Names that call for or praise a violation of the rules.", "Bot User, Cheat Master", "Rule Keeper, Honest Trader"), 4},
};

// Titles shared with the name table still carry other codes: "insulting" is 0 for a name and 5 for
// a statement.
const TReportReason STATEMENT_REASONS[] = {
    {"insulting", "Statements can be reported if they insult or degrade other people.", 5},
    {"racist", "Statements can be reported if they attack people for their origin or the colour of their skin.", 5},
    {"sexually related", "Statements can be reported if they refer to sexual acts or body parts.", 5},
    {"drug-related", "Statements can be reported if they refer to drugs or promote their use.", 5},
    {"harassing", "Statements can be reported if they mock, threaten or pursue a particular person.", 5},
    {"generally objectionable", "Statements can be reported if they are offensive in any other way.", 5},
    {"excessively repeating identical or similar statements", "Statements can be reported if the same or a similar text is repeated again and again.", 6},
    {"using badly formatted or nonsensical text", "Statements can be reported if they are nonsensical or deliberately hard to read.", 6},
    {"advertising brand, product or service of a third party", "Statements can be reported if they advertise a brand, a product or a service that is not part of the game.", 7},
    {"advertising content which is not related to the game", "Statements can be reported if they promote anything outside the game.", 7},
    {"advertising a trade for real money", "Statements can be reported if they offer or seek game items, characters or accounts for real money.", 7},
    {"religious or political view", "Statements can be reported if they spread a religious or political view of the real world.", 8},
    {"off-topic public statements in a channel or board", "Statements can be reported if they do not fit the topic of the channel or board they were made in.", 8},
    {"violating language restriction", "Statements can be reported if they are not in the language the channel or the game world asks for.", 9},
    {"disclosing personal data of other people", "Statements can be reported if they reveal a real person's name, address, picture or other personal data.", 10},
    {"supporting a rule violation", "Statements can be reported if they call for or praise a violation of the rules.", 11},
    {"bug abuse", "Statements can be reported if they show that a fault of the game is being used for an advantage.", 12},
    {"using unofficial software to play", "Statements can be reported if they show that a program other than the official client is used to play.", 13},
    {"pretending to be Brenvik", "Statements can be reported if someone pretends to speak for Brenvik or to be one of its staff.", 14},
    {"publishing clearly wrong information about Brenvik", "Statements can be reported if they spread information about Brenvik that is clearly wrong.", 15},
    {"calling a boycott against Brenvik or its services", "Statements can be reported if they call on others to boycott Brenvik or its services.", 15},
    {"false information to Brenvik", "Statements can be reported if they knowingly give Brenvik false information.", 16},
    {"account trading or sharing", "Statements can be reported if they offer, seek or admit the trading or sharing of accounts.", 17},
    {"stealing other players' account or personal data", "Statements can be reported if they try to obtain other players' passwords, accounts or personal data.", 18},
    {"attacking a Brenvik service", "Statements can be reported if they announce or call for an attack on a Brenvik service.", 19},
    {"violating applicable law", "Statements can be reported if they break the law.", 20},
    {"violating the Olvek Service Agreement", "Statements can be reported if they break the Olvek Service Agreement.", 20},
    {"violating a right of a third party", "Statements can be reported if they infringe a right of someone else, a copyright for instance.", 20},
};

// With a single row, 0 is the only valid SelectedReason. Its code 13 is the one the statement
// table uses for the same title.
const TReportReason BOT_REASONS[] = {
    {"using unofficial software to play",
     "The player has used unofficial software e.g. a macro program or a so-called tasker or bot, or manipulated the "
     "client program.",
     13},
};

// Takes the array by reference so that its length is deduced and follows the table when rows are
// added. The pointer getReasons returns has lost that length and does not match.
template <std::size_t N>
constexpr int Rows(const TReportReason (&)[N]) {
    return static_cast<int>(N);
}

// Owns the current context, and through it that context's report.
std::unique_ptr<TReportContext> CurrentReportContext;
}  // namespace

TReport::TReport(TReportContext* _Context, int _TranslationLength)
    : Context(_Context), TranslationLength(_TranslationLength) {
    // One byte more for the terminator: 300 gives 301. make_unique zeroes the array, so the
    // translation reads as empty until one is set.
    if (TranslationLength != 0) Translation = std::make_unique<char[]>(TranslationLength + 1);
}

TReport::~TReport() = default;

// Reads the context's name at the time of the call, not a copy. For a statement it is the
// speaker's name, which may be empty.
bool TReport::hasName() const { return Context != nullptr && Context->Name[0] != 0; }

// The initial -1 fails the first test. The upper end depends on the kind through the virtual
// count: 0 to 14 pass for a name, only 0 for a bot report.
bool TReport::isReasonSelected() const { return SelectedReason >= 0 && SelectedReason <= getNumberOfReasons() - 1; }

bool TReport::isComplete() const { return true; }

bool TReport::hasComment() const { return Comment[0] != 0; }

// A rejected text leaves the earlier translation as it was.
void TReport::setTranslation(const char* Text) {
    // With a length of 0 there is no buffer to write to, as in a bot report.
    if (TranslationLength == 0 || Text == nullptr) return;
    // Measured before trimming: 300 bytes pass, 301 are refused even if the last is a blank.
    // TrimCopy gets no size, so this test is what keeps the write within the buffer.
    if (std::strlen(Text) > static_cast<std::size_t>(TranslationLength)) return;
    TrimCopy(Translation.get(), Text);
}

// The entry lies in a constant table, so the pointer outlives the report.
const TReportReason* TReport::getSelectedEntry() const {
    return isReasonSelected() ? &getReasons()[SelectedReason] : nullptr;
}

// Each kind must take its table and its count from the same array: isReasonSelected checks the
// index against the count, and getSelectedEntry then uses it on the table.
const TReportReason* TNameReport::getReasons() const { return NAME_REASONS; }
int TNameReport::getNumberOfReasons() const { return Rows(NAME_REASONS); }
const TReportReason* TStatementReport::getReasons() const { return STATEMENT_REASONS; }
int TStatementReport::getNumberOfReasons() const { return Rows(STATEMENT_REASONS); }
const TReportReason* TBotReport::getReasons() const { return BOT_REASONS; }
int TBotReport::getNumberOfReasons() const { return Rows(BOT_REASONS); }

// Both setters start here, because a leftover statement would make getReportKind answer 1 for a
// newly set name. The report goes too, since it was made for the old content.
void TReportContext::clear() {
    Empty = true;
    StatementID = 0;
    Report.reset();
    std::memset(Name, 0, sizeof(Name));
    std::memset(Statement, 0, sizeof(Statement));
    IsBotReport = false;
}

// The name passed in must not point into this context's own Name, which is zeroed before it is
// read.
void TReportContext::setName(const char* _Name, bool _IsBotReport) {
    clear();
    // Must follow clear, which sets the flag back to false.
    IsBotReport = _IsBotReport;
    if (_Name == nullptr || _Name[0] == 0) return;
    // At most 29 bytes fit beside the terminator. For a longer name getReportKind answers -1
    // although Empty turns false, so Empty alone does not tell whether a report can be made.
    if (std::strlen(_Name) < NAME_SIZE) TrimCopy(Name, _Name);
    Empty = false;
}

// An id of 0 or an empty text is accepted, but getReportKind then falls back to the speaker's name
// and answers 0, or -1 without a speaker.
void TReportContext::setStatement(std::uint32_t _StatementID, const char* Speaker, const char* Text) {
    clear();
    if (Text == nullptr) return;
    StatementID = _StatementID;
    CopyBounded(Name, Speaker != nullptr ? Speaker : "", NAME_SIZE);
    CopyBounded(Statement, Text, STATEMENT_SIZE);
    Empty = false;
}

int TReportContext::getReportKind() const {
    // Tested first because a statement fills Name with its speaker as well; testing the name
    // earlier would turn such lines into name reports.
    if (StatementID != 0 && Statement[0] != 0) return 1;
    // Comes before the plain name test, which a bot report would pass too.
    if (Name[0] != 0 && IsBotReport) return 2;
    if (Name[0] != 0) return 0;
    return -1;
}

TReport* TReportContext::createReport() {
    // Pointers from an earlier call end here, even when no new report follows.
    Report.reset();
    switch (getReportKind()) {
        case 0:
            Report = std::make_unique<TNameReport>(this);
            break;
        case 1:
            Report = std::make_unique<TStatementReport>(this);
            break;
        case 2:
            Report = std::make_unique<TBotReport>(this);
            break;
        default:
            break;
    }
    // Only lent to the caller: the context deletes the report.
    return Report.get();
}

// Name and statement stay, so createReport can make a fresh report of the same kind.
void TReportContext::dropReport() { Report.reset(); }

// The context must have been created with new and have no other owner, since the global pointer
// will delete it.
void TReportContext::makeCurrent() {
    // Without this test, reset would delete the very object it is given and keep a pointer to it.
    if (CurrentReportContext.get() == this) return;
    CurrentReportContext.reset(this);
}

// The pointer holds only until another context is made current.
TReportContext* GetCurrentReportContext() { return CurrentReportContext.get(); }
