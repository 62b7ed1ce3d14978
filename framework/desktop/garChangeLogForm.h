// The change log of an object as its saves wrote it on the server: who changed which record when
// and how, for one record or for the whole object with its deleted records. A window of its own
// beside the view that asked for it.
#pragma once

#include <memory>
#include <string>

#include "runtime/Variant.h"
#include "controls/pulForms.h"

class QLabel;
class TgarClientDataFrame;
class TgarDataGrid;
class TpulButton;

class TgarChangeLogForm : public TpulForm {
  Q_OBJECT
public:
  explicit TgarChangeLogForm(QWidget* Owner = nullptr);
  ~TgarChangeLogForm() override;
  QLabel* lObject;
  TgarDataGrid* gLog;
  TpulButton* bClose;
  TgarClientDataFrame* DataFrame() const { return FDataFrame.get(); }
  // Reads the log of ObjectName (the provider's name), of the record Key when it is not Null.
  void OpenLog(const std::string& ObjectName, const Variant& Key);

private:
  std::unique_ptr<TgarClientDataFrame> FDataFrame;
};

// The key of a record as the server's log keeps it: its values as text, joined by ';'.
std::string ChangeLogKeyText(const Variant& Key);

// Shows the log in a new window (the process's open change-log windows close with the program).
TgarChangeLogForm* ShowRecordChangeLog(const std::string& ProviderName, int Flag, const Variant& RecordKey);
TgarChangeLogForm* ShowObjectChangeLog(const std::string& ProviderName, int Flag);

// Installs these as the change log's viewers of views and edit frames (when none is installed)
// and registers the log's own functions (garLogFuncs.h); Finalize removes them and frees the
// registry of log functions.
void InitializeChangeLogViewer();
void FinalizeChangeLogViewer();
