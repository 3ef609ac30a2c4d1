#include "mapview/map_window.h"

void CMapWindow::drawCreatureOutfit(int, int, int, TCreature*) {}
