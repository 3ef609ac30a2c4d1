/*
 * Checks the JSON text one automap block is exported as: its two base64 layers turned from column
 * order into row order, its live marks and its origin, with block numbers outside the world
 * refused.
 */
#include "world/automap_export.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/base64.h"
#include "tests/world/automap_fixture.h"

TEST_F(TAutomapTest, ExportOfABlockNeverSeen) {
    const std::vector<std::uint8_t> Zeros(AUTOMAP_BLOCK_FIELDS, 0), Unknown(AUTOMAP_BLOCK_FIELDS, 250);
    // The origin is the block number times 256, so block (1, 2) starts at x 256 and y 512.
    EXPECT_EQ(ExportAutomapBlock(1, 2, 7), "{\"colordata\":\"" + EncodeBase64(Zeros) +
                                               "\",\"mapmarkers\":[],\"waypoints\":\"" + EncodeBase64(Unknown) +
                                               "\",\"x\":256,\"y\":512,\"z\":7}");
    // 65536 bytes make 21846 groups of three, the last one padded, at four characters each: 87384.
    EXPECT_EQ(EncodeBase64(Zeros).size(), 87384u);
}

TEST_F(TAutomapTest, ExportReadsTheBlockRowByRow) {
    TAutomapBlock& Block = GetAutomapBlock(1, 2, 7);
    // Memory holds a field at x * 256 + y and the export at y * 256 + x, so a layer copied
    // unturned would fail here.
    Block.Colors[1 * 256 + 0] = 5;     // the field (257, 512): byte 256 of the file, byte 1 of the export
    Block.Waypoints[0 * 256 + 1] = 9;  // the field (256, 513): byte 1 of the file, byte 256 of the export
    std::vector<std::uint8_t> Colours(AUTOMAP_BLOCK_FIELDS, 0), Speeds(AUTOMAP_BLOCK_FIELDS, 250);
    Colours[1] = 5;
    Speeds[256] = 9;
    const std::string Text = ExportAutomapBlock(1, 2, 7);
    EXPECT_NE(Text.find("\"colordata\":\"" + EncodeBase64(Colours) + "\""), std::string::npos);
    EXPECT_NE(Text.find("\"waypoints\":\"" + EncodeBase64(Speeds) + "\""), std::string::npos);
}

TEST_F(TAutomapTest, ExportedMarksLeaveDeletedOnesOut) {
    AddAutomapMark(300, 600, 7, "gone", 1);
    AddAutomapMark(301, 601, 7, "say \"hi\"", 12);
    // Deleting leaves the slot in the block, so the export has to skip it.
    DeleteAutomapMark(300, 600, 7);
    const std::string Text = ExportAutomapBlock(1, 2, 7);
    EXPECT_NE(Text.find("\"mapmarkers\":[{\"description\":\"say \\\"hi\\\"\",\"type\":12,\"x\":301,\"y\":601,"
                        "\"z\":7}]"),
              std::string::npos);

    DeleteAutomapMark(301, 601, 7);
    EXPECT_NE(ExportAutomapBlock(1, 2, 7).find("\"mapmarkers\":[]"), std::string::npos);
}

TEST_F(TAutomapTest, ExportTakesBlocksOfTheWorldOnly) {
    EXPECT_FAILS_WITH(ExportAutomapBlock(256, 0, 7), "In(BlockX, 0, 255)");
    EXPECT_FAILS_WITH(ExportAutomapBlock(0, -1, 7), "In(BlockY, 0, 255)");
    EXPECT_FAILS_WITH(ExportAutomapBlock(0, 0, 16), "In(BlockZ, 0, 15)");
}
