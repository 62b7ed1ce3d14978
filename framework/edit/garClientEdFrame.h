// The base of the record edit frames: a DB edit frame whose form holds a client data frame over
// a frame client dataset opened on a named provider, with the server's transaction log for that
// provider (switched on and off, shown per record or for the whole provider with deleted records).
#pragma once

#include <functional>
#include <string>

#include "framework/edit/garDBEdFrame.h"
#include "framework/garDataFrame.h"

// The transaction log's services: switching goes to the server session unless IsEnabled and
// SetEnabled are given; showing the log is the reports' (without them it is not supported).
struct TgarTransactionLogService {
  // Whether the log is kept for a provider (Flag: the session's own second argument).
  std::function<bool(const std::string& ProviderName, bool Flag)> IsEnabled;
  // Switches the log; Caption is the document's caption as a multi-language value.
  std::function<void(const std::string& ProviderName, bool Flag, const Variant& Caption, bool Enable)> SetEnabled;
  // The log of one record, and of the whole provider with its deleted records.
  std::function<void(const std::string& ProviderName, const Variant& Key)> ShowRecordChangeLog;
  std::function<void(const std::string& ProviderName)> ShowObjectChangeLog;
};
TgarTransactionLogService& TransactionLogService();

class TgarClientEditFrame : public TgarDBEditFrame {
  Q_OBJECT
public:
  explicit TgarClientEditFrame(QWidget* Owner = nullptr);
  ~TgarClientEditFrame() override;

  TgarClientDataFrame* DataFrame() const { return FDataFrame.get(); }
  TgarFrameClientDataset* DataSet() const { return FDataFrame->FrameDataSet(); }
  TpulFrameDataSource* DataSource() const { return FDataFrame->GetDataSource(); }
  TpulCustomDataFrame* GetDataFrame() override { return FDataFrame.get(); }

  bool IsChangeLogEnabled() override;
  // The provider of the open dataset that reaches a server; empty otherwise.
  std::string GetProviderName() override;
  // The current record's key; Null when closed, empty, or showing a new record.
  Variant GetRecordKey() override;
  void SetChangeLogEnabled(bool Enable) override;
  void ShowChangeLog(const std::string& ProviderName, const Variant& Key) override;
  void ShowDeletedRecords(const std::string& ProviderName) override;

private:
  std::unique_ptr<TgarClientDataFrame> FDataFrame;
};
