#include "mapview/map_window.h"

TFieldCacheRecord& CMapWindow::getFieldCache(int FieldX, int FieldY) {
    const int Column = ((FieldX + CenterX) % FIELD_CACHE_COLUMNS + FIELD_CACHE_COLUMNS) % FIELD_CACHE_COLUMNS;
    const int Row = ((FieldY + CenterY) % FIELD_CACHE_ROWS + FIELD_CACHE_ROWS) % FIELD_CACHE_ROWS;
    return FieldCache[Column * FIELD_CACHE_ROWS + Row];
}
bool CMapWindow::isFloorVisible(int, int, int) { return true; }
void CMapWindow::drawSpriteAt(int, int, int, bool, int, int, const TColor*) {}
void CMapWindow::addSpriteToField(int, int, int, int, int) {}
void CMapWindow::flushField(int, int) {}
void CMapWindow::resetFieldCacheForFrame() {}
