/*
 * Turns one automap block into JSON text: its corner and floor, both field layers and its live
 * marks. The block comes from the shared cache through GetAutomapBlock, so an export may load a
 * file and push out another block. The fields and marks themselves are only read.
 */
#include "world/automap_export.h"

#include <cstdint>
#include <vector>

#include "foundation/error.h"
#include "foundation/json.h"
#include "world/automap.h"

namespace {
// Block 255 reaches up to field 255 * 256 + 255 = 65535.
constexpr int MAX_EXPORT_BLOCK_NUMBER = 255;
constexpr int MAX_EXPORT_FLOOR = 15;

// The block holds its fields x-major; the export reads row by row, so byte y * 256 + x is the field (x, y).
void CollectRows(const std::uint8_t* Layer, std::vector<std::uint8_t>& Rows) {
    // Clearing keeps the reserved memory, so both layers use the one allocation.
    Rows.clear();
    // Byte 258 of the result is y = 1, x = 2, taken from Layer[513].
    for (int y = 0; y < AUTOMAP_BLOCK_SIZE; ++y)
        for (int x = 0; x < AUTOMAP_BLOCK_SIZE; ++x) Rows.push_back(Layer[x * AUTOMAP_BLOCK_SIZE + y]);
}
}  // namespace

std::string ExportAutomapBlock(int BlockX, int BlockY, int BlockZ) try {
    CHECK_AS(In(BlockX, 0, MAX_EXPORT_BLOCK_NUMBER), "In(BlockX, 0, 255)", BlockX);
    CHECK_AS(In(BlockY, 0, MAX_EXPORT_BLOCK_NUMBER), "In(BlockY, 0, 255)", BlockY);
    CHECK_AS(In(BlockZ, 0, MAX_EXPORT_FLOOR), "In(BlockZ, 0, 15)", BlockZ);
    TAutomapBlock& Block = GetAutomapBlock(BlockX, BlockY, BlockZ);
    TJSONObject Object;
    Object.set("x", BlockX * AUTOMAP_BLOCK_SIZE);
    Object.set("y", BlockY * AUTOMAP_BLOCK_SIZE);
    Object.set("z", BlockZ);
    std::vector<std::uint8_t> Rows;
    Rows.reserve(AUTOMAP_BLOCK_FIELDS);
    CollectRows(Block.Colors, Rows);
    Object.set("colordata", Rows);
    CollectRows(Block.Waypoints, Rows);
    Object.set("waypoints", Rows);
    std::vector<TJSONObject> Marks;
    for (int i = 0; i < Block.NumberOfMarks; ++i) {
        const TAutomapMark& Mark = Block.Marks.at(i);
        // Deleted marks still occupy slots in the block and must not reach the export.
        if (Mark.x == 0 && Mark.y == 0) continue;
        TJSONObject MarkObject;
        MarkObject.set("x", Mark.x);
        MarkObject.set("y", Mark.y);
        MarkObject.set("z", BlockZ);
        MarkObject.set("type", Mark.Type);
        MarkObject.set("description", std::string(Mark.Text));
        Marks.push_back(std::move(MarkObject));
    }
    Object.set("mapmarkers", Marks);
    return Object.toText();
}
PASS_ON(BlockX, BlockY)
