// Opening a web page in the desktop's browser.
#pragma once
#include <string>

// Only "http://" and "https://" addresses are opened, on a short-lived thread of their own and never through a
// shell; any other text is dropped and noted on the error stream. Address is Latin-1.
// An "http://" or "https://" address (scheme in any case) without blanks or control characters: what OpenWebPage
// opens, and what links hand on.
bool IsWebAddress(const std::string& Address);
enum EWebPageResult { WEB_PAGE_OPENED, WEB_PAGE_REFUSED, WEB_PAGE_NO_THREAD };
EWebPageResult OpenWebPage(const std::string& Address);
