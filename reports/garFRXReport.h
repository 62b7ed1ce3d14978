// The program's report: a print form's template bound to the print tree, its report and format
// languages, base templates kept in the print tree, report datasets, scripts and expressions run
// by the script engine, and the preparation that lays the template out into pages.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reports/garReportPages.h"
#include "reports/garReportTemplate.h"
#include "runtime/pulSysUtils.h"

class TDataSet;
class TgarPrintForm;
class TgarPrintRoot;
class TgarClientDataSet;
class TgarReportScript;
class TgarFRXReport;

class EgarReportError : public Exception {
public:
  using Exception::Exception;
};

// A report dataset over one dataset of the program, offered to print forms by its user name.
class TgarFRXDBDataSet {
public:
  TgarFRXDBDataSet(TDataSet* DataSet, std::string UserName);
  TDataSet* DataSet() const { return FDataSet; }
  const std::string& UserName() const { return FUserName; }
  // The dataset was closed when offered: it is closed again after use.
  bool CloseDataSource = false;

private:
  TDataSet* FDataSet;
  std::string FUserName;
};

// A report dataset a template declares, with data of its own: a clone of another report dataset,
// a nested dataset of one, or a server provider of a registered provider group.
class TgarFRXClientDataSet {
public:
  TgarFRXClientDataSet(TgarFRXReport* Report, const TgarReportDataSetDecl& Decl);
  ~TgarFRXClientDataSet();
  const std::string& UserName() const { return FDecl.Name; }
  const TgarReportDataSetDecl& Decl() const { return FDecl; }
  // The internal client dataset.
  TgarClientDataSet* ClientDataSet() const { return FInternal.get(); }
  // The three sources exclude each other.
  void SetClone(const std::string& Name);
  void SetNestedDataSet(const std::string& Name);
  // Only with a provider group set, and only when the name changes.
  void SetProviderName(const std::string& Name);
  void SetProviderGroup(const std::string& Name) { FDecl.ProviderGroup = Name; }
  void SetNestedFieldName(const std::string& Name) { FDecl.NestedFieldName = Name; }
  // Prepares the source and opens the internal dataset (the outermost of nested attempts only).
  void Open(bool Silent);

private:
  TgarFRXReport* FReport;
  TgarReportDataSetDecl FDecl;
  std::unique_ptr<TgarClientDataSet> FInternal;
  int FOpening = 0;
};

class TgarFRXReport {
public:
  // The print root of the forms being printed.
  explicit TgarFRXReport(TgarPrintRoot* Root = nullptr);
  ~TgarFRXReport();
  TgarFRXReport(const TgarFRXReport&) = delete;
  TgarFRXReport& operator=(const TgarFRXReport&) = delete;

  // Stored code; otherwise (except while a template is written) the session's language.
  std::string Language() const;
  void SetLanguage(const std::string& Value);
  std::string FormatLanguage() const;
  void SetFormatLanguage(const std::string& Value);
  const std::string& StoredLanguage() const { return FLanguage; }
  const std::string& StoredFormatLanguage() const { return FFormatLanguage; }

  // Empties the template; Language and FormatLanguage become empty.
  void Clear();

  void SetPrintForm(TgarPrintForm* Form);
  void UnbindPrintForm() { SetPrintForm(nullptr); }
  TgarPrintForm* PrintForm() const { return FPrintForm; }
  TgarPrintRoot* PrintRoot() const { return FPrintRoot; }
  const std::string& FileName() const { return FFileName; }
  // Editing from the preview.
  bool AllowEditing = false;

  // Reads a template (and the base template it names); raises for one it refuses.
  void LoadFromStream(const std::string& Bytes);
  // The engine's base-template handler: finds the base in the templates category and loads it
  // into Report.
  static void LoadBaseTemplate(TgarFRXReport* Report, const std::string& Name);
  const TGUID& BaseTemplateGUID() const { return FBaseTemplateGUID; }
  // The template as it would be stored: its own bytes with the base named by GUID and an empty
  // Language when none is stored.
  std::string SaveToString() const;
  const TgarReportTemplate& Template() const { return FTemplate; }

  // Report datasets offered by the technology.
  void AddDataSet(TgarFRXDBDataSet* DataSet);
  // A dataset by report dataset name (offered ones and the template's), nullptr when unknown.
  TDataSet* FindDataSet(const std::string& Name);
  TgarFRXClientDataSet* FindClientDataSet(const std::string& Name);
  // Opens a report dataset (a client dataset of the template through its source).
  void OpenDataSet(TDataSet* DataSet);

  // Lays the template out; keeps the pages already prepared unless ClearLastReport. Raises on
  // errors of the template's expressions and scripts.
  void PrepareReport(bool ClearLastReport = true);
  TgarPreparedPages& PreparedPages() { return FPages; }

  // The script engine's limit for one preparation (milliseconds of wall time).
  int ScriptTimeLimitMs = 30000;
  TgarReportScript& Script();
  bool Loading() const { return FLoading; }
  // Calls a script function by name; the result of the function (Variant of its value).
  Variant CallScriptFunction(const std::string& Name, const std::vector<Variant>& Args);

private:
  friend class TgarReportLayout;
  friend class TgarFRXClientDataSet;
  void LoadTemplateBytes(const std::string& Bytes, int Depth);
  TgarPrintRoot* FPrintRoot;
  TgarPrintForm* FPrintForm = nullptr;
  std::string FFileName = "Новый отчет";
  std::string FLanguage, FFormatLanguage;
  bool FWritingTemplate = false;
  bool FLoading = false;
  TGUID FBaseTemplateGUID{};
  std::string FOwnBytes;  // the template's own bytes, for saving back
  TgarReportTemplate FTemplate;
  std::vector<TgarFRXDBDataSet*> FDataSets;
  std::vector<std::unique_ptr<TgarFRXClientDataSet>> FClientDataSets;
  std::unique_ptr<TgarReportScript> FScript;
  TgarPreparedPages FPages;
  int FBaseDepth = 0;
};

// The number, date and time formats of a language code (empty: the report's format language); a
// code no locale answers gives the program's own settings.
const TFormatSettings& ReportFormatSettings(TgarFRXReport* Report, const std::string& Code);

// Formats a number by a display format in the platform's manner ("#,##0.00", "0.###", sections
// for positive;negative;zero, quoted text kept), with the given separators.
std::string FormatFloatF(const std::string& Format, double Value, const TFormatSettings& FS);
