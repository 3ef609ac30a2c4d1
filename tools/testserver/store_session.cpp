/*
 * Plays the server's side of a store for tests, from fixed tables of categories and offers and
 * from balances that change. answer() takes one client message, appends its replies and returns
 * false for a type it does not handle; a message that is too short makes the reader throw, which
 * passes on to the caller. Purchases and gifts first change the balances, then enter the history,
 * and only then build the reply, because success() sends the balances as they stand.
 * TransferableCoins is a part of Coins, and both operations keep it from exceeding them.
 */
#include "tools/testserver/store_session.h"

#include <algorithm>
#include <iterator>

#include "net/message_types.h"

namespace {
constexpr int PAGE_SIZE = 16;
constexpr int BALANCE_KNOWN = 1;
constexpr int LABEL_NEW = 1, LABEL_SALE = 2;
constexpr int AVAILABLE = 0, UNAVAILABLE = 1, NOT_LISTED = 2;
constexpr int SUCCESS_PURCHASE = 0, SUCCESS_OTHER = 1;
constexpr int ERROR_PURCHASE = 0, ERROR_HISTORY = 2, ERROR_TRANSFER = 3;
constexpr int PURCHASE_WITH_NAME = 1;
constexpr int DATA_NAME = 1;
constexpr std::uint32_t HISTORY_START = 1800000000;
constexpr std::uint32_t SALE_END = 1900000000;
// The history holds three pages at most: the session's purchases and gifts push the oldest entries out.
constexpr int OLDER_ENTRIES = 40;
// That is 48, so the 40 entries of a fresh store leave room for 8 more; the ninth drops the
// oldest.
constexpr std::size_t MOST_ENTRIES = 3 * PAGE_SIZE;
// The one character that coins can be given to.
constexpr const char* GIFT_RECIPIENT = "Bob";

struct TDemoCategory {
    const char* Name;
    // The parent's Name; empty for a category at the top.
    const char* Parent;
    int Highlight;
    const char* Icon;
};
// Children before their parents and out of order on purpose: the client sorts the tree by position.
constexpr TDemoCategory CATEGORIES[] = {
    {"Weapons", "Equipment", 0, "category_weapons"},
    {"Equipment", "", 0, "category_equipment"},
    {"Armour", "Equipment", 0, "category_armour"},
    {"Boosts", "", 1, "category_boosts"},
    {"Mounts", "", 0, "category_mounts"},
    {"Services", "", 0, "category_services"},
};

struct TDemoOffer {
    std::uint32_t Id;
    // Has to equal a category's Name exactly, as offers() compares the text.
    const char* Category;
    const char* Name;
    const char* Description;
    std::uint32_t Price;
    int Label;
    std::uint32_t RegularPrice;  // only on sale
    int Availability;
    const char* Image;  // the picture's name, fetched from the store's image address
    bool NeedsName;
};
// Ids must be unique, as FindOffer() takes the first match. The first row also decides which
// category opens by default.
constexpr TDemoOffer OFFERS[] = {
    {1, "Weapons", "Sword", "  A sword of fine steel.  ", 250, 0, 0, AVAILABLE, "sword", false},
    {2, "Armour", "Shield", "A shield that turns blows.", 300, LABEL_NEW, 0, AVAILABLE, "shield", false},
    {3, "Boosts", "Potion", "Doubles your experience for an hour.", 90, 0, 0, AVAILABLE, "potion", false},
    {4, "Boosts", "Old Potion", "No longer sold.", 10, 0, 0, NOT_LISTED, "potion", false},
    {5, "Boosts", "Great Potion", "For characters of level 50 and above.", 500, 0, 0, UNAVAILABLE, "potion", false},
    {6, "Mounts", "Mount", "A sturdy horse.", 750, LABEL_SALE, 1000, AVAILABLE, "mount", false},
    {7, "Services", "Name Change", "Gives your character a new name.", 250, 0, 0, AVAILABLE, "sword", true},
    {8, "Mounts", "Lucky Pony", "A pony that is never sold: the purchase is refused.", 100, 0, 0, AVAILABLE, "mount",
     false},
};
// Its purchase is refused whatever the balance, as a failed payment would be.
constexpr std::uint32_t REFUSED_OFFER = 8;

const TDemoOffer* FindOffer(std::uint32_t Id) {
    const auto Found =
        std::find_if(std::begin(OFFERS), std::end(OFFERS), [&](const TDemoOffer& Offer) { return Offer.Id == Id; });
    return Found != std::end(OFFERS) ? &*Found : nullptr;
}
}  // namespace

// Table order, repeats included: 6 icons and 8 offer images make 14 names for 10 different
// pictures.
std::vector<std::string> StorePictureNames() {
    std::vector<std::string> Names;
    for (const TDemoCategory& Category : CATEGORIES) Names.push_back(Category.Icon);
    for (const TDemoOffer& Offer : OFFERS) Names.push_back(Offer.Image);
    return Names;
}

TDemoStore::TDemoStore() {
    // The 400 transferable coins are among the 1200, not on top of them.
    Coins = 1200;
    TransferableCoins = 400;
    // Forty older entries: two full pages and a part of a third.
    for (int Index = 0; Index < OLDER_ENTRIES; ++Index) {
        // Newest first, a day apart. Every fifth entry, from 0 on, is a gift of 100; the rest are
        // purchases: Index 1 costs 25 * 2 = 50, Index 2 costs 75 and Index 3 costs 25.
        const bool Gift = Index % 5 == 0;
        History.push_back({HISTORY_START - static_cast<std::uint32_t>(Index) * 86400, Gift ? 1 : 0,
                           Gift ? 100 : -25 * (Index % 3 + 1), Gift ? "Gift from Brina Vale" : "Potion"});
    }
}

bool TDemoStore::answer(const TBytes& Message, std::vector<TBytes>& Replies) {
    TMessageReader Reader(Message);
    const int Type = Reader.byte();
    switch (Type) {
        case COPENSHOP: {
            Reader.byte();
            std::string Category = Reader.string();
            // A request that names no category gets that of the first offer, "Weapons".
            if (Category.empty()) Category = OFFERS[0].Category;
            Replies.push_back(categories());
            Replies.push_back(offers(Category));
            return true;
        }
        case CREQUESTSHOPOFFERS:
            Reader.byte();
            Replies.push_back(offers(Reader.string()));
            return true;
        // Needs no reply; true still tells the caller that the message was handled.
        case CSELECTSHOPOFFER:
            return true;
        case CBUYSHOPOFFER:
            buy(Reader, Replies);
            return true;
        case CTRANSFERCOINS:
            transfer(Reader, Replies);
            return true;
        case COPENTRANSACTIONHISTORY:
            Replies.push_back(historyPage(0));
            return true;
        case CREQUESTTRANSACTIONHISTORY: {
            const std::uint32_t Page = Reader.quad();
            // Rounds up: (40 + 15) / 16 = 3 pages, numbered 0 to 2. The page comes from the
            // client, so it is checked before historyPage() is asked for it.
            const std::uint32_t Pages = (static_cast<std::uint32_t>(History.size()) + PAGE_SIZE - 1) / PAGE_SIZE;
            Replies.push_back(Page < Pages ? historyPage(Page) : error(ERROR_HISTORY, "There is no such page."));
            return true;
        }
        default:
            return false;
    }
}

TBytes TDemoStore::categories() const {
    TMessageWriter Writer;
    Writer.byte(SPREMIUMSHOP).byte(BALANCE_KNOWN).quad(Coins).quad(TransferableCoins);
    Writer.word(static_cast<int>(std::size(CATEGORIES)));
    for (const TDemoCategory& Category : CATEGORIES) {
        Writer.string(Category.Name).string(std::string("All of ") + Category.Name + ".").byte(Category.Highlight);
        Writer.byte(1).string(Category.Icon).string(Category.Parent);
    }
    return Writer.result();
}

TBytes TDemoStore::offers(const std::string& Category) const {
    // Gathered first, because the count goes out before the offers. An unknown category yields a
    // list of zero offers, not an error.
    std::vector<const TDemoOffer*> Listed;
    for (const TDemoOffer& Offer : OFFERS)
        if (Category == Offer.Category) Listed.push_back(&Offer);
    TMessageWriter Writer;
    Writer.byte(SPREMIUMSHOPOFFERS).string(Category).word(static_cast<int>(Listed.size()));
    for (const TDemoOffer* Offer : Listed) {
        Writer.quad(Offer->Id).string(Offer->Name).string(Offer->Description).quad(Offer->Price).byte(Offer->Label);
        // These two fields follow only a sale label, so a client has to branch on the same value
        // or misread the rest. Offer 6 sends its price 750 and the label, then SALE_END and the
        // regular price 1000.
        if (Offer->Label == LABEL_SALE) Writer.quad(SALE_END).quad(Offer->RegularPrice);
        Writer.byte(Offer->Availability);
        // An offer that is NOT_LISTED is still sent, with its state but without a reason.
        if (Offer->Availability == UNAVAILABLE) Writer.string("Your level is too low.");
        Writer.byte(1).string(Offer->Image);
        Writer.word(1).string(Offer->Name).string(Offer->Description).byte(1).string(Offer->Image);
        Writer.string(std::string("Delivered at once."));
    }
    return Writer.result();
}

TBytes TDemoStore::historyPage(std::uint32_t Page) const {
    const std::uint32_t Pages = (static_cast<std::uint32_t>(History.size()) + PAGE_SIZE - 1) / PAGE_SIZE;
    const std::size_t First = static_cast<std::size_t>(Page) * PAGE_SIZE;
    // Page 2 of 40 entries runs from 32 to 40 and holds 8.
    const std::size_t Last = std::min(History.size(), First + PAGE_SIZE);
    TMessageWriter Writer;
    // For a page past the end, say First = 48 and Last = 40, the inner minimum makes the count 0
    // instead of wrapping below zero.
    Writer.byte(STRANSACTIONHISTORY).quad(Page).quad(Pages).byte(static_cast<int>(Last - std::min(First, Last)));
    for (std::size_t Index = First; Index < Last; ++Index) {
        const TDemoStoreHistoryEntry& Entry = History[Index];
        // Coins spent are negative and travel as two's complement: -50 goes out as 4294967246.
        Writer.quad(Entry.Time)
            .byte(Entry.Type)
            .quad(static_cast<std::uint32_t>(Entry.Amount))
            .string(Entry.Description);
    }
    return Writer.result();
}

// The long text is built once, on first use: 800 times 5 characters make 4000. The result may
// refer to the argument itself, so it must not outlive Text.
const std::string& TDemoStore::shown(const std::string& Text) const {
    static const std::string Long = [] {
        std::string Words;
        for (int Word = 0; Word < 800; ++Word) Words += "word ";
        return Words;
    }();
    return LongTexts ? Long : Text;
}

TBytes TDemoStore::success(int Type, const std::string& Text) const {
    TMessageWriter Writer;
    Writer.byte(SSHOPSUCCESS).byte(Type).string(shown(Text)).quad(Coins).quad(TransferableCoins);
    return Writer.result();
}

TBytes TDemoStore::error(int Type, const std::string& Text) const {
    TMessageWriter Writer;
    Writer.byte(SSHOPERROR).byte(Type).string(shown(Text));
    return Writer.result();
}

// Coins that cannot be transferred go first: from 1200 with 400 transferable, a price of 750
// leaves 450 and 400, and another of 250 leaves 200 and 200. The caller must have checked that
// Coins covers Amount, since the subtraction is unsigned.
void TDemoStore::spend(std::int32_t Amount, const std::string& Description, int Type) {
    Coins -= static_cast<std::uint32_t>(Amount);
    TransferableCoins = std::min(TransferableCoins, Coins);
    // All entries of the session bear the same time; their order comes from their place in the
    // list.
    remember({HISTORY_START + 86400, Type, -Amount, Description});
}

void TDemoStore::remember(const TDemoStoreHistoryEntry& Entry) {
    History.insert(History.begin(), Entry);
    if (History.size() > MOST_ENTRIES) History.pop_back();
}

// A name change first asks for the name; coins that fall short are an error.
void TDemoStore::buy(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const std::uint32_t Id = Reader.quad();
    const bool Named = Reader.byte() == PURCHASE_WITH_NAME;
    const std::string Name = Named ? Reader.string() : "";
    const TDemoOffer* Offer = FindOffer(Id);
    if (Offer == nullptr || Offer->Availability != AVAILABLE) {
        Replies.push_back(error(ERROR_PURCHASE, "This offer is not available."));
        return;
    }
    // Comes before the look at the balance. Nothing is charged until the client sends the purchase
    // again with a name.
    if (Offer->NeedsName && !Named) {
        TMessageWriter Writer;
        Writer.byte(SREQUESTPURCHASEDATA).quad(Id).byte(DATA_NAME);
        Replies.push_back(Writer.result());
        return;
    }
    if (Id == REFUSED_OFFER) {
        Replies.push_back(error(ERROR_PURCHASE, "No coins"));
        return;
    }
    if (Offer->Price > Coins) {
        Replies.push_back(error(ERROR_PURCHASE, "You do not have enough coins."));
        return;
    }
    spend(static_cast<std::int32_t>(Offer->Price), Offer->Name);
    Replies.push_back(success(SUCCESS_PURCHASE, std::string("You have bought ") + Offer->Name + "."));
}

void TDemoStore::transfer(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const std::string Recipient = Reader.string();
    const std::uint32_t Amount = Reader.quad();
    if (Recipient != GIFT_RECIPIENT) {
        Replies.push_back(error(ERROR_TRANSFER, "There is no character named " + Recipient + " to receive coins."));
        return;
    }
    // Zero is refused with the same text. As TransferableCoins does not exceed Coins, this one
    // check covers both subtractions below.
    if (Amount == 0 || Amount > TransferableCoins) {
        Replies.push_back(error(ERROR_TRANSFER, "You do not have enough transferable coins."));
        return;
    }
    // Not done through spend(), which uses up the other coins first: a gift of 100 from 1200 and
    // 400 leaves 1100 and 300, where spend() would leave 1100 and 400.
    TransferableCoins -= Amount;
    Coins -= Amount;
    remember({HISTORY_START + 86400, 1, -static_cast<std::int32_t>(Amount), "Gift to " + Recipient});
    Replies.push_back(
        success(SUCCESS_OTHER, "You have transferred " + std::to_string(Amount) + " coins to " + Recipient + "."));
}
