// The common base of the order book editor's invoice boxes: a sub-frame on an editor's page that
// shows the book's invoice frame (it owns no data), reaches the editor only through the book's
// interfaces (doing nothing where none answers), loads the annulled invoices on demand, and holds
// the document commands every invoice box offers: cost details, reissue (of one, of all, at the
// rate of a chosen date) and annulment, each with the rule that shows and enables it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orders/editor/vkoOrderEditBox.h"
#include "orders/model/vkoBaseDocumentEditBoxIntf.h"

class TpulAction;
class TpulActionList;
class TpulCustomClientDataSet;
class TgarClientDataSet;
class IvkoCDSLookup;
class IvkoOrderBookInterchange;
class IvkoOrderBookInvoiceCommands;
class IvkoOrderBookDataFrameAccess;
class IAppServer;
class TvkoInvoiceCalcDetailLinkBox;

class TvkoCustomBaseDocumentEditBox : public TgarClientEditSubFrame, public IvkoBaseDocumentEditBox {
  Q_OBJECT
public:
  explicit TvkoCustomBaseDocumentEditBox(QWidget* Owner = nullptr);
  ~TvkoCustomBaseDocumentEditBox() override;

  // The document commands (the editor adds them to its own).
  TpulActionList* alDocument;
  TpulAction *aShowCalcDetail, *aReCreateInvoice, *aReCreateAllInvoice, *aReCreateInvoiceOnDate, *aReCreateAllInvoiceOnDate,
      *aCancelCurrentInvoice;

  // IvkoBaseDocumentEditBox (the part every invoice box shares).
  void Bind(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* InvoiceFrame) override;
  void SetShowAvoided(const Variant& OrderBookId, bool Show, bool NoLoad) override;
  bool ShowAvoided() const { return FShowAvoided; }

  // The invoice record (nullptr before Bind).
  TDataSet* Invoice() const;
  bool InvoiceOpen() const;
  bool InvoiceEmpty() const;
  Variant InvoiceValue(const char* Field) const;

  virtual void LoadAvoidedInvoices(const Variant& OrderBookId);
  virtual bool CanShowCalcDetail() = 0;
  virtual bool IsEditableInvoice();
  virtual bool CanEditPayments() { return true; }
  virtual bool CanCancelInvoice();
  virtual std::vector<int32_t> CollectCancelIds();
  virtual std::string BuildCancelQuestion(const std::vector<int32_t>& Ids);
  virtual int32_t GetCancelMode() = 0;
  virtual void CancelInvoices(const std::vector<int32_t>& Ids);
  virtual void CancelOpenWalletPayments() {}
  virtual bool CanReissueInvoice();
  virtual bool CanReissueInvoiceOnDate();
  virtual int32_t GetReissueMode() = 0;
  virtual int32_t GetReissueOnDateMode() = 0;
  virtual void ReissueInvoice() {}
  virtual void ReissueInvoiceOnDate() {}
  virtual bool CanReissueAllInvoices() = 0;
  virtual bool CanReissueAllInvoicesOnDate() = 0;
  virtual void ShowCalcDetail() = 0;

  bool IsAnnulled() const;
  int32_t GetDocumentType() const;
  // Runs the cancellation: the question (Cancel is the default), then the editor's operation.
  void CancelCurrentInvoice();
  // Asks the editor to reissue every invoice of the book that is not annulled.
  void ReissueAllInvoices(int32_t Mode);

  // Where the box finds the editor (each may be nullptr).
  std::shared_ptr<IvkoCDSLookup> CDSLookup() const;
  std::shared_ptr<IvkoOrderBookInterchange> Interchange() const;
  std::shared_ptr<IvkoOrderBookInvoiceCommands> InvoiceCommands() const;
  std::shared_ptr<IvkoOrderBookDataFrameAccess> FrameAccess() const;
  // The book's root frame (the order book record), nullptr when the box is not bound.
  TpulCustomDataFrame* BookFrame() const;
  Variant BookValue(const char* Field) const;
  // The connection the book was read over (nullptr when the box is not bound).
  std::shared_ptr<IAppServer> BookConnection() const;
  // The hidden frame that shows an invoice's cost calculation.
  TvkoInvoiceCalcDetailLinkBox* CalcDetailLinkBox() const { return FCalcDetailLinkBox; }
  // Asks the editor to rebuild its summary of orders (nothing without an editor).
  void RefreshOrderSummary();

  // The dataset of annulled invoices that LoadAvoidedInvoices opens (provider
  // "vko_BaseDocument_OrderBook_Load").
  TpulCustomClientDataSet* AvoidedInvoices() const;

protected:
  // The status of the first customer invoice that is not annulled and bills the order (0: none).
  static int32_t CustomerInvoiceStatusOfOrder(TpulCustomClientDataSet* Invoices, const Variant& OrderNumber);
  // An invoice in a status with a fixed payment is annulled only with the right to change it.
  static bool FixedStatusRightPass(int32_t Status);

  std::weak_ptr<IInterface> FBook;
  bool FShowAvoided = false;
  std::unique_ptr<TgarClientDataSet> FAvoided;
  TvkoInvoiceCalcDetailLinkBox* FCalcDetailLinkBox;

private:
  void SetupActions();
};
