// A print form's report template as the print store hands it over: whatever the bytes hold, reading
// either gives a template within the reader's limits or raises the template error; a template that
// reads is merged with itself as a base and written back with its base reference rewritten.
// links: reports Qt6::Gui
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "reports/garReportTemplate.h"

namespace {
void CheckLimits(const TgarReportTemplate& T) {
  if (T.Pages.size() > TgarReportLimits::MaxPages) __builtin_trap();
  if (T.Script.size() > TgarReportLimits::MaxScriptBytes) __builtin_trap();
  for (const TgarReportPage& P : T.Pages)
    if (P.Width > TgarReportLimits::MaxPageSide || P.Height > TgarReportLimits::MaxPageSide) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static std::unique_ptr<QGuiApplication> App = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "fuzz_report_template";
    static char* Argv[] = {Name, nullptr};
    return std::make_unique<QGuiApplication>(Argc, Argv);
  }();
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    const TgarReportTemplate T = ReadReportTemplate(Bytes);
    CheckLimits(T);
    CheckLimits(MergeReportTemplates(T, T));
    const std::string Again = RewriteReportTemplate(Bytes, "{00000000-0000-0000-0000-000000000001}", "");
    CheckLimits(ReadReportTemplate(Again));
  } catch (const EgarReportTemplateError&) {
  }
  return 0;
}
