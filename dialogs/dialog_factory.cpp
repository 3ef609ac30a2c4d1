/*
 * Turns an internal message into the dialog or context menu it asks for. The message's type picks
 * a row of CREATORS, and the row's function unpacks the data words or the request's texts and
 * calls the DialogFactory method that builds a body, frames it and wires its buttons. The frame
 * takes over the body, and the caller takes over the finished dialog; a null result means that
 * nothing opens. The rest of the program is reached through the hooks in DialogServices, each
 * tested for null before it is called.
 */
#include "dialogs/dialog_factory.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/help.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/message_records.h"
#include "appstate/report_context.h"
#include "chat/hotkeys.h"
#include "dialogs/advanced_graphics_options_dialog.h"
#include "dialogs/clone_hotkey_preset_dialog.h"
#include "dialogs/composed_dialogs.h"
#include "dialogs/console_options_dialog.h"
#include "dialogs/download_dialog.h"
#include "dialogs/enter_game_dialog.h"
#include "dialogs/enter_text_dialog.h"
#include "dialogs/error_file_entry_dialog.h"
#include "dialogs/exit_dialog.h"
#include "dialogs/export_data_successful_dialog.h"
#include "dialogs/game_dialog_factories.h"
#include "dialogs/general_options_dialog.h"
#include "dialogs/graphics_options_dialog.h"
#include "dialogs/hotkey_options_dialog.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/install_prompt_dialog.h"
#include "dialogs/installer_download_dialog.h"
#include "dialogs/login_queue_wait_dialog.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "dialogs/market_own_offers_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/options_menu.h"
#include "dialogs/player_aid_factories.h"
#include "dialogs/remove_hotkey_preset_dialog.h"
#include "dialogs/select_character_dialog.h"
#include "dialogs/server_modal_dialog.h"
#include "dialogs/survey_invitation_dialog.h"
#include "dialogs/tutorial_hint_dialog.h"
#include "dialogs/tutorial_hint_menu_dialog.h"
#include "dialogs/wait_dialog.h"
#include "dialogs/yes_no_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/composite.h"
#include "gui/content_window.h"
#include "gui/decorate_line.h"
#include "gui/dialog_window.h"
#include "gui/edit.h"
#include "gui/format_text_rectangle.h"
#include "gui/frame_window.h"
#include "gui/link.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "gui/wrapping_text.h"
#include "mapview/automap_context_menu.h"
#include "mapview/buddylist_context_menu.h"
#include "mapview/console_context_menu.h"
#include "mapview/console_tab_context_menu.h"
#include "mapview/edit_context_menu.h"
#include "mapview/object_context_menu.h"
#include "mapview/skills_context_menu.h"
#include "mapview/wares_list_context_menu.h"
#include "net/account.h"
#include "panels/console_text_window.h"
#include "panels/console_window.h"
#include "panels/text_window.h"
#include "platform/wall_clock.h"

namespace {
constexpr TTextStyle DIALOG_FACTORY_MESSAGE_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr TTextStyle ABOUT_STYLE{4, {176, 176, 176}, CENTER_ALIGN};
constexpr TTextStyle ABOUT_LINK_STYLE{4, {176, 176, 176}, LEFT_ALIGN};

constexpr int DIALOG_FACTORY_MESSAGE_WIDTH = 560, MESSAGE_HEIGHT = 404;
constexpr int EMPTY_MESSAGE_WIDTH = 212, EMPTY_MESSAGE_HEIGHT = 68;
constexpr int FORMATTED_WIDTH = 400, FORMATTED_HEIGHT = 340;
constexpr int ABOUT_WIDTH = 190, ABOUT_HEIGHT = 111;

constexpr const char* DEATH_OPENING =
    "Alas! Brave adventurer, you have met a sad fate.\nBut do not despair, for the gods will bring you back\ninto "
    "the world in exchange for a small sacrifice.\n\n";
constexpr const char* DEATH_CHOICES =
    "Simply click on 'Ok' to resume your journeys in Olvek\nor on 'Cancel' to get to your character list!\n\n";
constexpr const char* DEATH_STORE =
    "Click on 'Store' to resume your journeys\nand to shop blessings to ease the pain\nif you are unfortunate enough "
    "to lose another fight!";
// A format string, unlike the other death texts. DeathText joins it with the opening, the choices
// and the store text before formatting, so a percent sign added to any of those would have to be
// doubled as well.
constexpr const char* DEATH_REDUCED =
    "This death penalty has been reduced by %d%%\nbecause it was an unfair fight.\n\n";
// The single percent sign is right here, because this text is joined and returned without any
// formatting.
constexpr const char* DEATH_BLESSED =
    "Alas! Brave adventurer, you have met a sad fate.\nBut do not despair, for the gods will bring you back into the "
    "world.\n\nThe death penalty has been reduced by 100%\nbecause you are blessed with the Adventurer's "
    "Blessing.\n\n";
constexpr const char* DEATH_FREE =
    "Alas! Brave adventurer, you have met a sad fate.\nBut in this dark hour fortune smiled on you and the gods\nwill "
    "bring you back into the world for free.\n\nYou lost the battle, but you did not lose any items, experience\nor "
    "skill points. You also kept any possible blessings\nor an Amulet of Keeping you may have worn.\n\n";
constexpr const char* DEATH_FREE_STORE =
    "If you are not protected by any blessings but like to get some\nin case you are unfortunate enough to lose "
    "another fight,\nclick on 'Store' to shop for them and to resume your journeys!";

using TMessage = CMessageQueue::TMessageData;
using TCreator = CGUIModalDialog* (*)(const TDialogRequest& Order);

// Null both when no hook is set and when the hook has no window to give, so callers need to test
// only the result.
CGUIComponent* MainWindowReceiver() {
    return DialogServices().MainWindow != nullptr ? DialogServices().MainWindow() : nullptr;
}

// Without a main window to receive them, the buttons close the dialog through the frame.
CGUIComponent* ButtonReceiver(CGUIComponent* Main, CGUIModalDialog* Dialog) { return Main != nullptr ? Main : Dialog; }

// Passes the body's ownership to the frame and the frame's to the caller. A caller that still
// needs the body as a receiver must take its pointer before this call.
CGUIModalDialog* Frame(const char* Caption, std::unique_ptr<CGUIComponent> Body) {
    return FrameAround(Caption, std::move(Body)).release();
}

// The member pointer chooses which of the two data words to read. An empty word becomes an empty
// string, so text dialogs that refuse a null text still open. The result is the message's own
// pointer, not a copy, so it must be used while the message holds its data.
const char* Word(const TMessage& Message, TDataWord TMessage::*Field) {
    return Message.*Field == TDataWord() ? "" : (Message.*Field).pointer<const char>();
}

// The first word is the caption and the second the text, as in the formatted box below.
CGUIModalDialog* MessageBox(const TDialogRequest& Order) {
    return DialogFactory::createMessageDialog(Word(*Order.Message, &TMessage::Data1),
                                              Word(*Order.Message, &TMessage::Data2));
}

CGUIModalDialog* FormattedMessageBox(const TDialogRequest& Order) {
    return DialogFactory::createFormattedMessageDialog(Word(*Order.Message, &TMessage::Data1),
                                                       Word(*Order.Message, &TMessage::Data2));
}

CGUIModalDialog* ConnectionLost(const TDialogRequest&) { return DialogFactory::createConnectionLostDialog(); }

// Caption, text and the event of "Yes" come from the request, not from the message, so several
// message types can share this creator.
CGUIModalDialog* Question(const TDialogRequest& Order) {
    return DialogFactory::createYesNoDialog(Order.Caption, Order.Text, Order.Event);
}

CGUIModalDialog* WordedMessageBox(const TDialogRequest& Order) {
    return DialogFactory::createMessageDialog(Order.Caption, Order.Text);
}

CGUIModalDialog* ExitChoice(const TDialogRequest&) { return DialogFactory::createExitDialog(); }

// A death ends any trade with a merchant.
CGUIModalDialog* Death(const TDialogRequest& Order) {
    CGUIModalDialog* Dialog = DialogFactory::createDeathDialog(static_cast<int>(Order.Message->Data1.number()),
                                                               static_cast<int>(Order.Message->Data2.number()));
    // The trade window is closed only after the dialog has been built.
    if (DialogServices().CloseContentWindow != nullptr) DialogServices().CloseContentWindow(NPC_TRADE_WINDOW);
    return Dialog;
}

CGUIModalDialog* Info(const TDialogRequest&) { return DialogFactory::createInfoDialog(); }

// A new report's context becomes the current one, taken from the message whether or not a step opens.
CGUIModalDialog* Report(const TDialogRequest& Order) {
    const int Step = static_cast<int>(Order.Message->Data1.number());
    // Remembered before the word is cleared below. Read afterwards, it would be false, and step 0
    // without a context opens nothing.
    const bool ContextCame = Order.Message->Data2 != TDataWord();
    // The clamped step is tested, so a negative step starts a new report just as 0 does. Later
    // steps leave the word alone.
    if (ContextCame && ClampReportStep(Step) == 0) {
        Order.Message->Data2.pointer<TReportContext>()->makeCurrent();
        // The record is now the current context, so the message must let go of it.
        Order.Message->Data2 = 0;
    }
    return DialogFactory::createReportDialog(Step, ContextCame);
}

CGUIModalDialog* Reporting(const TDialogRequest& Order) {
    // Either text may be null in the request and is replaced by an empty one here.
    return DialogFactory::createReportingDialog(Order.FieldX, Order.FieldY, Order.FieldZ,
                                                Order.Text != nullptr ? Order.Text : "",
                                                Order.SecondText != nullptr ? Order.SecondText : "");
}

CGUIModalDialog* IgnoreList(const TDialogRequest&) { return DialogFactory::createIgnoreListDialog(); }

CGUIModalDialog* QuestLog(const TDialogRequest& Order) {
    return DialogFactory::createQuestLogDialog(static_cast<int>(Order.Message->Data1.number()));
}

CGUIModalDialog* QuestLine(const TDialogRequest& Order) {
    return DialogFactory::createQuestLineDialog(static_cast<int>(Order.Message->Data1.number()));
}

CGUIModalDialog* Help(const TDialogRequest&) { return DialogFactory::createHelpDialog(); }

CGUIModalDialog* Token(const TDialogRequest& Order) {
    // The word is a message type: cancelling the token dialog drops a waiting message of that
    // type.
    return DialogFactory::createTokenDialog(static_cast<int>(Order.Message->Data1.number()));
}

// The login road's dialogs.
CGUIModalDialog* Connecting(const TDialogRequest& Order) {
    return DialogFactory::createConnectingDialog(Order.Caption, Order.Text);
}

CGUIModalDialog* LoginWait(const TDialogRequest& Order) try {
    // The record is only read here. The word is not zeroed, so the message keeps the record,
    // unlike in the creators that take theirs over.
    const auto* Record = Order.Message->Data1.pointer<const TWaitingListRecord>();
    CHECK_AS(Record != nullptr, "Record!=NULL");
    return DialogFactory::createWaitDialog(*Record);
}
PASS_ON()

CGUIModalDialog* EnterGame(const TDialogRequest&) { return DialogFactory::createEnterGameDialog(); }

CGUIModalDialog* CharacterListWait(const TDialogRequest& Order) {
    return DialogFactory::createCharacterListWaitDialog(static_cast<int>(Order.Message->Data1.number()));
}

CGUIModalDialog* SelectCharacter(const TDialogRequest& Order) {
    return DialogFactory::createSelectCharacterDialog(static_cast<int>(Order.Message->Data1.number()));
}

CGUIModalDialog* MarketOffers(const TDialogRequest&) { return DialogFactory::createMarketOffersDialog(); }

// Gets the whole message rather than single words, so the store reads its data itself.
CGUIModalDialog* Store(const TDialogRequest& Request) { return CreateStoreDialog(*Request.Message); }

CGUIModalDialog* MyOffers(const TDialogRequest&) { return DialogFactory::createMyOffersDialog(); }

CGUIModalDialog* Options(const TDialogRequest&) { return DialogFactory::createOptionsDialog(); }

CGUIModalDialog* GeneralOptions(const TDialogRequest&) { return DialogFactory::createGeneralOptionsDialog(); }

CGUIModalDialog* ConsoleOptions(const TDialogRequest&) { return DialogFactory::createConsoleOptionsDialog(); }

CGUIModalDialog* GraphicsOptions(const TDialogRequest&) { return DialogFactory::createGraphicsOptionsDialog(); }

CGUIModalDialog* AdvancedGraphicsOptions(const TDialogRequest&) {
    return DialogFactory::createAdvancedGraphicsOptionsDialog();
}

CGUIModalDialog* HotkeyOptions(const TDialogRequest& Order) {
    return DialogFactory::createHotkeyOptionsDialog(static_cast<int>(Order.Message->Data1.number()),
                                                    static_cast<int>(Order.Message->Data2.number()));
}

CGUIModalDialog* CloneHotkeyPreset(const TDialogRequest& Order) {
    // A message without a preset name passes an empty string, for which the factory method copies
    // no hotkeys.
    return DialogFactory::createCloneHotkeyPresetDialog(Word(*Order.Message, &TMessage::Data1));
}

CGUIModalDialog* RemoveHotkeyPresetWarning(const TDialogRequest& Order) {
    return DialogFactory::createWarningDialog(Word(*Order.Message, &TMessage::Data1));
}

// The context menus open at the pointer, inside the main window.
CGUIComponent* ObjectMenu(const TDialogRequest& Order) {
    return new CObjectContextMenu(Order.PointerX, Order.PointerY, Order.Width, Order.Height);
}

CGUIComponent* AttackMenu(const TDialogRequest& Order) {
    return new CAttackContextMenu(static_cast<std::uint32_t>(Order.Message->Data1.number()), Order.PointerX,
                                  Order.PointerY, Order.Width, Order.Height);
}

// The console of the game screen, null when none stands.
CConsoleWindow* GameConsole() {
    // The cast also gives null when the main window's console is of another class.
    return MainWindow != nullptr ? dynamic_cast<CConsoleWindow*>(MainWindow->getConsole()) : nullptr;
}

CGUIComponent* BuddylistMenu(const TDialogRequest& Order) {
    return new CBuddylistContextMenu(static_cast<std::uint32_t>(Order.Message->Data1.number()), Order.PointerX,
                                     Order.PointerY, Order.Width, Order.Height);
}

// On the text window of the console's current channel, at the display line under the pointer.
CGUIComponent* ConsoleMenu(const TDialogRequest& Order) {
    CConsoleWindow* Console = GameConsole();
    // Any link of this chain can be missing. The menu is then still created, with a null text
    // window.
    CConsoleTextWindow* Text = Console != nullptr ? Console->getCurrentConsole() : nullptr;
    CGUITextWindow* TextWindow = Text != nullptr ? Text->getTextWindow() : nullptr;
    return new CConsoleContextMenu(TextWindow, static_cast<int>(Order.Message->Data1.number()), Order.PointerX,
                                   Order.PointerY, Order.Width, Order.Height);
}

CGUIComponent* ConsoleTabMenu(const TDialogRequest& Order) {
    return new CConsoleTabContextMenu(GameConsole(), Order.PointerX, Order.PointerY, Order.Width, Order.Height);
}

// The edit is looked up by its number now: it may have gone with its window since the right click.
CGUIComponent* EditMenu(const TDialogRequest& Order) {
    CGUIEdit* Edit = CGUIEdit::find(static_cast<int>(Order.Message->Data1.number()));
    // Null opens no menu at all.
    if (Edit == nullptr) return nullptr;
    return new CEditContextMenu(Edit, Order.PointerX, Order.PointerY, Order.Width, Order.Height);
}

// The menu takes the record over: the word is zeroed first, so the message never frees it as well.
CGUIComponent* AutomapMenu(const TDialogRequest& Order) {
    auto* Data = dynamic_cast<TAutomapMenuData*>(Order.Message->Data1.pointer<TOwnedRecord>());
    Order.Message->Data1 = 0;
    return new CAutomapContextMenu(Data, Order.PointerX, Order.PointerY, Order.Width, Order.Height);
}

// The skills panel of the content window with the number, null when none stands: the panel can close between the
// right click and the menu (a container or trade making room in a full column, Ctrl+S in the same input).
CSkillsMenuWindow* FindSkillsWindow(int Identifier) {
    if (MainWindow == nullptr || MainWindow->getFreeColumn() == nullptr) return nullptr;
    // Both casts can fail: the identifier may belong to no content window, or to one whose body is
    // not a skills panel. Either way the result is null and SkillsMenu opens nothing.
    auto* Window = dynamic_cast<CContentWindow*>(MainWindow->getFreeColumn()->findContentWindow(Identifier));
    return Window != nullptr ? dynamic_cast<CSkillsMenuWindow*>(Window->getBody()) : nullptr;
}

CGUIComponent* SkillsMenu(const TDialogRequest& Order) {
    CSkillsMenuWindow* Skills = FindSkillsWindow(static_cast<int>(Order.Message->Data1.number()));
    if (Skills == nullptr) return nullptr;
    return new CSkillsContextMenu(Skills, Order.PointerX, Order.PointerY, Order.Width, Order.Height);
}

CGUIComponent* WaresListMenu(const TDialogRequest& Order) {
    // The word serves as a flag here: any number but 0 counts as true.
    return new CWaresListContextMenu(Order.Message->Data1.number() != 0, Order.PointerX, Order.PointerY, Order.Width,
                                     Order.Height);
}

// The housekeeping dialogs: server questions, error reports, export, updates, survey and tutorial hints. A dialog
// that takes its record over zeroes the message's word first, so the message never frees it as well.
CGUIModalDialog* ServerModalDialog(const TDialogRequest& Order) {
    // The pointer has to be read out before the word is zeroed, or the record would be lost.
    auto* Record = Order.Message->Data1.pointer<TServerDialogRecord>();
    Order.Message->Data1 = 0;
    return DialogFactory::createServerModalDialog(Record);
}

CGUIModalDialog* ErrorReport(const TDialogRequest&) { return DialogFactory::createErrorReportDialog(); }

CGUIModalDialog* ExportSuccessful(const TDialogRequest&) { return DialogFactory::createExportSuccessfulDialog(); }

CGUIModalDialog* SurveyInvitation(const TDialogRequest& Order) {
    auto* Invitation = Order.Message->Data1.pointer<TSurveyInvitation>();
    Order.Message->Data1 = 0;
    // OpenWebAddress is handed over as a callback, so the survey's address goes through the same
    // hook as the other links.
    return CreateSurveyInvitationDialog(Invitation, OpenWebAddress);
}

CGUIModalDialog* TutorialHints(const TDialogRequest& Order) {
    return DialogFactory::createTutorialHintsDialog(static_cast<int>(Order.Message->Data1.number()));
}

CGUIModalDialog* TutorialHint(const TDialogRequest& Order) {
    return DialogFactory::createTutorialHintDialog(static_cast<int>(Order.Message->Data1.number()));
}

CGUIModalDialog* Updating(const TDialogRequest& Order) {
    return DialogFactory::createUpdatingDialog(static_cast<int>(Order.Message->Data1.number()));
}

CGUIModalDialog* InstallPrompt(const TDialogRequest& Order) {
    return DialogFactory::createInstallDialog(Order.Message->Data1.number() != 0);
}

CGUIModalDialog* PleaseWait(const TDialogRequest&) { return DialogFactory::createPleaseWaitDialog(); }

using TMenuCreator = CGUIComponent* (*)(const TDialogRequest& Order);

// A row has a dialog's creator or a context menu's.
struct TCreatorRow {
    int Type;
    TCreator Create;
    // Dialog rows leave this out and get null, while menu rows give null for Create. The two
    // lookups below rely on just one of them being set: createDialogForGameStep tests CreateMenu,
    // createDialog tests Create.
    TMenuCreator CreateMenu = nullptr;
};

// Every message type that opens a dialog has its row here, and only here.
constexpr TCreatorRow CREATORS[] = {
    {MESSAGE_BOX, MessageBox},
    {FORMATTED_MESSAGE_BOX, FormattedMessageBox},
    {WAIT_CHARACTER_LIST, Connecting},
    {WAIT_GAME_WORLD, Connecting},
    {CONNECTION_TROUBLE, ConnectionLost},
    {LOGIN_WAIT, LoginWait},
    {CONFIRM_EXIT, Question},
    {EXIT_CHOICE, ExitChoice},
    {ENTER_GAME, EnterGame},
    {CHARACTER_LIST_WAIT, CharacterListWait},
    {SELECT_CHARACTER, SelectCharacter},
    {DEATH, Death},
    {LINK_COPY_WARNING, Question},
    {ACCOUNT_DATA_WARNING, WordedMessageBox},
    {INFO, Info},
    {MESSAGE_OF_THE_DAY, WordedMessageBox},
    {CONFIRM_EXPORT, Question},
    {REPORT_RULE_VIOLATION, Report},
    {TOKEN_REQUEST, Token},
    {MARKET_OFFERS, MarketOffers},
    {MY_OFFERS, MyOffers},
    {OPTIONS, Options},
    {GRAPHICS_OPTIONS, GraphicsOptions},
    {ADVANCED_GRAPHICS_OPTIONS, AdvancedGraphicsOptions},
    {CONSOLE_OPTIONS, ConsoleOptions},
    {HOTKEY_OPTIONS, HotkeyOptions},
    {CLONE_HOTKEY_PRESET, CloneHotkeyPreset},
    {WARNING, RemoveHotkeyPresetWarning},
    {GENERAL_OPTIONS, GeneralOptions},
    {OBJECT_CONTEXT_MENU, nullptr, ObjectMenu},
    {ATTACK_CONTEXT_MENU, nullptr, AttackMenu},
    {BUDDYLIST_CONTEXT_MENU, nullptr, BuddylistMenu},
    {CONSOLE_CONTEXT_MENU, nullptr, ConsoleMenu},
    {CONSOLE_TAB_CONTEXT_MENU, nullptr, ConsoleTabMenu},
    {EDIT_CONTEXT_MENU, nullptr, EditMenu},
    {AUTOMAP_CONTEXT_MENU, nullptr, AutomapMenu},
    {SKILLS_CONTEXT_MENU, nullptr, SkillsMenu},
    {WARES_LIST_CONTEXT_MENU, nullptr, WaresListMenu},
    {REPORTING, Reporting},
    {IGNORE_LIST, IgnoreList},
    {QUEST_LOG, QuestLog},
    {QUEST_LINE, QuestLine},
    {HELP, Help},
    {MOVE_OBJECTS, GameDialogRows::MoveObjects},
    {SHOW_TEXT, GameDialogRows::ShowText},
    {EDIT_LIST, GameDialogRows::EditList},
    {SELECT_OUTFIT, GameDialogRows::SelectOutfit},
    {NEW_CHANNEL, GameDialogRows::NewChannel},
    {CHANNEL_INVITE, GameDialogRows::ChannelInvite},
    {CHANNEL_EXCLUDE, GameDialogRows::ChannelExclude},
    {ADD_BUDDY, GameDialogRows::AddBuddy},
    {EDIT_BUDDY, GameDialogRows::EditBuddy},
    {NEW_MARK, GameDialogRows::NewMark},
    {EDIT_MARK, GameDialogRows::EditMark},
    {EDIT_GUILD_MESSAGE, GameDialogRows::EditGuildMessage},
    {SERVER_MODAL_DIALOG, ServerModalDialog},
    {ERROR_REPORT, ErrorReport},
    {EXPORT_SUCCESSFUL, ExportSuccessful},
    {SURVEY_INVITATION, SurveyInvitation},
    {TUTORIAL_HINTS, TutorialHints},
    {TUTORIAL_HINT, TutorialHint},
    {UPDATING, Updating},
    {INSTALL, InstallPrompt},
    {PLEASE_WAIT, PleaseWait},
    {STORE, Store},
};

// Searches from the top and takes the first match, so a second row for the same type would never
// be reached. The pointer leads into the constant table and stays valid for the whole run.
const TCreatorRow* FindRow(int Type) {
    for (const TCreatorRow& Row : CREATORS)
        if (Row.Type == Type) return &Row;
    return nullptr;
}
}  // namespace

TDialogServices& DialogServices() {
    // Created on the first call, so the hooks can be set at any time, even while other globals are
    // still being built. All callers share this one object.
    static TDialogServices Services;
    return Services;
}

void OpenWebAddress(const char* Address) {
    // Without the hook the request is dropped silently.
    if (DialogServices().OpenURL != nullptr) DialogServices().OpenURL(Address);
}

namespace {
const char* WebsiteHost() {
    const char* Host = DialogServices().WebHost != nullptr ? DialogServices().WebHost() : nullptr;
    // The fallback covers a missing hook as well as a hook that answers null, so the info dialog
    // always has a host to show.
    return Host != nullptr ? Host : "localhost";
}
}  // namespace

std::string WebsiteAddress() { return "https://" + std::string(WebsiteHost()) + "/"; }

// Kind 1 is a reduced penalty, 2 a blessed death and 3 a free one; any other number gets the plain
// text. RemainingPenalty matters only for kind 1.
std::string DeathText(int Kind, int RemainingPenalty) {
    switch (Kind) {
        case 1: {
            const std::string Template = std::string(DEATH_OPENING) + DEATH_REDUCED + DEATH_CHOICES + DEATH_STORE;
            // The template's length is enough for a percentage from 0 to 100: the four characters
            // of the placeholder become at most "100%". With a remaining penalty of 60 the text
            // says 40%.
            auto Text = std::make_unique<char[]>(Template.size() + 1);
            FormatBounded(Text.get(), static_cast<std::uint32_t>(Template.size() + 1), Template.c_str(),
                          100 - RemainingPenalty);
            // The returned string is a copy, made before the buffer is freed.
            return Text.get();
        }
        case 2:
            return std::string(DEATH_BLESSED) + DEATH_CHOICES + DEATH_STORE;
        case 3:
            return std::string(DEATH_FREE) + DEATH_CHOICES + DEATH_FREE_STORE;
        default:
            return std::string(DEATH_OPENING) + DEATH_CHOICES + DEATH_STORE;
    }
}

CGUIComponent* DialogFactory::createDialogForGameStep(TDialogRequest& Request) try {
    CHECK_AS(Request.Message != nullptr, "Order.Message!=NULL");
    const TCreatorRow* Row = FindRow(Request.Message->Type);
    // Only this entry point opens context menus. Everything else, unknown types included, goes on
    // to createDialog, which looks the row up again.
    if (Row != nullptr && Row->CreateMenu != nullptr) return Row->CreateMenu(Request);
    return createDialog(Request);
}
PASS_ON()

bool DialogFactory::hasCreator(int Type) { return FindRow(Type) != nullptr; }

CGUIModalDialog* DialogFactory::createDialog(const TDialogRequest& Order) try {
    CHECK_AS(Order.Message != nullptr, "Order.Message!=NULL");
    const TCreatorRow* Row = FindRow(Order.Message->Type);
    if (Row == nullptr) {
        // An unknown type is reported on the error stream and opens nothing; it is not treated as
        // a failed check.
        std::fprintf(stderr, "internal message %d: no dialog for it\n", Order.Message->Type);
        return nullptr;
    }
    if (Row->Create == nullptr) return nullptr;  // a context menu, which the game step's hook opens
    return Row->Create(Order);
}
PASS_ON()

CGUIModalDialog* DialogFactory::createMessageDialog(const char* Caption, const char* Text) try {
    // Only a null text is refused. An empty one is allowed and gets its size below.
    CHECK_AS(Text != nullptr, "Text!=NULL");
    auto Body = std::make_unique<CGUIWrappingTextRectangle>(Text, DIALOG_FACTORY_MESSAGE_STYLE,
                                                            DIALOG_FACTORY_MESSAGE_WIDTH, MESSAGE_HEIGHT);
    // An empty text, or one of empty lines, has no size to frame: the box stays empty at the size of an empty
    // server question.
    if (Body->getWidth() == 0 || Body->getHeight() == 0) Body->setSize(EMPTY_MESSAGE_WIDTH, EMPTY_MESSAGE_HEIGHT);
    // Body is null after the move, so its size had to be settled above.
    CGUIModalDialog* Dialog = Frame(Caption, std::move(Body));
    // There is nothing to decide, so the button goes to the dialog itself and not to the main
    // window.
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Dialog, 1);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createFormattedMessageDialog(const char* Caption, const char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    auto Body = std::make_unique<CGUIFormatTextRectangle>(Text);
    // The text gets its full 400 by 340 first and is fitted to its contents afterwards, with no
    // border on any side.
    Body->setSize(FORMATTED_WIDTH, FORMATTED_HEIGHT);
    Body->fitToChildrenWithBorder({0, 0, 0, 0}, false);
    CGUIModalDialog* Dialog = Frame(Caption, std::move(Body));
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Dialog, 1);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createConnectionLostDialog() try {
    CGUIComponent* Main = MainWindowReceiver();
    CGUIModalDialog* Dialog =
        Frame("Warning", std::make_unique<CYesNoDialog>(DIALOG_FACTORY_MESSAGE_STYLE, "Connection lost. Please wait.",
                                                        nullptr, 0, Main, MAINWINDOW_ABORT_CONNECTION));
    // The box offers no Ok, since the player can only wait or abort. The body is given no event
    // for "Yes" either, just the one that aborts the connection.
    Dialog->setOkButton(nullptr, 0, 0, nullptr, 0);
    Dialog->setCancelButton("Abort", ButtonReceiver(Main, Dialog), MAINWINDOW_ABORT_CONNECTION);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createYesNoDialog(const char* Caption, const char* Text, int YesEvent) try {
    // The caller's YesEvent is sent to the main window. The body and the buttons get the same two
    // events, so both ways of answering mean the same. Only the buttons fall back to the dialog
    // when there is no main window; the body is then given null.
    CHECK_AS(Text != nullptr, "Text!=NULL");
    CGUIComponent* Main = MainWindowReceiver();
    CGUIModalDialog* Dialog = Frame(Caption, std::make_unique<CYesNoDialog>(DIALOG_FACTORY_MESSAGE_STYLE, Text, Main,
                                                                            YesEvent, Main, MAINWINDOW_CLOSE_DIALOG));
    Dialog->setOkButton("Yes", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, ButtonReceiver(Main, Dialog), YesEvent);
    Dialog->setCancelButton("No", ButtonReceiver(Main, Dialog), MAINWINDOW_CLOSE_DIALOG);
    return Dialog;
}
PASS_ON(YesEvent)

CGUIModalDialog* DialogFactory::createExitDialog() try {
    CGUIComponent* Main = MainWindowReceiver();
    CGUIModalDialog* Dialog = Frame("Warning", std::make_unique<CExitDialog>(DIALOG_FACTORY_MESSAGE_STYLE, Main,
                                                                             MAINWINDOW_LOGOUT, Main, MAINWINDOW_QUIT));
    // One receiver for all three buttons: the main window, or the dialog itself when there is
    // none.
    CGUIComponent* Receiver = ButtonReceiver(Main, Dialog);
    Dialog->setOkButton("Logout", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, MAINWINDOW_LOGOUT);
    // The only one of the three buttons that neither logs out nor quits.
    Dialog->setCancelButton("Cancel", Receiver, MAINWINDOW_CLOSE_DIALOG);
    Dialog->setThirdButton("Exit", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, MAINWINDOW_QUIT);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createDeathDialog(int Kind, int RemainingPenalty) try {
    CGUIComponent* Main = MainWindowReceiver();
    const std::string Text = DeathText(Kind, RemainingPenalty);
    CGUIModalDialog* Dialog =
        Frame("You are dead", std::make_unique<CYesNoDialog>(DIALOG_FACTORY_MESSAGE_STYLE, Text.c_str(), Main,
                                                             MAINWINDOW_RESUME, Main, MAINWINDOW_LOGOUT));
    CGUIComponent* Receiver = ButtonReceiver(Main, Dialog);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, MAINWINDOW_RESUME);
    // Cancel logs out here instead of just closing the box, as the death text announces. Each of
    // the three buttons therefore leads away from the death: resume, log out, or resume and open
    // the store.
    Dialog->setCancelButton("Cancel", Receiver, MAINWINDOW_LOGOUT);
    Dialog->setThirdButton("Store", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, MAINWINDOW_RESUME_AND_STORE);
    return Dialog;
}
PASS_ON(Kind, RemainingPenalty)

CGUIModalDialog* DialogFactory::createInfoDialog() try {
    auto Box = std::make_unique<CGUIComposite>();
    Box->setSize(ABOUT_WIDTH, ABOUT_HEIGHT);
    Box->appendChild(new CGUITextRectangle(ABOUT_STYLE, AboutText(), false, 0, 0, ABOUT_WIDTH, 70));  // takes ownership
    auto Line = std::make_unique<CGUIDecorateLine>(true);
    Line->setOffset(0, 74);
    Line->setSize(ABOUT_WIDTH, 2);
    Box->appendChild(Line.release());  // takes ownership
    // The line shows the address as people write it, the host name: with its scheme it would not fit left of
    // the button.
    const std::string Address = WebsiteAddress();
    // The visible text is the bare host, while the link opens the full address.
    auto Link = std::make_unique<CGUILink>(WebsiteHost(), "Official Website", Address.c_str(), OpenWebAddress,
                                           ABOUT_LINK_STYLE);
    Link->setOffset(0, 91);
    Link->setSize(ABOUT_WIDTH, 20);
    Box->appendChild(Link.release());  // takes ownership
    // The box gets a frame window of its own inside the dialog, fitted to the box before it is
    // framed as the body.
    auto Body = std::make_unique<CGUIFrameWindow>(std::move(Box));
    Body->fitToWindow();
    CGUIModalDialog* Dialog = Frame("Info", std::move(Body));
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Dialog, 1);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createReportDialog(int Step, bool ContextCame) try {
    // Tested before the pause, so a message that would open nothing does not tell the player that
    // a report failed.
    if (ReportStepToOpen(Step, ContextCame) == 0) return nullptr;
    // The pause is checked for each step, not just the first: a step that arrives less than 600
    // seconds after the last report is refused too.
    if (RefuseEarlyReport(ReadWallClockSeconds())) return nullptr;
    return createReportStepDialog(ReportStepToOpen(Step, ContextCame));
}
PASS_ON(Step)

CGUIModalDialog* DialogFactory::createTokenDialog(int DropType) try {
    auto Dialog = std::make_unique<CEnterTextDialog>(
        "Two-Factor Authentication", "Please enter a new, valid token:", DIALOG_FACTORY_MESSAGE_STYLE, "");
    // Ok stores the token in the account manager, where it stays after the dialog is gone.
    Dialog->setOkCallback([](const std::string& Text) {
        TAccountManager::getInstance().setToken(Text);
        return true;
    });
    // DropType is captured by value because the callback runs after this function has returned.
    Dialog->setCancelCallback([DropType](const std::string&) {
        TAccountManager::getInstance().setToken("");
        CMessageQueue& Queue = GetControlMessageQueue();
        // Only the front of the queue is looked at, and only when there is one. A message of that
        // type further back stays, as does a front message of another type.
        if (Queue.size() > 0 && Queue.peek().Type == DropType) {
            // Taken out of the queue before its data is freed, so the queue never holds a message
            // whose data is gone.
            CMessageQueue::TMessageData Dropped = Queue.pop();
            Dropped.freeData();
        }
        return true;
    });
    return Dialog.release();
}
PASS_ON(DropType)

CGUIModalDialog* DialogFactory::createMarketOffersDialog() try {
    auto Body = std::make_unique<CMarketBrowseOffersDialog>();
    // Taken before the body moves into the frame, which leaves the unique pointer empty. The frame
    // keeps the body alive, so the pointer serves as receiver for all four buttons.
    CMarketBrowseOffersDialog* Receiver = Body.get();
    CGUIModalDialog* Dialog = Frame("Market Offers", std::move(Body));
    Dialog->setCancelButton("Close", Receiver, MARKET_EVENT_CLOSE);
    // The Ok button is used here for switching to the player's own offers, not for confirming.
    Dialog->setOkButton("My Offers", DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN, Receiver, MARKET_EVENT_MY_OFFERS);
    Dialog->setThirdButton("Details", DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN, Receiver, MARKET_EVENT_DETAILS);
    Dialog->setFourthButton("Offers", Receiver, MARKET_EVENT_OFFERS, DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN);
    // Enter gets an empty target of its own, set after the buttons, because the Ok button does not
    // confirm anything in this dialog.
    Dialog->EnterTarget = CGUIEventTarget();
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createMyOffersDialog() try {
    auto Body = std::make_unique<CMarketOwnOffersDialog>();
    CMarketOwnOffersDialog* Receiver = Body.get();
    CGUIModalDialog* Dialog = Frame("My Offers", std::move(Body));
    // The button reads "Market" but sends the body the same close event as "Close" in the browsing
    // dialog; what follows is up to the body that receives it.
    Dialog->setCancelButton("Market", Receiver, MARKET_EVENT_CLOSE);
    Dialog->setOkButton("Offer History", DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN, Receiver,
                        MARKET_EVENT_HISTORY);
    Dialog->setThirdButton("Current Offers", DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN, Receiver,
                           MARKET_EVENT_CURRENT_OFFERS);
    // As in the market dialog, Enter is not tied to the Ok button, here "Offer History".
    Dialog->EnterTarget = CGUIEventTarget();
    return Dialog;
}
PASS_ON()
// The settings dialogs: Ok, Cancel and, but for the menu, Help, all to the body.
namespace {
// Takes over the raw body, which stays usable as a receiver because the frame owns it from the
// first line on. The numbers 1 and 701 must match the events the bodies handle, as the console
// options do with their Ok and Help. No Cancel button is set here, so the frame's own stays unless
// the caller replaces it.
CGUIModalDialog* SettingsFrame(const char* Caption, CGUIComponent* Body) {
    CGUIModalDialog* Dialog = Frame(Caption, std::unique_ptr<CGUIComponent>(Body));
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, 1);
    Dialog->setThirdButton("Help", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, 701);
    Dialog->EnterTarget = CGUIEventTarget(Body, 1);
    return Dialog;
}
}  // namespace

CGUIModalDialog* DialogFactory::createOptionsDialog() {
    auto* Body = new COptionsMenu();
    CGUIModalDialog* Dialog = Frame("Options", std::unique_ptr<CGUIComponent>(Body));
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, 1);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    Dialog->EnterTarget = CGUIEventTarget(Body, 1);
    // There is no Cancel button, so Escape sends the body the same event as Ok and Enter.
    Dialog->EscapeTarget = CGUIEventTarget(Body, 1);
    return Dialog;
}

CGUIModalDialog* DialogFactory::createGeneralOptionsDialog() {
    return SettingsFrame("General Options", new CGeneralOptionsDialog());
}

CGUIModalDialog* DialogFactory::createConsoleOptionsDialog() {
    // The body reads the preferences while it is built, so each opening starts from the settings
    // in force.
    return SettingsFrame("Console Options", new CConsoleOptionsDialog());
}

CGUIModalDialog* DialogFactory::createGraphicsOptionsDialog() {
    return SettingsFrame("Graphics Options", new CGraphicsOptionsDialog());
}

CGUIModalDialog* DialogFactory::createAdvancedGraphicsOptionsDialog() {
    auto* Body = new CAdvancedGraphicsOptionsDialog();
    CGUIModalDialog* Dialog = SettingsFrame("Advanced Graphics Options", Body);
    // Replaces the frame's Cancel, so that the body is told of it as event 2.
    Dialog->setCancelButton("Cancel", Body, 2);
    return Dialog;
}

CGUIModalDialog* DialogFactory::createHotkeyOptionsDialog(int ObjectType, int ObjectData) {
    // Both numbers come straight from the message's data words and are passed on unchecked by this
    // method.
    auto* Body = new CHotkeyOptionsDialog(ObjectType, ObjectData);
    CGUIModalDialog* Dialog = Frame("Hotkey Options", std::unique_ptr<CGUIComponent>(Body));
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, 1);
    Dialog->setCancelButton("Cancel", Body, 2);
    return Dialog;
}

CGUIModalDialog* DialogFactory::createCloneHotkeyPresetDialog(const char* PresetName) {
    THotkeyPreset Hotkeys;
    // With a null or empty name the records stay as THotkeyPreset creates them, and the clone
    // dialog stores those under the new name.
    if (PresetName != nullptr && PresetName[0] != '\0')
        for (int Number = 0; Number < HOTKEYS; ++Number) Hotkeys[Number] = GetHotkey(PresetName, Number);
    // The body keeps its own copy of the records, so the local ones may end with this function.
    auto* Body = new CCloneHotkeyPresetDialog(Hotkeys);
    CGUIModalDialog* Dialog = Frame("Clone hotkey preset", std::unique_ptr<CGUIComponent>(Body));
    // Event 1 is the one the body stores the preset on. Cancel's 2 falls through its test and only
    // closes the dialog.
    Dialog->setOkButton("Clone", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, 1);
    Dialog->setCancelButton("Cancel", Body, 2);
    return Dialog;
}

CGUIModalDialog* DialogFactory::createWarningDialog(const char* PresetName) {
    auto* Body = new CRemoveHotkeyPresetDialog(PresetName);
    CGUIModalDialog* Dialog = Frame("Warning", std::unique_ptr<CGUIComponent>(Body));
    // The body is told the answer as 12 for yes and 13 for no, not as the 1 and 2 of the dialogs
    // above, so these numbers must not be brought into line without changing the body.
    Dialog->setOkButton("Yes", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, 12);
    Dialog->setCancelButton("No", Body, 13);
    return Dialog;
}
