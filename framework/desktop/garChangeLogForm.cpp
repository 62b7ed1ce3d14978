/*
 * Opens a window with the change log that the server keeps for an object or for one of its
 * records. ShowRecordChangeLog makes the form and calls OpenLog, which passes the object's name
 * and the key as text to the log's provider, opens the data frame and then arranges its fields for
 * the grid. ShowObjectChangeLog takes the same path with a Null key. InitializeChangeLogViewer
 * hooks both into the shared transaction log service, and FinalizeChangeLogViewer takes them out
 * again.
 */
#include "framework/desktop/garChangeLogForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "framework/edit/garClientEdFrame.h"
#include "framework/garDBClient.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garDataGrid.h"
#include "framework/garLogFuncs.h"
#include "protocol/protAdmin.h"
#include "controls/pulControls.h"

namespace {

const char* const LogProvider = protAdmin::AS_TransactionLog_View.Name;
namespace Log = protAdmin::TransactionLog;

// The columns in their order, with captions and widths in characters.
struct TLogColumn {
  const char* Field;
  const char* Caption;
  int Width;
};
// The order here is the order in the grid, as OpenLog numbers the fields by it.
const TLogColumn LogColumns[] = {
    {Log::changetime, "Время (UTC)", 19}, {Log::username, "Пользователь", 16}, {Log::operationname, "Операция", 11},
    {Log::recordkey, "Запись", 8},        {Log::changes, "Изменения", 60},
};

// True only while the service holds the viewers set here, so that finalizing leaves those of
// others in place.
bool Installed = false;

}  // namespace

// A Null or empty key gives an empty text, which OpenLog takes as the whole object. A Null part of
// a compound key keeps its place: 12, Null, 5 becomes "12;;5".
std::string ChangeLogKeyText(const Variant& Key) {
  if (Key.IsNull() || Key.IsEmpty()) return std::string();
  if (!VarIsArray(Key)) return Key.AsString();
  std::string Text;
  for (int32_t i = VarArrayLowBound(Key, 1); i <= VarArrayHighBound(Key, 1); ++i) {
    const Variant V = VarArrayGet(Key, {i});
    Text += (i > VarArrayLowBound(Key, 1) ? ";" : "") + (V.IsNull() ? std::string() : V.AsString());
  }
  return Text;
}

TgarChangeLogForm::TgarChangeLogForm(QWidget* Owner) : TpulForm(Owner), FDataFrame(std::make_unique<TgarClientDataFrame>()) {
  setObjectName("TgarChangeLogForm");
  setWindowFlag(Qt::Window);
  // The form deletes itself when closed, so a pointer from the Show functions is good only until
  // then.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("Журнал изменений"));
  resize(760, 420);
  FDataFrame->SetName("DataFrame");
  auto* L = new QVBoxLayout(this);
  lObject = new QLabel(this);
  lObject->setObjectName("lObject");
  L->addWidget(lObject);
  gLog = new TgarDataGrid(this);
  gLog->setObjectName("gLog");
  L->addWidget(gLog, 1);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  bClose = new TpulButton(this);
  bClose->setObjectName("bClose");
  bClose->setText(QString::fromUtf8("Закрыть"));
  connect(bClose, &QPushButton::clicked, this, &QWidget::close);
  Buttons->addWidget(bClose);
  L->addLayout(Buttons);
}

// Child widgets are otherwise deleted by the base class, after the members, and the grid would
// outlive FDataFrame.
TgarChangeLogForm::~TgarChangeLogForm() {
  // The grid lets go of the data frame before it goes.
  delete gLog;
}

void TgarChangeLogForm::OpenLog(const std::string& ObjectName, const Variant& Key) {
  const std::string KeyText = ChangeLogKeyText(Key);
  lObject->setText(QString::fromStdString(KeyText.empty() ? "Объект: " + ObjectName
                                                          : "Объект: " + ObjectName + ", запись: " + KeyText));
  TgarFrameClientDataset* D = FDataFrame->FrameDataSet();
  if (DesktopConnectionBrokerHook()) D->SetConnectionBroker(DesktopConnectionBrokerHook()());
  D->SetProviderName(LogProvider);
  D->Params().CreateParam(ftString, Log::objectname, ptInput).SetAsString(ObjectName);
  TParam& P = D->Params().CreateParam(ftString, Log::recordkey, ptInput);
  // A cleared parameter, not an empty string, stands for no particular record.
  if (KeyText.empty())
    P.Clear();
  else
    P.SetAsString(KeyText);
  FDataFrame->SetCaption("Журнал изменений");
  // The fields are looked up only once the dataset is open; otherwise the grid gets no level and
  // stays empty.
  if (!FDataFrame->Open()) return;
  int Index = 0;
  for (const TLogColumn& C : LogColumns)
    if (TField* F = D->FindField(C.Field)) {
      F->SetDisplayLabel(C.Caption);
      F->SetDisplayWidth(C.Width);
      // Index grows only for fields that were found, so a missing one leaves no gap in the
      // numbering.
      F->SetIndex(Index++);
    }
  for (const char* Hidden : {Log::id, Log::objectname, Log::operation})
    if (TField* F = D->FindField(Hidden)) F->SetVisible(false);
  // The level is added once, so opening another log in the same form does not add a second.
  if (gLog->Levels().empty()) gLog->AddLevel()->SetDataFrame(FDataFrame.get());
}

TgarChangeLogForm* ShowRecordChangeLog(const std::string& ProviderName, int /*Flag*/, const Variant& RecordKey) {
  auto* F = new TgarChangeLogForm(QApplication::activeWindow());
  try {
    F->OpenLog(ProviderName, RecordKey);
  } catch (...) {
    // The form was not shown yet, so no close would delete it.
    delete F;
    throw;
  }
  F->show();
  return F;
}

TgarChangeLogForm* ShowObjectChangeLog(const std::string& ProviderName, int Flag) {
  return ShowRecordChangeLog(ProviderName, Flag, Variant::Null());
}

void InitializeChangeLogViewer() {
  // The log's own entries are named by the registry of log functions from the start.
  InitializeLogFuncs();
  TgarTransactionLogService& S = TransactionLogService();
  // If either viewer is already set, neither is replaced and Installed stays false.
  if (S.ShowRecordChangeLog || S.ShowObjectChangeLog) return;
  S.ShowRecordChangeLog = [](const std::string& Provider, const Variant& Key) { ShowRecordChangeLog(Provider, 0, Key); };
  S.ShowObjectChangeLog = [](const std::string& Provider) { ShowObjectChangeLog(Provider, 0); };
  Installed = true;
}

void FinalizeChangeLogViewer() {
  // Runs even when the viewers were not installed here, as InitializeLogFuncs was called before
  // that check.
  FinalizeLogFuncs();
  if (!Installed) return;
  TransactionLogService().ShowRecordChangeLog = nullptr;
  TransactionLogService().ShowObjectChangeLog = nullptr;
  Installed = false;
}
