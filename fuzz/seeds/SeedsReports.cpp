// Seeds of the report template reader: the stand-in's demo print forms as the print store hands
// them over (a base template, forms inheriting it by name and by GUID, datasets, scripts).
#include "appserver/AppServerCatalog.h"
#include "fuzz/seeds/FuzzSeeds.h"

void WriteReportSeeds() {
  static const char* const Names[] = {"demo-base", "demo-list", "demo-voucher", "demo-invoice", "demo-summary"};
  for (int I = 0; const char* T = DemoReportTemplate(I); ++I)
    WriteSeed("fuzz_report_template", I < 5 ? Names[I] : "demo-" + std::to_string(I), std::string(T));
}
