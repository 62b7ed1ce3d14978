// The print data of an order book: flat, print-shaped datasets that stored print forms read (the
// vouchers of every order kind, the payment scheme of the book's invoices), filled from the open
// book just before a print run, offered to the print manager under their component names
// ("cdsAbodeOrder", "cdsTranspOrderTourist", ...) and emptied and withdrawn after it.
//
//   TvkoOrderBookReportsData& R = GetOrderBookReportsData();
//   R.DocNumber = 1521; R.PrintAvoided = false;
//   TvkoPrintSelection S; S.ChosenFormIds = {12}; S.DefaultFormId = Variant(12);
//   R.PrepareAbodeOrders(Book, S);  R.PreparePaymentScheme(10, Book);
//   ... print ...
//   R.GetPrintedVoucherNumbers(Numbers);  R.ReleaseAll();
//
// The component names and the fields of the datasets are the contract with the stored forms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulClientDataSet;
class TpulCustomClientDataSet;
class TvkoOrderBookFrameTree;

// What one kind's preparation selects.
struct TvkoPrintSelection {
  // Every order of the kind (forms being designed, the agreement form in the run).
  bool AllOrders = false;
  // The order the user stands on; Null for none.
  Variant CurrentOrderNumber = Variant::Null();
  // The forms of the run, and the default form of the kind's category (abode, service, custom).
  std::vector<int32_t> ChosenFormIds;
  Variant DefaultFormId = Variant::Null();
  // Hotel contacts by hotel Id (Phone, EMail, WebSite); nullptr for none.
  TpulCustomClientDataSet* HotelContacts = nullptr;
  // The country of the book's tour (service and custom orders).
  Variant TourCountryId = Variant::Null();
};

class TvkoOrderBookReportsData {
public:
  TvkoOrderBookReportsData();
  ~TvkoOrderBookReportsData();
  TvkoOrderBookReportsData(const TvkoOrderBookReportsData&) = delete;
  TvkoOrderBookReportsData& operator=(const TvkoOrderBookReportsData&) = delete;

  // The number of the book being printed (voucher numbers) and whether the run prints annulled
  // orders (annulled rooms, seats, tourists and services instead of live ones).
  int32_t DocNumber = 0;
  bool PrintAvoided = false;

  // A print dataset by its component name (nullptr for none).
  TpulClientDataSet* DataSet(const std::string& Name) const;
  // Creates the dataset when it is not active, empties it when it holds rows.
  void EmptyPrintDataSet(TpulClientDataSet& DataSet);

  // Each fills the kind's datasets from the book, offers them to the print manager and answers
  // the rows of its main dataset.
  int32_t PrepareAbodeOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& Selection);
  int32_t PrepareTranspOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& Selection);
  int32_t PrepareTransferOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& Selection);
  int32_t PrepareServiceOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& Selection);
  int32_t PrepareCustomOrders(TvkoOrderBookFrameTree& Book, const TvkoPrintSelection& Selection);
  // The sums of the book's invoices by sum type, order and currency (InvoiceTypes: bit n stands
  // for DocumentType n), offered as "cdsOrdersPaymentSchemeResult".
  void PreparePaymentScheme(uint8_t InvoiceTypes, TvkoOrderBookFrameTree& Book);
  // Appends one voucher number per prepared order row (abode, transport, transfer, service, custom).
  void GetPrintedVoucherNumbers(std::vector<std::u16string>& Numbers) const;

  void ReleasePaymentScheme();
  void ReleaseAbodeOrders();
  void ReleaseTranspOrders();
  void ReleaseTransferOrders();
  void ReleaseServiceOrders();
  void ReleaseCustomOrders();
  void ReleaseAll();

  // The selection rule every kind shares: the order the dataset stands on is printed.
  bool IsOrderToPrint(const TvkoPrintSelection& Selection, TpulCustomClientDataSet& AllOrders, TDataSet& Order) const;

  // The record whose Phone, EMail and WebSite are an order's contact: the owner hotel or partner of
  // a supplier invoice (type 3) listing the order, else the organisation of the document that
  // lists it, else (no document lists the order) the book's organisation. Phone, EMail, WebSite
  // are Null when no record is found.
  struct TContact {
    Variant Phone = Variant::Null(), EMail = Variant::Null(), WebSite = Variant::Null();
  };
  static TContact GetOrderContact(TDataSet& Documents, TpulCustomClientDataSet* HotelContacts, const Variant& OrderNumber,
                                  bool HideSupplier, const Variant& BookOrgId);

private:
  struct TKind;
  std::vector<std::unique_ptr<TpulClientDataSet>> FDataSets;  // masters before their nested ones
  void Offer(const std::vector<const char*>& Names);
  void Withdraw(const std::vector<const char*>& Names);
  void Release(const char* Main, const std::vector<const char*>& Names);
};

// The print categories of the order book document, in the order of its print tree.
struct TvkoOrderBookPrintCategory {
  const char* Name;     // "apOrderBookAbodeOrder", ...
  const char* Caption;  // "Ваучер заказа проживания", ...
  const char* GUID;
};
const std::vector<TvkoOrderBookPrintCategory>& OrderBookPrintCategories();
// The GUID of a category by its name (empty for none).
std::string OrderBookPrintCategoryGUID(const std::string& Name);

// The session's print data (made on first use; FinalizeOrderBookReportsData frees it).
TvkoOrderBookReportsData& GetOrderBookReportsData();
void FinalizeOrderBookReportsData();

// The texts of the document issue event: the printed voucher numbers joined by "," (empty ones
// skipped).
std::string JoinVoucherNumbers(const std::vector<std::u16string>& Numbers);
