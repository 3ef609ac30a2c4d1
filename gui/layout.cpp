/*
 * Fills the global table from which windows and widgets read their measures, colours and text
 * styles. InitGUILayout runs six groups, each storing its own fields; no group reads what another
 * stored, so their order is free. Many of the numbers belong together, such as a column of buttons
 * and the panel that holds them, but apart from one copied record nothing derives one from
 * another: whoever changes one has to adjust the rest by hand. Loops copy the local lists into
 * array fields, so list length, loop bound and array size must agree.
 */
#include "gui/layout.h"

// A list box built before the table is filled would ask for a scrollbar of width 0.
TSkinProperties SkinProperties;

namespace {

constexpr TColor WHITE{255, 255, 255};
constexpr TColor BLACK{0, 0, 0};
constexpr TColor LIST_TEXT_COLOR{176, 176, 176};

void InitOverlays(TSkinProperties& P) {
    // Entry 0 stays {0, 0}, as cursor kinds start at 1. With the mouse at (100, 50), kind 2 is
    // drawn at (96, 41).
    P.CursorHotspots[1] = {0, 0};
    P.CursorHotspots[2] = {4, 9};
    P.CursorHotspots[3] = {6, 10};
    P.CursorHotspots[4] = {9, 9};
    P.CursorHotspots[5] = {9, 9};
    P.CursorHotspots[6] = {6, 6};
    P.Tooltip.Text = {1, {64, 64, 64}, LEFT_ALIGN};
    P.Tooltip.Margin = 4;
    P.Tooltip.Background = {192, 192, 192};
    P.Tooltip.Outline = BLACK;
    P.TargetMarks[0] = {248, 248, 248};
    P.TargetMarks[1] = {224, 64, 64};
    P.TargetMarks[2] = {64, 224, 64};
    P.TargetMarks[3] = {248, 164, 164};
    P.TargetMarks[4] = {180, 248, 180};
    P.ContextMenu.TextGap = 40;
    P.ContextMenu.Border = {4, 4, -4, -4};
    P.ContextMenu.EntryText = {2, {224, 224, 224}, LEFT_ALIGN};
    P.ContextMenu.SeparatorWidth = 50;
    P.ContextMenu.SeparatorHeight = 8;
    P.ContextMenu.HighlightColor = {128, 128, 128};
    P.ContextMenu.EntryMargin = 2;
}

void InitMainWindows(TSkinProperties& P) {
    P.TitleWindow.Panel = {86, 170};
    P.TitleWindow.PanelPosition = {25, -226};
    // The order is that of the button indices, not of the screen: the sixth entry, at 60, stands
    // between the second and the third. The lowest, at 150, has 20 left in the panel's 170.
    const TLayoutPosition TitleButtons[6] = {{0, 0}, {0, 30}, {0, 90}, {0, 120}, {0, 150}, {0, 60}};
    for (int i = 0; i < 6; ++i) P.TitleWindow.Buttons[i] = TitleButtons[i];
    P.TitleWindow.FrameMargin = 10;
    P.MainWindow.SeparatorHeight = 5;
    P.MapWindow.FrameBorder = 5;
    P.MapWindow.Values = {-35, 5, 32, 32};
    // Sizes grow in steps of 4 plus 3: 43 is 10 * 4 + 3 and the initial height 447 is 111 * 4 + 3.
    // A new step or remainder needs new sizes.
    P.LenshelpWindow.MinimumSize = {43, 43};
    P.LenshelpWindow.InitialSize = {322, 447};
    P.LenshelpWindow.TextMargin = {4, 4, -4, -4};
    P.LenshelpWindow.SizeStep = 4;
    P.LenshelpWindow.SizeRemainder = 3;
    P.LenshelpWindow.Margin = 3;
    P.FormattedMessageDialog = {400, 340};
}

void InitSidePanels(TSkinProperties& P) {
    P.ContentWindowWidth = 176;
    P.DialogWindow.GapColor = BLACK;
    auto& Window = P.ContentWindow;
    Window.Icon = {4, 2, 12, 12};
    Window.CloseButton = {-15, 2};
    Window.MinimizeButton = {-28, 2};
    Window.ExtraButton = {-39, 2};
    // A width of -41 ends the title 41 short of the right edge. In a window 176 wide it covers x
    // 20 to 134, and the extra button at -39 starts at 137.
    Window.Title = {20, 4, -41, 10};
    Window.TitleText = {4, {144, 144, 144}, LEFT_ALIGN};
    Window.MinimizedHeight = 19;
    Window.Body = {4, 15, -4, -4};
    Window.Grip = {3, -16, 13, 13};
    // Width and height 0 mean up to the far edge: a strip 4 high along the whole bottom.
    Window.Edge = {0, -4, 0, 0};
    Window.IconColor = {56, 56, 56};
    auto& Automap = P.AutomapWindow;
    Automap.Height = 117;
    // The map lies one pixel inside its frame on every side: 8 + 1 = 9, 4 + 1 = 5 and 108 - 2 =
    // 106. Both rectangles have to change together.
    Automap.MapFrame = {8, 4, 108, 108};
    Automap.Map = {9, 5, 106, 106};
    Automap.ZoomInButton = {124, 71};
    Automap.ZoomOutButton = {124, 50};
    Automap.HigherFloorButton = {147, 50};
    Automap.LowerFloorButton = {147, 71};
    Automap.CentreButton = {124, 92};
    Automap.Compass = {124, 5};
    P.StoreButtonWindow.Text = {3, WHITE, LEFT_ALIGN};
    P.InventoryWindow.Slot = {34, 34};
    for (int i = 0; i < 10; ++i) P.InventoryWindow.SlotSkins[i] = 100 + i;
    // Both texts in the font whose glyphs fit the 9 rows the boxes leave them; a taller one runs out of the box.
    P.Capacity = {{17, 2, 32, 9}, {3, WHITE, CENTER_ALIGN}, {17, 11, 32, 9}, {3, LIST_TEXT_COLOR, CENTER_ALIGN}};
    // A copy, so it must follow the assignment of Capacity; later changes to one do not reach the
    // other.
    P.Soulpoints = P.Capacity;
    P.ObjectCount = {2, {192, 192, 192}, RIGHT_ALIGN};
    P.CombatButtonsHorizontal.Size = {190, 43};
    P.CombatButtonsVertical.Size = {62, 111};
    auto& Status = P.StatusWindow;
    Status.Height = 32;
    // The second row repeats the first 13 lower. The bars are 11 high, from 4 to 14 and from 17 to
    // 27, which leaves 2 between them and 4 below in the 32.
    Status.HitpointsIcon = {9, 5};
    Status.ManaIcon = {9, 18};
    Status.HitpointsBar = {26, 4, 90, 11};
    Status.ManaBar = {26, 17, 90, 11};
    Status.HitpointsValue = {127, 5, 39, 9};
    Status.ManaValue = {127, 18, 39, 9};
    Status.ValueText = {4, LIST_TEXT_COLOR, LEFT_ALIGN};
    P.ButtonWindow.Height = 26;
    // The first five stand 22 apart; the last entry, at 119, lies left of the two before it, so
    // the index does not give the screen order.
    const TLayoutPosition ControlButtons[8] = {{8, 3},  {30, 3},  {52, 3},  {74, 3},
                                               {96, 3}, {124, 3}, {146, 3}, {119, 3}};
    for (int i = 0; i < 8; ++i) P.ButtonWindow.Buttons[i] = ControlButtons[i];
    P.ButtonWindow.Values[0] = 1;
    P.ButtonWindow.Values[1] = 20;
    const int ContainerValues[12] = {4, 7, 4, 34, 34, 8, 5, 37, 37, 41, 24, 2};
    for (int i = 0; i < 12; ++i) P.ContainerWindow.Values[i] = ContainerValues[i];
    P.SkillsWindow.Text = {4, LIST_TEXT_COLOR, LEFT_ALIGN};
    P.AttackWindow.LineHeight = 22;
    P.AttackWindow.Text = {4, LIST_TEXT_COLOR, LEFT_ALIGN};
    P.AttackWindow.Background = {71, 71, 71};
    P.TradeWindow.Text = {3, WHITE, LEFT_ALIGN};
    P.TradeWindow.CentredText = {3, WHITE, CENTER_ALIGN};
    auto& Buddies = P.BuddylistWindow;
    Buddies.LineHeight = 16;
    Buddies.Logo = {2, 2, 12, 12};
    Buddies.Text = {20, 4};
    Buddies.TextWidth = 132;
    Buddies.NameText = {4, {224, 224, 224}, LEFT_ALIGN};
    Buddies.Colors[0] = {96, 248, 96};
    Buddies.Colors[1] = {96, 96, 248};
    Buddies.Colors[2] = {248, 248, 248};
    Buddies.Colors[3] = {255, 152, 84};
    Buddies.ExtraHeight = 10;
    Buddies.Values[0] = 32;
    Buddies.Values[1] = 13;
    P.NPCTradeWindow.Text = {4, LIST_TEXT_COLOR, LEFT_ALIGN};
    P.NPCTradeWindow.RightText = {4, LIST_TEXT_COLOR, RIGHT_ALIGN};
}

void InitWidgets(TSkinProperties& P) {
    auto& Bars = P.Scrollbars;
    Bars.ScrollbarMinimumHeight = 14;
    Bars.ScrollbarWidth = 12;
    Bars.ButtonScrollbarMinimumHeight = 38;
    Bars.ButtonScrollbarWidth = 12;
    Bars.SliderMinimumWidth = 14;
    Bars.SliderHeight = 12;
    Bars.ButtonSliderMinimumWidth = 38;
    P.Buttons.Text = {3, WHITE, CENTER_ALIGN};
    // Nearer the grey of the button face than the white of an enabled caption: a lighter grey reads as enabled.
    P.Buttons.InactiveText = {3, {144, 144, 144}, CENTER_ALIGN};
    P.Buttons.PressedOffset = 1;
    P.Buttons.Texture = {2, 2};
    P.CheckBox.Item = {6, 5};
    P.CheckBox.Label = {24, 4, -10, -6};
    P.CheckBox.ActiveText = {4, LIST_TEXT_COLOR, LEFT_ALIGN};
    P.CheckBox.InactiveText = {4, {112, 112, 112}, LEFT_ALIGN};
    auto& Edit = P.Edit;
    Edit.Background = {54, 54, 54};
    Edit.InactiveBackground = {71, 71, 71};
    Edit.CursorColor = WHITE;
    Edit.Text = {4, {224, 224, 224}, LEFT_ALIGN};
    Edit.ReadOnlyText = {4, LIST_TEXT_COLOR, LEFT_ALIGN};
    Edit.SelectionColor = {128, 128, 128};
    Edit.Margin = 3;
    auto& List = P.Listbox;
    List.Background = {64, 64, 64};
    List.LineText = {4, LIST_TEXT_COLOR, LEFT_ALIGN};
    // Taken off at top and bottom before rows are counted: a list 86 high with rows of 16 shows
    // (86 - 6) / 16 = 5.
    List.Margin = 3;
    List.SelectionColor = {88, 88, 88};
    // Drawn into the margin around the selected line; above 2 it would run over the one-pixel
    // frame.
    List.SelectionBorder = 1;
    P.GreyText = {4, {128, 128, 128}, LEFT_ALIGN};
    P.RedText = {4, {200, 125, 125}, LEFT_ALIGN};
}

void InitConsole(TSkinProperties& P) {
    auto& Bar = P.CooldownBar;
    Bar.Margin = 3;
    Bar.FrameThickness = 1;
    Bar.LightFrameColor = {116, 116, 116};
    Bar.DarkFrameColor = {32, 32, 32};
    Bar.IconWidth = 20;
    Bar.IconHeight = 20;
    Bar.ProgressBarWidth = 20;
    Bar.ProgressBarHeight = 2;
    Bar.RemainingColor = WHITE;
    Bar.ElapsedColor = BLACK;
    Bar.SeparatorWidth = 2;
    // 20 of icon, 2 of frame and 3 of margin make the step of 25. The height of 30 is 20 of icon,
    // 2 of progress bar, 2 of frame and 6 of margins.
    Bar.IconStep = 25;
    Bar.BarHeight = 30;
    P.ConsoleWindow.InputText = {4, {160, 160, 255}, LEFT_ALIGN};
    auto& Tab = P.ConsoleTab;
    Tab.TabSize = {96, 18};
    // Half the tab's width, since the captions are centred on this point.
    Tab.Caption = {48, 4};
    Tab.TextMargin = 4;
    Tab.CurrentText = {2, {224, 224, 224}, CENTER_ALIGN};
    Tab.OtherText = {2, {128, 128, 128}, CENTER_ALIGN};
    Tab.UnreadText = {2, {248, 96, 96}, CENTER_ALIGN};
    Tab.FlashingText = {2, {248, 248, 248}, CENTER_ALIGN};
}

void InitDialogs(TSkinProperties& P) {
    auto& Modal = P.ModalDialog;
    Modal.MinimumSize = {162, 68};
    Modal.Border = {5, 5, -5, 10};
    Modal.LabelText = {4, {144, 144, 144}, CENTER_ALIGN};
    const int ModalValues[11] = {-6, -30, 10, 13, -40, -13, 2, 18, 32, -18, -60};
    for (int i = 0; i < 11; ++i) Modal.Values[i] = ModalValues[i];
    Modal.MessageText = {4, {192, 192, 192}, LEFT_ALIGN};
    Modal.Label = {4, {192, 192, 192}, LEFT_ALIGN};
    const int MoreValues[6] = {212, 68, 0, 0, 3, 10};
    for (int i = 0; i < 6; ++i) Modal.MoreValues[i] = MoreValues[i];
    P.EnterGameDialog = {200, 115};
    P.LoginQueueWaitDialog = 13;
    P.SelectCharacterDialog = {300, 302};
    P.MoveObjectsDialog = {200, 44};
    P.SelectOutfitDialog = {461, 267};
    P.EditTextDialog = {250, 191};
    P.IgnoreListDialog = {498, 272};
    P.BugreportDialog = {250, 212};
    P.InfoDialog = {190, 111};
    P.ExportDataDialog = {350, 111};
    P.ChannelDialog = {200, 163};
    P.ChannelInvitationDialog = {225, 31};
    P.AddBuddyDialog = {200, 31};
    P.EditBuddyDialog = {250, 174};
    P.QuestLogDialog = {300, 268};
    P.QuestLineDialog = {300, 268};
    P.DownloadDialog = {250, 29};
    P.HelpMenu = {226, 185};
    P.TutorialHintMenuDialog = {275, 258};
    P.EditAutomapFlagDialog = {250, 97};
    P.OptionsMenu = {350, 266};
    P.GeneralOptionsDialog = {210, 352};
    P.GraphicsOptionsDialog = {200, 185};
    P.AdvancedGraphicsOptionsDialog = {230, 277};
    P.ConsoleOptionsDialog = {280, 232};
    P.HotkeyOptionsDialog = {251, 341};
    P.ErrorFileEntryDialog = {475, 284};
    P.ReportDialog = {512, 356};
    P.MarketBrowseOffersDialog = {512, 356};
    P.MarketOwnOffersDialog = {512, 356};
    P.SurveyInvitationDialog = {400, 175};
    P.IngameShopDialog = {514, 374};
}

}  // namespace

void InitGUILayout() {
    TSkinProperties& P = SkinProperties;
    InitOverlays(P);
    InitMainWindows(P);
    InitSidePanels(P);
    InitWidgets(P);
    InitConsole(P);
    InitDialogs(P);
}
