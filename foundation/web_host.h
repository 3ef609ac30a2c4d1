// The game operator's web site: the host its pages are on, chosen when the program is built.
#pragma once
#include <string>

// A host name such as "www.olvek.example", without scheme or path.
const char* GetOperatorWebHost();
// A secure address on the operator's site; Path starts with '/' and may carry a query.
std::string GetOperatorWebPage(const char* Path);
// The survey service's host name, chosen when the program is built.
const char* GetSurveyHost();
// The https address of the new client's installer, chosen when the program is built.
const char* GetInstallerAddress();
