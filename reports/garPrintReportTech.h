// The system's print technology: print forms whose templates are the program's report templates
// are prepared into one set of pages, previewed, printed and exported.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/garPrint.h"

class TgarFRXReport;
class TgarFRXDBDataSet;
class TgarPreparedPages;

class TgarPrintReportTech : public TgarPrintTech {
public:
  TgarPrintReportTech();
  ~TgarPrintReportTech() override;

  TGUID GetTechGUID() const override;
  std::string GetTechName() const override;
  int GetImageIndex() const override { return 6; }
  void DataSetAdded(TDataSet* DataSet, bool Flag) override;
  void DataSetRemoved(TDataSet* DataSet) override;
  bool CanDesign() const override { return false; }
  void Design(TgarPrintRoot*, TgarPrintItem*) override {}
  void Print(const std::vector<TgarPrintForm*>& Forms, bool Preview) override;
  // Filter: "PDF", "XLSX", "HTML", "CSV", "TXT", "XML" or "PNG".
  bool Export(const std::vector<TgarPrintForm*>& Forms, const std::string& Filter, std::ostream& Stream) override;

  // Prepares the forms into one set of pages (the report lives as long as the result).
  std::unique_ptr<TgarFRXReport> Prepare(const std::vector<TgarPrintForm*>& Forms, bool Exporting);
  const std::vector<std::unique_ptr<TgarFRXDBDataSet>>& DataSets() const { return FDataSets; }

  // How prepared pages are shown or printed (the preview window by default); tests replace it.
  using TShowPages = std::function<void(std::unique_ptr<TgarFRXReport> Report, bool Preview)>;
  static TShowPages& ShowPagesHook();

private:
  std::vector<std::unique_ptr<TgarFRXDBDataSet>> FDataSets;
};

// The technology's caption, as print menus show it.
extern const char* const ReportTechCaption;
// The technology's GUID, stored with every print form of its kind.
extern const char* const ReportTechGUID;
// The security object that allows editing from the preview.
extern const char* const PreviewEditingObjectGUID;

// Start-up and end of the report layer: the technology is made and registered, and freed.
void InitializeReports();
void FinalizeReports();
TgarPrintReportTech* ReportTech();
