#include "tools/testserver/nightfall.h"

#include "net/message_types.h"

namespace {
constexpr int DAY_BRIGHTNESS = 215, NIGHT_BRIGHTNESS = 0;
constexpr int WHITE = 215;
// Each half of the day lasts this long; the client's fade takes a good part of it.
constexpr std::int64_t HALF_DAY_MS = 4 * 60 * 1000;
}  // namespace

void TNightfall::start(std::int64_t Now, bool AtNight) {
    Night = AtNight;
    NextTurn = Now + HALF_DAY_MS;
}

TBytes TNightfall::light() const {
    TMessageWriter Writer;
    Writer.byte(SAMBIENTE).byte(Night ? NIGHT_BRIGHTNESS : DAY_BRIGHTNESS).byte(WHITE);
    return Writer.result();
}

TBytes TNightfall::turn(std::int64_t Now) {
    if (Now < NextTurn) return {};
    Night = !Night;
    NextTurn = Now + HALF_DAY_MS;
    return light();
}
