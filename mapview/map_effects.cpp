#include "mapview/map_window.h"

void CMapWindow::layoutTalkboxes() {}
void CMapWindow::drawFieldEffects(int, int, int, int, int, int, bool) {}
void CMapWindow::drawTalkAndTexts(int, int, int) {}
