// The invoices a travel agency issued to its sub-agencies ("Счета субагентствам"): a parameter
// view over vko_SubCustomerInvoice_View, grouped by sub-agency, with each invoice's order lines,
// their service lines and the parts of both. The agency opens an invoice in its book, prints it
// and changes its status (2, 3 or 5; an annulled invoice keeps its own) or its remarks.
#pragma once

#include <QPointer>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "framework/views/garClientVwFrame.h"

class TgarChildClientDataFrame;
class TgarCustomEdit;
class TgarEditFrame;
class TgarGridDBTableView;
class TvkcPartnerContractBox;

class TzepSubagencyInvoiceViewFrame : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TzepSubagencyInvoiceViewFrame(QWidget* Owner = nullptr);
  ~TzepSubagencyInvoiceViewFrame() override;

  TgarCustomEdit* ParamEditor(const std::string& Name) const;
  TvkcPartnerContractBox* vkoPartnerContractSubagencyBox;
  TgarChildClientDataFrame *dfBaseDocumentItemGroup, *dfBaseDocumentItemExtGroup, *dfBaseDocumentItem, *dfBaseDocumentItemExt;
  // "Нестандартные услуги": the invoice's book's own services, which name its lines; no grid level.
  TgarChildClientDataFrame* dfVko_nonstandardservice;
  TpulAction *aPrintBaseDoc, *aOpenOrderBook;

  // The level views (nullptr before the grid made them).
  TgarGridDBTableView* LevelView(TgarChildClientDataFrame* Frame) const;
  // The statuses the grid's status editor offers, and whether the focused invoice's status may change.
  static const std::vector<int32_t>& OfferedStatuses();
  bool StatusEditable() const;
  // Whether a service line of the invoice's order line (order number, penalty mark) lacks the
  // amount of Field ("Commission" or "Discount").
  bool DetailAmountOpen(const Variant& InvoiceId, const Variant& OrderNumber, bool Penalty, const std::string& Field);
  // "Описание" of a line by its Id: an order line's caption ("Услуги №2005-4"), or what a service
  // line sold, described in the user's language with the book's own services; empty when unknown.
  std::string LineDescription(const Variant& LineId);
  // Opens the focused invoice's book positioned on the invoice; nothing on a group row.
  void OpenFocusedInvoice();
  // Prints the focused invoice with its book's invoice form.
  void PrintFocusedInvoice();
  TgarEditFrame* LastEditor() const { return FLastEditor; }

  bool OpenData() override;
  std::string GetCaption() override { return "Счета субагентствам"; }
  TpulActionList* GetToolActions() override { return alView; }

private:
  void BuildParamPage();
  void SetupLevels();
  void SetupLineView(TgarGridDBTableView* V, bool Group);
  void SetupExtView(TgarGridDBTableView* V);
  void SetViewParams();
  bool DataRowFocused() const;
  bool FLevelsDefined = false;
  // The open amounts of the service lines: (invoice, order, penalty, field), read once per load.
  std::map<std::tuple<int32_t, int32_t, bool, std::string>, bool> FOpenAmounts;
  bool FOpenAmountsRead = false;
  // The lines' descriptions by line Id, built once per load.
  std::map<int32_t, std::string> FDescriptions;
  bool FDescriptionsRead = false;
  std::map<std::string, TgarCustomEdit*> FEditors;
  QPointer<TgarEditFrame> FLastEditor;
};

void RegisterSubagencyInvoiceView();
void UnregisterSubagencyInvoiceView();
