#include "foundation/web_host.h"

const char* GetOperatorWebHost() { return OLVEK_WEB_HOST; }

std::string GetOperatorWebPage(const char* Path) { return std::string("https://") + OLVEK_WEB_HOST + Path; }
