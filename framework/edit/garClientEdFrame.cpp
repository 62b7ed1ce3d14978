/*
 * Ties a document's edit frame to the change log of its data provider. Requests go to the hooks of
 * one service shared by the process; asking and switching fall back to the Dsnap session when
 * their hook is empty, while showing a log without its hook raises an error. The frame also owns
 * its data frame and unhooks it first on destruction.
 */
#include "framework/edit/garClientEdFrame.h"

#include "framework/garDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "session/garDsnapSessionData.h"
#include "runtime/pulCodePage.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulRtlUtils.h"

TgarTransactionLogService& TransactionLogService() {
  static TgarTransactionLogService S;
  return S;
}

TgarClientEditFrame::TgarClientEditFrame(QWidget* Owner)
    : TgarDBEditFrame(Owner), FDataFrame(std::make_unique<TgarClientDataFrame>()) {
  FDataFrame->SetName("DataFrame");
  FDataFrame->SetAutoProcessing(dapDocumentContainer);
  HookDataFrame();
}

// The data frame is this frame's and goes before the editor's base and the grids (freed with the
// widget afterwards): they let go of it first.
TgarClientEditFrame::~TgarClientEditFrame() {
  UnhookDataFrame();
  TgarDataGridLevel::ReleaseDataFrames(this);
}

bool TgarClientEditFrame::IsChangeLogEnabled() {
  const std::string Provider = GetProviderName();
  if (Provider.empty()) return false;
  if (const auto& S = TransactionLogService(); S.IsEnabled) return S.IsEnabled(Provider, false);
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  return Session && Session->IsTransactionLogEnabled(Provider, false);
}

std::string TgarClientEditFrame::GetProviderName() {
  TgarFrameClientDataset* D = DataSet();
  // The name counts only for an active dataset with at least one of the three links to a server;
  // otherwise the result is empty.
  if (!D->Active() || D->ProviderName().empty()) return {};
  if (!D->ConnectionBroker() && !D->ChildConnection() && !D->AppServer()) return {};
  return D->ProviderName();
}

Variant TgarClientEditFrame::GetRecordKey() {
  TgarFrameClientDataset* D = DataSet();
  // A new or copied record gives Null even when the dataset has rows.
  const auto State = FDataFrame->State();
  if (!D->Active() || D->IsEmpty() || State == TpulDataFrameState::dsNew || State == TpulDataFrameState::dsCopy)
    return Variant::Null();
  return GetIdentityValue();
}

void TgarClientEditFrame::SetChangeLogEnabled(bool Enable) {
  const auto& S = TransactionLogService();
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  // Checked before anything changes. Past this line a missing hook means that Session is not null.
  if (!S.SetEnabled && !Session) RaiseNotSupported();
  // The caption travels as a multi-language value in a wide string.
  Variant Caption = Variant::Null();
  SetMLText(Caption, GetLanguage(), Utf8ToWide(FDataFrame->Caption()));
  Variant Wide;
  MLTextToOleVariant(Caption, Wide);
  if (S.SetEnabled)
    S.SetEnabled(GetProviderName(), false, Wide, Enable);
  else
    Session->SetTransactionLogEnabled(GetProviderName(), false, Wide, Enable);
  // Reached only if the service did not throw, so a failed switch leaves the base state alone and
  // shows no message.
  TgarDBEditFrame::SetChangeLogEnabled(Enable);
  ShowInformation("Запись изменений документа '" + FDataFrame->Caption() +
                  (Enable ? "' в журнал включена" : "' в журнал отключена"));
}

void TgarClientEditFrame::ShowChangeLog(const std::string& ProviderName, const Variant& Key) {
  const auto& S = TransactionLogService();
  if (!S.ShowRecordChangeLog) RaiseNotSupported();
  S.ShowRecordChangeLog(ProviderName, Key);
}

void TgarClientEditFrame::ShowDeletedRecords(const std::string& ProviderName) {
  const auto& S = TransactionLogService();
  if (!S.ShowObjectChangeLog) RaiseNotSupported();
  S.ShowObjectChangeLog(ProviderName);
}
