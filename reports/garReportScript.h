// The script engine of reports: QJSEngine hosting the program's report functions, the print
// manager's look-ups and format functions, report datasets by name and the template's own script.
// Scripts get no file, network or module access (no engine extensions are installed), and one
// preparation runs under a time limit kept by a watchdog thread that interrupts the engine.
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Variant.h"

class TgarFRXReport;
class TDataSet;
class TpulCustomClientDataSet;

class TgarReportScript : public QObject {
  Q_OBJECT
public:
  explicit TgarReportScript(TgarFRXReport* Report);
  ~TgarReportScript() override;

  // Runs the template's script once (its functions become callable); raises on its errors.
  void LoadScript(const std::string& Code);
  // Makes report datasets reachable from scripts by their names.
  void DeclareDataSet(const std::string& Name);
  // An expression compiled once; Evaluate runs it (raises EgarReportError with the expression).
  int Compile(const std::string& Expression);
  QJSValue Evaluate(int Handle);
  // Calls a script function (none of that name: undefined).
  QJSValue Call(const std::string& Name, const QJSValueList& Args);
  bool HasFunction(const std::string& Name);

  // Gives back the datasets' own record filters that ranges replaced (after a preparation).
  void CancelRanges() noexcept;
  // The watchdog: Arm before a preparation, Disarm after it.
  void Arm(int Milliseconds);
  void Disarm();

  QJSValue ToJS(const Variant& V);
  Variant ToVariant(const QJSValue& V);
  // The text an expression's value shows: numbers in the report's format language.
  std::string DisplayText(const QJSValue& V, const std::string& DisplayFormat);

  // What the layout tells scripts: the page number, the pages of the form, the band's line.
  int Page = 0, TotalPages = 0, Line = 0;

  // ---- what scripts reach (through the engine's prelude) ----
  Q_INVOKABLE QJSValue Field(const QString& DataSet, const QString& Name);
  Q_INVOKABLE QJSValue DataSetInfo(const QString& DataSet, const QString& What);
  Q_INVOKABLE void SetDataSetInfo(const QString& DataSet, const QString& What, const QJSValue& Value);
  Q_INVOKABLE QJSValue DataSetCall(const QString& DataSet, const QString& Method, const QJSValue& Args);
  Q_INVOKABLE QJSValue CallPrintFunction(const QString& Name, const QJSValue& Args);
  Q_INVOKABLE QJSValue Native(const QString& Name, const QJSValue& Args);
  Q_INVOKABLE QString ReportLanguage(bool Format);
  Q_INVOKABLE void SetReportLanguage(bool Format, const QString& Value);

private:
  void Check(const QJSValue& Result, const std::string& What);
  void SetRange(TpulCustomClientDataSet* C, const std::vector<Variant>& Low, const std::vector<Variant>& High);
  void CancelRange(TpulCustomClientDataSet* C);
  struct TRange {
    std::function<void(TDataSet* DataSet, bool& Accept)> OwnFilter;
    bool Filtered = false;
  };
  std::map<TDataSet*, TRange> FRanges;
  QString FieldKeysRewritten(const QString& Source) const;
  QStringList FDeclared = {QStringLiteral("DataSet")};  // names that stand for report datasets
  TDataSet* DataSetOf(const QString& Name);
  TgarFRXReport* FReport;
  QJSEngine FEngine;
  QJSValue FCompile;  // the prelude's compiler of expressions
  std::vector<QJSValue> FCompiled;
  std::vector<std::string> FSources;
  std::thread FWatchdog;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FArmed = false, FQuit = false;
  std::chrono::steady_clock::time_point FDeadline;
};
