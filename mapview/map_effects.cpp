#include "mapview/map_window.h"

void CMapWindow::layoutTalkboxes() {}
