// The global layout table: positions, sizes, colours, text styles and skins of every window and widget kind, one
// member record per kind. Filled once at start-up by InitGUILayout and read by plain field access afterwards.
//
// Positions {x, y} count from the right or bottom edge when negative; rectangles {x, y, width, height} go to
// placeChildSized, where a width or height below 1 reaches that far short of the far edge; borders hold Left,
// Top, Right and Bottom with the same sign rule. A record of a window kind holds the fields that window reads;
// the windows of the later subsystems add theirs to this one table.
#pragma once
#include "foundation/color.h"
#include "graphics/surface.h"
#include "graphics/text_style.h"

struct TLayoutPosition {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const TLayoutPosition&) const = default;
};

struct TLayoutSize {
    int Width = 0;
    int Height = 0;
    constexpr bool operator==(const TLayoutSize&) const = default;
};

struct TSkinProperties {
    // Indexed by cursor kind 1 .. 6 (skins 1 .. 6); the image is drawn at the mouse position minus the hot spot.
    TLayoutPosition CursorHotspots[7];
    struct {
        TTextStyle Text;
        int Margin = 0;  // around the text
        TColor Background;
        TColor Outline;  // one pixel
    } Tooltip;
    TColor TargetMarks[5];
    struct {
        int TextGap = 0;  // added to every entry's width, between its text and its shortcut
        TRectangle Border;
        TTextStyle EntryText;
        int SeparatorWidth = 0;
        int SeparatorHeight = 0;
        TColor HighlightColor;  // behind the entry under the mouse
        int EntryMargin = 0;    // above and below an entry's text
    } ContextMenu;
    struct {
        TLayoutSize Panel;
        TLayoutPosition PanelPosition;
        TLayoutPosition Buttons[6];
        int FrameMargin = 0;  // inside the frame around the button panel
    } TitleWindow;
    struct {
        int SeparatorHeight = 0;
    } MainWindow;
    struct {
        int FrameBorder = 0;
        TRectangle Values;  // not yet placed by name
    } MapWindow;
    struct {
        TLayoutSize MinimumSize;
        TLayoutSize InitialSize;  // also the largest
        TRectangle TextMargin;
        int SizeStep = 0;  // width and height are a multiple of the step plus the remainder
        int SizeRemainder = 0;
        int Margin = 0;  // to the help rectangle and to the main window's edges
    } LenshelpWindow;
    TLayoutSize FormattedMessageDialog;
    int ContentWindowWidth = 0;
    struct {
        TColor GapColor;
    } DialogWindow;
    struct {
        TRectangle Icon;
        TLayoutPosition CloseButton;
        TLayoutPosition MinimizeButton;
        TLayoutPosition ExtraButton;
        TRectangle Title;
        TTextStyle TitleText;
        int MinimizedHeight = 0;
        TRectangle Body;
        TRectangle Grip;
        TRectangle Edge;  // the invisible resize edge along the bottom
        TColor IconColor;
    } ContentWindow;
    struct {
        int Height = 0;
        TRectangle MapFrame;
        TRectangle Map;
        TLayoutPosition ZoomInButton;
        TLayoutPosition ZoomOutButton;
        TLayoutPosition HigherFloorButton;
        TLayoutPosition LowerFloorButton;
        TLayoutPosition CentreButton;
        TLayoutPosition Compass;
    } AutomapWindow;
    struct {
        TTextStyle Text;
    } StoreButtonWindow;
    struct {
        TLayoutSize Slot;
        int SlotSkins[10] = {};  // pictures of 32 x 32 shown in empty slots
    } InventoryWindow;
    struct TValueDisplay {
        TRectangle Label;
        TTextStyle LabelText;
        TRectangle Value;
        TTextStyle ValueText;
    };
    TValueDisplay Capacity;
    TValueDisplay Soulpoints;
    TTextStyle ObjectCount;  // the count written on an object
    struct TCombatButtons {
        TLayoutSize Size;
    };
    TCombatButtons CombatButtonsHorizontal;
    TCombatButtons CombatButtonsVertical;
    struct {
        int Height = 0;
        TLayoutPosition HitpointsIcon;
        TLayoutPosition ManaIcon;
        TRectangle HitpointsBar;
        TRectangle ManaBar;
        TRectangle HitpointsValue;
        TRectangle ManaValue;
        TTextStyle ValueText;
    } StatusWindow;
    struct {
        int Height = 0;
        TLayoutPosition Buttons[8];
        int Values[2] = {};  // not yet placed by name
    } ButtonWindow;
    struct {
        int Values[12] = {};  // not yet placed by name
    } ContainerWindow;
    struct {
        TTextStyle Text;
    } SkillsWindow;
    struct {
        int LineHeight = 0;
        TTextStyle Text;
        TColor Background;
    } AttackWindow;
    struct {
        TTextStyle Text;
        TTextStyle CentredText;
    } TradeWindow;
    struct {
        int LineHeight = 0;
        TRectangle Logo;  // the icon box inside a row
        TLayoutPosition Text;
        int TextWidth = 0;  // the widest name
        TTextStyle NameText;
        TColor Colors[4];
        int ExtraHeight = 0;  // below the rows
        int Values[2] = {};   // not yet placed by name
    } BuddylistWindow;
    struct {
        TTextStyle Text;
        TTextStyle RightText;
    } NPCTradeWindow;
    struct {
        int ScrollbarMinimumHeight = 0;
        int ScrollbarWidth = 0;
        int ButtonScrollbarMinimumHeight = 0;
        int ButtonScrollbarWidth = 0;
        int SliderMinimumWidth = 0;
        int SliderHeight = 0;
        int ButtonSliderMinimumWidth = 0;
    } Scrollbars;
    struct {
        TTextStyle Text;
        TTextStyle InactiveText;
        int PressedOffset = 0;
        TLayoutPosition Texture;
    } Buttons;
    struct {
        TLayoutPosition Item;
        TRectangle Label;  // a border
        TTextStyle ActiveText;
        TTextStyle InactiveText;
    } CheckBox;
    struct {
        TColor Background;
        TColor InactiveBackground;
        TColor CursorColor;
        TTextStyle Text;
        TTextStyle ReadOnlyText;
        TColor SelectionColor;
        int Margin = 0;
    } Edit;
    struct {
        TColor Background;
        TTextStyle LineText;
        int Margin = 0;
        TColor SelectionColor;
        int SelectionBorder = 0;
    } Listbox;
    TTextStyle GreyText;
    TTextStyle RedText;
    struct {
        int Margin = 0;
        int FrameThickness = 0;
        TColor LightFrameColor;  // top and left
        TColor DarkFrameColor;   // bottom and right
        int IconWidth = 0;
        int IconHeight = 0;
        int ProgressBarWidth = 0;
        int ProgressBarHeight = 0;
        TColor RemainingColor;
        TColor ElapsedColor;
        int SeparatorWidth = 0;
        int IconStep = 0;
        int BarHeight = 0;
    } CooldownBar;
    struct {
        TTextStyle InputText;  // in a buffer other than a permanent one or a closed private channel
    } ConsoleWindow;
    struct {
        TLayoutSize TabSize;
        TLayoutPosition Caption;
        int TextMargin = 0;
        TTextStyle CurrentText;
        TTextStyle OtherText;
        TTextStyle UnreadText;
        TTextStyle FlashingText;
    } ConsoleTab;
    struct {
        TLayoutSize MinimumSize;
        TRectangle Border;
        TTextStyle LabelText;  // read when a modal dialog is laid out, and by the store pages
        int Values[11] = {};   // not yet placed by name
        TTextStyle MessageText;
        TTextStyle Label;        // the label style of nearly every dialog
        int MoreValues[6] = {};  // not yet placed by name
    } ModalDialog;
    // The bodies of the dialogs.
    TLayoutSize EnterGameDialog;
    int LoginQueueWaitDialog = 0;
    TLayoutSize SelectCharacterDialog;
    TLayoutSize MoveObjectsDialog;
    TLayoutSize SelectOutfitDialog;
    TLayoutSize EditTextDialog;
    TLayoutSize IgnoreListDialog;
    TLayoutSize BugreportDialog;
    TLayoutSize InfoDialog;
    TLayoutSize ExportDataDialog;
    TLayoutSize ChannelDialog;
    TLayoutSize ChannelInvitationDialog;
    TLayoutSize AddBuddyDialog;
    TLayoutSize EditBuddyDialog;
    TLayoutSize QuestLogDialog;
    TLayoutSize QuestLineDialog;
    TLayoutSize DownloadDialog;
    TLayoutSize HelpMenu;
    TLayoutSize TutorialHintMenuDialog;
    TLayoutSize EditAutomapFlagDialog;
    TLayoutSize OptionsMenu;
    TLayoutSize GeneralOptionsDialog;
    TLayoutSize GraphicsOptionsDialog;
    TLayoutSize AdvancedGraphicsOptionsDialog;
    TLayoutSize ConsoleOptionsDialog;
    TLayoutSize HotkeyOptionsDialog;
    TLayoutSize ErrorFileEntryDialog;
    TLayoutSize ReportDialog;
    TLayoutSize MarketBrowseOffersDialog;
    TLayoutSize MarketOwnOffersDialog;
    TLayoutSize SurveyInvitationDialog;
    TLayoutSize IngameShopDialog;
};

// Every field 0 and every text style the default style until InitGUILayout; read-only after it.
extern TSkinProperties SkinProperties;

// Stores every value, member by member; called once while the control layer starts, right after InitSkins.
void InitGUILayout();
