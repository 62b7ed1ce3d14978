// The tourists grid of an order book: names, passport data, birth date, phone and e-mail of the
// book's tourists, and the tourist count that adds or removes anonymous tourists ("Турист" and a
// number) to match it. Most routines are class routines that work on a data frame or, without
// one, on a dataset; the tourists edit dialog and the reservation dialogs use them on their own
// tourist datasets.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"

class QLabel;
class QSpinBox;
class TDataSet;
class TDataSource;
class TgarCustomEdit;
class TgarGridColumn;
class TgarGridDBTableView;
class TpulCustomDataFrame;
class IvkoOrderBookTouristListEdit;

class TvkoOrderBookTouristsListBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderBookTouristsListBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookTouristsListBox() override;
  // The tourists shown: the host's tourist data frame.
  void SetDataFrame(TpulCustomDataFrame* Frame);
  TpulCustomDataFrame* DataFrame() const { return FFrame; }
  // The number into the count editor (without its change handler), then the rows to match it.
  void SetTouristCount(int32_t Count);
  // The language the names are typed in.
  TpulLanguageId Language() const;
  TgarGridColumn* Column(const std::string& Name) const;
  // The electronic voucher's columns: citizenship, the tourist's code, the document's type.
  void SetEVoucherColumnsVisible(bool Visible);

  // Vets the deletion of the current tourist (Allow false on entry: the last tourist); warnings
  // for refusals; the count editor shows the record count again after one.
  static bool CheckTouristDelete(IvkoOrderBookTouristListEdit* Owner, TDataSet& DataSet, QSpinBox* Count, bool Allow);
  // A fresh tourist row: "Турист" and Number (0: the record count, plus one with PlusOne).
  static void InitNewTouristRow(TpulLanguageId Language, TDataSet& DataSet, int64_t Number, bool PlusOne);
  // The count editor shows the record count; the customer column shows while a customer row exists.
  static void UpdateTouristCountEdit(QSpinBox* Count, TDataSet& DataSet, TgarGridColumn* IsCustomerColumn,
                                     TgarGridDBTableView* View);
  // Adds or deletes rows until the dataset holds the count editor's number.
  static bool MatchTouristRowsToCount(QSpinBox* Count, TpulLanguageId Language, TDataSet& DataSet,
                                      TpulCustomDataFrame* Frame, IvkoOrderBookTouristListEdit* Owner = nullptr);
  // The largest number that ends a tourist name of the other rows: the trailing digits, at most
  // the last 11 of them, kept within the 32-bit range.
  static int64_t GetMaxTouristNameNumber(TpulLanguageId Language, TDataSet& DataSet, const std::string& Field);
  static int64_t TrailingNameNumber(const std::string& Text);
  static bool NameExistsInOtherRows(TpulLanguageId Language, const Variant& Value, const std::string& Field,
                                    TDataSet& DataSet);
  // Gives a private-person customer who travels his tourist row: only for a customer tourist
  // (IsTourist) with a person chosen (PersonChosen), a Rows value given, not above Limit, and
  // tourists there: a pending edit is applied, then the first new (anonymous) row is edited, else a
  // row is made, and marked "IsCustomer"; the row stays in edit for the host to fill from the person.
  static bool MarkCustomerTourist(bool IsTourist, bool PersonChosen, int32_t Limit, TpulCustomDataFrame* Frame,
                                  const Variant& Rows);
  // The customer's row becomes an ordinary anonymous tourist again ("Турист1", or the number after
  // the greatest one when another row is so named), new and no longer the customer's.
  static void SyncCustomerTourist(TpulLanguageId Language, TpulCustomDataFrame* Frame);
  // Part 0, 1 or 2 (last, first, middle name) of a multi-language full name, per language.
  static Variant SplitTouristFullName(const Variant& FullName, int Part);
  // The refusal text for a tourist who may not change.
  static std::string LockHintText(bool Booked, bool Ticketed);
  // The keys that would change the editor's text are eaten and handed to Refuse instead.
  static void RefuseTextKeys(TgarCustomEdit* Edit, std::function<void()> Refuse);
  // A person's name, birth date and passport editors refuse every change; Refuse tells why.
  static void BindNameEditors(const std::vector<TgarCustomEdit*>& Editors, std::function<void()> Refuse);

  QLabel* garLabel1 = nullptr;
  QLabel* lTouristcount = nullptr;
  TgarGridDBTableView* dgvTourist = nullptr;
  QSpinBox* seTouristcount = nullptr;
  // The owner asked whether a tourist held by an order may be deleted (nullptr: no owner).
  IvkoOrderBookTouristListEdit* Owner = nullptr;

private:
  void CountChanged(int Value);
  TpulCustomDataFrame* FFrame = nullptr;
  TDataSource* FSource = nullptr;
};
