#include "foundation/container.h"

#include <sstream>

namespace {
// The offsets are written as the true difference, which need not fit an int.
long long Offset(int Value, int Low) { return static_cast<long long>(Value) - Low; }
}  // namespace

std::string RangeArrayErrorText(int i, int min, int d) {
    std::ostringstream Text;
    Text << "index out of range (original i: " << i << ", i: " << Offset(i, min) << ", min: " << min << ", d: " << d
         << ")";
    return Text.str();
}

std::string RangeMatrixErrorText(int x, int y, int xmin, int ymin, int dx, int dy) {
    std::ostringstream Text;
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
