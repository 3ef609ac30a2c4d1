#include "app/shared/error_report.h"

#include <cstdio>

#include "foundation/error.h"

namespace {
std::vector<TErrorReport> Reports;
}  // namespace

void ReportError(const TMyException& Error) {
    Reports.push_back({Error.getLocation(), Error.getMessage()});
    std::fprintf(stderr, "%s\n", Error.getMessage().c_str());
}

const std::vector<TErrorReport>& GetErrorReports() { return Reports; }

void ClearErrorReports() { Reports.clear(); }
