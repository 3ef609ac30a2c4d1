/*
 * Hands out the web addresses compiled into the program; a page's address is scheme, host and Path
 * simply joined.
 */
#include "foundation/web_host.h"

const char* GetOperatorWebHost() { return OLVEK_WEB_HOST; }

std::string GetOperatorWebPage(const char* Path) { return std::string("https://") + OLVEK_WEB_HOST + Path; }

const char* GetSurveyHost() { return OLVEK_SURVEY_HOST; }

const char* GetInstallerAddress() { return OLVEK_INSTALLER_ADDRESS; }
