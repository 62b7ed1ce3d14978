// The electronic tour voucher of an order book: the contract with the end customer, the register's
// number, codes and sending, the end customer (a private person, a juridical person, an individual
// entrepreneur or one of the tourists) and the tourists' data the register asks for. The frame
// edits the book's own voucher rows; the book saves them.
#pragma once

#include <string>

#include "orders/editor/vkoEVoucherBox.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "runtime/Variant.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class TDataSet;
class TDataSource;
class TgarDBCheckBox;
class TgarDBDateEdit;
class TgarDBImageComboBox;
class TgarDBTextEdit;
class TgarClientDataSet;
class TpulButton;
class TvkoOrderBookTouristsListBox;
class TvkoOrderMoneyEdit;

// The end customer's kinds, as the type selector lists them.
enum TvkoEVoucherCustomerType { ectNone, ectPerson, ectJuridicalPerson, ectIndividual, ectTourist };

// Why the voucher may not be saved ("" when it may): the gateway, the tourists' required data, the
// contract's number and date (not after Today), the price, the chosen end customer and its
// required fields, the trip type. Field names the field in error.
std::string EVoucherValidationError(TDataSet& Voucher, TDataSet* Tourists, int CustomerType, bool Agency,
                                    bool PrivatePersonBook, double Today, std::string* Field = nullptr);

class TvkoEVoucherEditFrame : public TgarClientEditSubFrame {
  Q_OBJECT
public:
  explicit TvkoEVoucherEditFrame(QWidget* Owner = nullptr);
  ~TvkoEVoucherEditFrame() override;

  // Links the book's voucher and tourists; a book without a voucher gets a new one (its number and
  // date from the book, its gateway from the server).
  void SetUpEVoucherFrame(const TvkoEVoucherSetUp& SetUp);
  // Shows the page of the end customer's type; a tourist customer gets its row (the book's
  // customer tourist).
  void SetCustomerTypePage(int Type);
  void UpdatePublishControls();
  // The tourists' personal columns are read-only for a tourist with a tourist profile.
  void UpdateTouristEditing();
  // Applies the voucher's data frame, which checks it (ValidateVoucher); raises the refusal.
  void ApplyVoucher();
  // Drops the voucher's changes (a voucher begun here with them).
  void CancelVoucher();
  // The voucher's check while its data frame applies: raises the refusal; a voucher that may be
  // saved loses the other types' customers and gets its update time.
  void ValidateVoucher();
  // The type the customer rows name (1 to 4 in that order, 0 none).
  int CurrentCustomerType();
  // A cleared voucher number, once confirmed, clears the register's date, QR code and customer
  // code and every tourist's code (a new registration gives new ones); refused, the number stays.
  void EVoucherNumberChanged();

  QTabWidget* pcEVoucher;
  QWidget *tsContract, *tsCustomer, *tsTourist;
  TgarDBTextEdit *eDocNumber, *eEVoucherNumber, *eEVoucherRemotingId, *eEVoucherCode;
  // The contract's price as a money value: the amount and its currency go to Price and CurrencyId.
  TvkoOrderMoneyEdit* ePriceValue;
  TgarDBImageComboBox *eType, *eStatus;
  TgarDBDateEdit *eDocDate, *eEVoucherDate, *ePublishedDateTime;
  TgarDBCheckBox* eIsPublished;
  TpulButton* bPublish;
  QGroupBox* gGateway;
  QComboBox* eTypeCustomer;
  QTabWidget* pcEndCustomerType;
  QWidget *tsPerson, *tsJuridicalPerson, *tsIndividual, *tsTouristCustomer;
  TvkoOrderBookTouristsListBox* vkoOrderBookTouristsListBox;
  QLabel* lWarningNote;
  // The customers of a private person's personal card; a person who is the end customer starts
  // from the default one.
  TgarClientDataSet* dsPersonalCardCustomer;

private:
  // The voucher's row (its editors are bound to the book's voucher frame once set up).
  TDataSet* VoucherRows() const;
  TpulCustomDataFrame* CustomerFrame(int Type) const;
  TDataSet* CustomerRows(int Type) const;
  // A pending tourist edit is dropped, the tourist current at the opening current again.
  void ReturnToTourist();
  void ClearTouristCodes();
  void OpenPersonalCard(const Variant& CardId);
  // A new person customer of a private person's book starts as the card's default customer.
  void CopyPersonalCardCustomer(TDataSet& Person);
  // The price value's amount and currency into Price and CurrencyId.
  void PriceValueWritten();
  TvkoEVoucherSetUp FSetUp;
  std::string FTouristBookmark;
  TDataSource *FVoucher, *FPerson, *FJuridical, *FIndividual, *FTouristCustomer;
  bool FLoaded = false;
};

// "Электронная путёвка": the frame with OK (the voucher checked and kept in the book) and Cancel
// (the voucher's changes dropped).
bool ShowEVoucherEditor(const TvkoEVoucherSetUp& SetUp);
// Installs the editor the order book editor opens.
void RegisterEVoucherEditor();
