/*
 * Throws the index failures of the checked arrays as TMyException. When an array's slot check
 * rejects an index, it calls the Fail function for its number of dimensions, which passes on the
 * text its helper builds. Nothing here tests the range again, so a call throws whatever the index.
 */
#include "foundation/container.h"

#include <sstream>

namespace {
// The offsets are written as the true difference, which need not fit an int.
long long Offset(int Value, int Low) { return static_cast<long long>(Value) - Low; }

// With min 5 and d 7 the valid indexes are 5 to 11; index 12 is reported with offset 7.
std::string RangeArrayErrorText(int i, int min, int d) {
    std::ostringstream Text;
    Text << "index out of range (original i: " << i << ", i: " << Offset(i, min) << ", min: " << min << ", d: " << d
         << ")";
    return Text.str();
}

std::string RangeMatrixErrorText(int x, int y, int xmin, int ymin, int dx, int dy) {
    std::ostringstream Text;
    // Both offsets are printed whichever axis failed: look for one below 0 or not below its dx or
    // dy.
    Text << "index out of range (original x: " << x << ", original y: " << y << ", x: " << Offset(x, xmin)
         << ", y: " << Offset(y, ymin) << ", xmin: " << xmin << ", ymin: " << ymin << ", dx: " << dx << ", dy: " << dy
         << ")";
    return Text.str();
}

std::string RangeMatrix3DErrorText(int x, int y, int z, int xmin, int ymin, int zmin, int dx, int dy, int dz) {
    std::ostringstream Text;
    Text << "index out of range (original x: " << x << ", original y: " << y << ", original z: " << z
         << ", x: " << Offset(x, xmin) << ", y: " << Offset(y, ymin) << ", z: " << Offset(z, zmin) << ", xmin: " << xmin
         << ", ymin: " << ymin << ", zmin: " << zmin << ", dx: " << dx << ", dy: " << dy << ", dz: " << dz << ")";
    return Text.str();
}
}  // namespace

void FailRangeArrayAccess(int i, int min, int d) {
    // The location is this line, not the failing access; a PASS_ON on the way out adds its own
    // position to the message.
    throw TMyException(__FILE__, __LINE__, RangeArrayErrorText(i, min, d), "", 0, "", 0, "");
}

void FailRangeMatrixAccess(int x, int y, int xmin, int ymin, int dx, int dy) {
    throw TMyException(__FILE__, __LINE__, RangeMatrixErrorText(x, y, xmin, ymin, dx, dy), "", 0, "", 0, "");
}

void FailRangeMatrix3DAccess(int x, int y, int z, int xmin, int ymin, int zmin, int dx, int dy, int dz) {
    throw TMyException(__FILE__, __LINE__, RangeMatrix3DErrorText(x, y, z, xmin, ymin, zmin, dx, dy, dz), "", 0, "", 0,
                       "[bug0000013]");
}
