// The factories of the side-panel windows: each makes the body, the frame with its identifier, the title-bar
// buttons, the title and the icon, and gives the window its starting size. Start-up installs the first two as
// the main window's screen-part hooks.
#pragma once

class CGUIComponent;
class CContentWindow;

// The window of a side-panel identifier (1 to 13); "unknown identifier" for any other. Caller takes ownership.
CGUIComponent* CreateSidePanel(int Identifier);
// The window of container view ID, identifier CONTAINER_WINDOW + ID; "ContainerView != NULL" for an unknown view.
CGUIComponent* CreateContainerContentWindow(int ID);

CContentWindow* CreateSkillsContentWindow();
CContentWindow* CreateBattleContentWindow();
CContentWindow* CreateTradeContentWindow();
CContentWindow* CreateVIPContentWindow();
CContentWindow* CreateNPCTradeContentWindow();
CGUIComponent* CreateUnjustPointsWindow();
// The main window receives the events of the buttons inside.
CGUIComponent* CreateBigInventoryWindow(CGUIComponent* MainWindow);
CGUIComponent* CreateSmallInventoryWindow(CGUIComponent* MainWindow);
