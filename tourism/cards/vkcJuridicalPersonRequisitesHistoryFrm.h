// The history of a juridical person's print requisites: every record the card ever saved, newest
// first, the chosen one shown in the print requisites box, nothing editable.
#pragma once

#include <memory>

#include "framework/ui/garAppForm.h"

class TDataSource;
class TgarClientDataFrame;
class TgarDataGrid;
class TgarGridDBTableView;
class TvkcPrintRequisitesBox;

class TvkcJuridicalPersonRequisitesHistoryForm : public TgarApplicationForm {
  Q_OBJECT
public:
  explicit TvkcJuridicalPersonRequisitesHistoryForm(QWidget* Owner = nullptr);
  ~TvkcJuridicalPersonRequisitesHistoryForm() override;

  TgarDataGrid* dgHistory;
  TgarGridDBTableView* gvHistory;
  TvkcPrintRequisitesBox* PrintRequisitesBox;
  std::unique_ptr<TgarClientDataFrame> dfHistory;

  // The people the records name, as the card lists them.
  void SetContactSource(TDataSource* Contacts);
  // Reads the records of that juridical person and shows the latest.
  void ShowHistory(const Variant& JuridicalPersonId);
  // The number of records shown.
  int RecordCount();
};
