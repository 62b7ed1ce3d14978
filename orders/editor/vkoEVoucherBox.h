// The order book editor's "Электронная путевка" strip: the book's electronic tour voucher as the
// book's row names it, and a button that opens the voucher's editor. The editor itself lives with
// the order boxes (it shows the tourists box), which install their opener here.
#pragma once

#include <QGroupBox>

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/Variant.h"

class TDataSource;
class TgarDBButtonEdit;
class TpulCustomDataFrame;

class TvkoEVoucherBox : public QGroupBox {
  Q_OBJECT
public:
  explicit TvkoEVoucherBox(QWidget* Parent = nullptr);
  // The book's row (its "EVoucherNumber").
  void SetDataSource(TDataSource* Book);
  TgarDBButtonEdit* eEVoucher;
  // Run by the editor's button.
  std::function<void()> OnOpen;
};

// What the voucher's editor is given of the book: its voucher and tourist frames, whether the user
// is an agency's, whether the voucher is sent by hand, the book's currency, customer kind (4: a
// private person), personal card, number, creation time and key.
// The end customer's frames in the type selector's order: a private person, a juridical person,
// an individual entrepreneur, a tourist. A new or copied book (NewBook) finds its gateway by the
// customer's and the person's work rules and the hotels of its abode orders.
struct TvkoEVoucherSetUp {
  TpulCustomDataFrame* Voucher = nullptr;
  TpulCustomDataFrame* Customers[4] = {};
  TpulCustomDataFrame* Tourists = nullptr;
  bool Agency = false;
  bool ManualPublish = false;
  bool NewBook = false;
  Variant CurrencyId, PersonalCardId, BookDocNumber, BookCreationTime, BookId, WorkRuleId, PersonWorkRuleId;
  std::vector<Variant> HotelIds;
  int32_t CustomerKind = 0;
  // The user may change the register's number and date of the voucher.
  bool RegistrationDataChange = false;
  // Whether a tourist of the book (by its key) has a tourist profile: its personal data are then
  // edited in the book's tourist list only.
  std::function<bool(const Variant& TouristId)> HasTouristProfile;
};
// Opens the voucher's editor; false when none is installed or the user cancelled.
using TvkoEVoucherEditorOpener = std::function<bool(const TvkoEVoucherSetUp& SetUp)>;
TvkoEVoucherEditorOpener& EVoucherEditorOpener();

// The strip shows for a private person's or a contract's book that issues vouchers or has one.
bool EVoucherBoxVisible(const Variant& PersonId, const Variant& ContractId, bool IsEVoucher, bool HasVoucherRows);
