#include "app/shared/error_report.h"

#include <cstdio>

#include "foundation/error.h"
#include "foundation/text.h"

namespace {
std::vector<TErrorReport> Reports;
}  // namespace

void ReportError(const TMyException& Error) {
    Reports.push_back({Error.getLocation(), Error.getMessage()});
    // The message may quote what a server or a file sent.
    std::fprintf(stderr, "%s\n", ReplaceControlCharacters(Error.getMessage()).c_str());
}

const std::vector<TErrorReport>& GetErrorReports() { return Reports; }

void ClearErrorReports() { Reports.clear(); }
