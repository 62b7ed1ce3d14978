/*
 * Prepares print forms into one report and hands its pages to a viewer or an export stream.
 * Datasets arrive beforehand through DataSetAdded; Prepare offers them to a new report, loads each
 * form's template in turn and appends its pages, then closes the datasets that were closed when
 * added. Print and Export both go through Prepare and differ in where the pages end up and in how
 * errors are worded. The current instance sits in a static slot, filled by InitializeReports and
 * emptied by FinalizeReports or the destructor.
 */
#include "reports/garPrintReportTech.h"

#include <ostream>

#include "clientdata/DB.h"
#include "framework/garAppFramework.h"
#include "reports/garFRXReport.h"
#include "reports/garReportPreview.h"
#include "runtime/pulSysUtils.h"

const char* const ReportTechCaption = "VoyaReport";
const char* const ReportTechGUID = "{CECC9DFB-FF71-45B7-97D5-200A5994F237}";
const char* const PreviewEditingObjectGUID = "{534EF940-0C0B-4C38-95DA-4562C99D8F2D}";

namespace {

TgarPrintReportTech*& TechSlot() {
  static TgarPrintReportTech* T = nullptr;
  return T;
}

[[noreturn]] void RaiseWrapped(const std::string& Message) {
  throw EgarReportError(Format("%s: %s", {Variant(ReportTechCaption), Variant(Message)}));
}

std::string TemplateBytes(const Variant& V) {
  if (V.IsEmpty() || V.IsNull()) return std::string();
  if (VarIsArray(V)) return std::string(static_cast<const char*>(VarArrayData(V)), VarArrayElementCount(V));
  return V.AsString();
}

}  // namespace

TgarPrintReportTech::TgarPrintReportTech() = default;

TgarPrintReportTech::~TgarPrintReportTech() {
  // Whoever deletes the instance, ReportTech then returns null instead of a dangling pointer.
  if (TechSlot() == this) TechSlot() = nullptr;
}

TGUID TgarPrintReportTech::GetTechGUID() const { return TextToGUID(ReportTechGUID); }

std::string TgarPrintReportTech::GetTechName() const { return ReportTechCaption; }

void TgarPrintReportTech::DataSetAdded(TDataSet* DataSet, bool) {
  if (!DataSet) return;
  auto D = std::make_unique<TgarFRXDBDataSet>(DataSet, DataSet->Name());
  // Noted now, because preparation opens datasets and their first state could not be told later.
  D->CloseDataSource = !DataSet->Active();
  FDataSets.push_back(std::move(D));
}

void TgarPrintReportTech::DataSetRemoved(TDataSet* DataSet) {
  // Walking from the end keeps the remaining indexes valid after an erase, and removes repeated
  // entries of one dataset as well.
  for (size_t I = FDataSets.size(); I-- > 0;)
    if (FDataSets[I]->DataSet() == DataSet) FDataSets.erase(FDataSets.begin() + static_cast<std::ptrdiff_t>(I));
}

std::unique_ptr<TgarFRXReport> TgarPrintReportTech::Prepare(const std::vector<TgarPrintForm*>& Forms, bool Exporting) {
  if (Forms.empty()) RaiseWrapped("Список печатных форм не может быть пустым");
  auto Report = std::make_unique<TgarFRXReport>(Forms.front()->GetRoot());
  for (auto& D : FDataSets) Report->AddDataSet(D.get());
  for (TgarPrintForm* Form : Forms) {
    Report->SetPrintForm(Form);
    Report->LoadFromStream(TemplateBytes(Form->GetTemplate()));
    try {
      // False keeps the pages of the forms before: forms of three and two pages leave five in one
      // report.
      Report->PrepareReport(false);
    } catch (const EgarAccessDenied&) {
      throw;
    } catch (const std::exception& E) {
      // The form's name first, then what went wrong in it.
      const std::string Text =
          Format("Ошибка при подготовке к печати печатной формы '%s'", {Variant(Form->GetName())}) + "\n" + E.what();
      // An export error also carries the technology's caption in front.
      if (Exporting) RaiseWrapped(Text);
      throw EgarReportError(Text);
    }
  }
  // Closed datasets opened for the forms are closed again.
  for (auto& D : FDataSets)
    if (D->CloseDataSource && D->DataSet()->Active()) D->DataSet()->Close();
  TgarCustomApplicationFramework* F = GetApplicationFramework();
  // Replaces what SetPrintForm set for each form: here the preview editing privilege decides.
  Report->AllowEditing = F && HasPrivileges(F, TextToGUID(PreviewEditingObjectGUID), 1, 0);
  return Report;
}

void TgarPrintReportTech::Print(const std::vector<TgarPrintForm*>& Forms, bool Preview) {
  std::unique_ptr<TgarFRXReport> Report = Prepare(Forms, false);
  // The report is moved, so hook or viewer owns it from here on.
  if (ShowPagesHook()) ShowPagesHook()(std::move(Report), Preview);
  else ShowPreparedReport(std::move(Report), Preview);
}

bool TgarPrintReportTech::Export(const std::vector<TgarPrintForm*>& Forms, const std::string& Filter,
                                 std::ostream& Stream) {
  if (Forms.empty()) RaiseWrapped("Список печатных форм не может быть пустым");
  if (Filter.empty()) RaiseWrapped("Не определен класс экспорта");
  TgarReportExportKind Kind;
  // An unknown export name stops here, before any form is prepared.
  if (!ReportExportKindByName(Filter, Kind)) throw EInvalidCast("Invalid class typecast");
  std::unique_ptr<TgarFRXReport> Report = Prepare(Forms, true);
  Report->PreparedPages().Export(Kind, Stream);
  // A write that failed shows as false through the stream's state, without an exception from here.
  return static_cast<bool>(Stream);
}

TgarPrintReportTech::TShowPages& TgarPrintReportTech::ShowPagesHook() {
  static TShowPages Hook;
  return Hook;
}

void InitializeReports() {
  if (!TechSlot()) TechSlot() = new TgarPrintReportTech();  // the print manager holds it
}

void FinalizeReports() {
  TgarPrintReportTech* T = TechSlot();
  // Emptied before the delete, so ReportTech no longer hands out the instance.
  TechSlot() = nullptr;
  // The print manager frees what is still registered when it goes first.
  if (T && PrintManagerExists() && PrintManager().FindTech(T->GetTechGUID()) == T) delete T;
}

TgarPrintReportTech* ReportTech() { return TechSlot(); }
