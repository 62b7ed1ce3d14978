// The accommodation box's quota and block group under contract: the quotas its header offers are
// those the order's board sells for the category over the stay (the till date takes the only one);
// a quota chosen brings its texts and supplier from the board, and the block groups of that quota
// and stay are the block editor's list. The hints name the quota's contract.
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderBoard.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/reference/vkcCommonHints.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;

bool IsDate(const Variant& V) { return !VarIsEmptyValue(V) && VarToDateOrNoDate(V).Value != -700000; }
// Cuts off the time of day, so 45000.75 becomes 45000. It makes no check of its own; the callers
// test the value with IsDate first.
Variant DayOf(const Variant& V) { return Variant(TDateTime(std::floor(VarToDateOrNoDate(V).Value))); }

// A multi-language value of the board's tables: a blob there (not a multi-language field) keeps the
// packed entries as they came; its text value would recode them.
Variant MLValueOf(TDataSet* D, const char* Name) {
  // A missing dataset, a closed one, an absent field and a null field all give Null, so callers
  // need no checks before asking.
  TField* F = D && D->Active() ? D->FindField(Name) : nullptr;
  if (!F || F->IsNull()) return Variant::Null();
  if (dynamic_cast<TpulMultiLanguageField*>(F)) return F->Value();
  if (auto* Blob = dynamic_cast<TBlobField*>(F)) return Variant(Blob->BlobBytes());
  return F->Value();
}

// Gives an empty string instead of a formatted placeholder when there is no date.
std::string DateText(const Variant& V) {
  return IsDate(V) ? FormatDateTime("dd.mm.yyyy", VarToDateOrNoDate(V)) : std::string();
}

}  // namespace

// Rebuilds the list from nothing each time. When a condition for asking the board fails, the list
// simply stays empty. There must be no early return between DisableControls and EnableControls, or
// the bound controls would stay cut off from the list.
void TvkoOrderBookAbodeOrderEditBox::FillQuotaList() {
  FQuotas->DisableControls();
  FQuotas->EmptyDataSet();
  TDataSet* D = Order();
  const Variant Category = ValueOf(D, BookField::RoomCategoryId), Begin = ValueOf(D, BookField::BeginDate),
                End = ValueOf(D, BookField::EndDate);
  // The local shared pointer keeps the board alive for the whole method, while the raw dataset
  // pointer obtained from it is in use.
  std::shared_ptr<IvkoAbodeOrderBoard> Board = OrderBoard;
  TDataSet* Quotas = nullptr;
  // Only under contract, for a stay with both dates, from a board that holds data.
  if (Board && !IsNonStandardOrder() && !VarIsEmptyValue(Category) && IsDate(Begin) && IsDate(End) && Board->Reload())
    Quotas = Board->GetHotelQuotaDataSource();
  // The walk moves the cursor of the dataset the board returns and does not put it back, so code
  // that needs a certain row there has to Locate it again.
  if (Quotas && Quotas->Active())
    for (Quotas->First(); !Quotas->Eof(); Quotas->Next()) {
      const Variant Id = ValueOf(Quotas, BookField::HotelQuotaId);
      // Rows without an id are skipped and an id already listed is not added twice: rows 7, 7, 9
      // give at most the two entries 7 and 9.
      if (VarIsEmptyValue(Id) || FQuotas->Locate(BookField::HotelQuotaId, Id, 0)) continue;
      // The board is asked with whole days, so times of day in the order's dates do not influence
      // which quotas are offered.
      if (!Board->IsQuotaAllowed(Category, DayOf(Begin), Id, DayOf(End))) continue;
      FQuotas->Append();
      FQuotas->FieldByName(BookField::HotelQuotaId)->SetValue(Id);
      FQuotas->FieldByName(BookField::HotelQuotaShortName)->SetValue(ValueOf(Quotas, BookField::HotelQuotaShortName));
      FQuotas->Post();
    }
  FQuotas->First();
  FQuotas->EnableControls();
}

// Refills the list as a side effect, so the answer fits the order's current category and dates.
// One entry with id 7 returns 7; no entries or several return Null, leaving the choice open.
Variant TvkoOrderBookAbodeOrderEditBox::OnlyOfferedQuota() {
  FillQuotaList();
  if (FQuotas->RecordCount() != 1) return Variant::Null();
  FQuotas->First();
  return ValueOf(FQuotas.get(), BookField::HotelQuotaId);
}

// Copies the quota's data into the order but does not write the quota id itself. An empty id, or
// one the board does not know, sets all the text fields below to Null, so no texts of a former
// quota remain. Outside edit mode nothing is written.
void TvkoOrderBookAbodeOrderEditBox::ApplyQuotaInfo(const Variant& HotelQuotaId) {
  TDataSet* D = Order();
  if (!D || !vko_fields::Editing(D)) return;
  std::shared_ptr<IvkoAbodeOrderBoard> Board = OrderBoard;
  TDataSet* Quotas = Board && !VarIsEmptyValue(HotelQuotaId) ? Board->GetHotelQuotaDataSource() : nullptr;
  const bool Found = Quotas && Quotas->Active() && Quotas->Locate(BookField::HotelQuotaId, HotelQuotaId, 0);
  // Each pair is the order's field first, then the board's field it is read from. The names differ
  // for the multi-language texts, where the order carries an HQ prefix.
  const std::pair<const char*, const char*> Texts[] = {{BookField::HotelQuotaShortName, BookField::HotelQuotaShortName},
                                                       {"RemotingInteractID", "RemotingInteractID"},
                                                       {"HQName_multilanguage", "Name_multilanguage"},
                                                       {"HQDescription_multilanguage", "Description_multilanguage"},
                                                       {BookField::DocNumber, BookField::DocNumber}};
  // The suffix of the source name decides how it is read: a new pair whose source ends in
  // _multilanguage goes through MLValueOf and keeps its packed entries.
  for (auto [To, From] : Texts)
    vko_fields::Set(*D, To, !Found ? Variant::Null() : std::string_view(From).ends_with("_multilanguage") ? MLValueOf(Quotas, From)
                                                                                                          : ValueOf(Quotas, From));
  // The supplier stays when the board does not know the quota.
  if (Found)
    if (const Variant Supplier = Board->GetQuotaSupplierId(HotelQuotaId); !VarIsEmptyValue(Supplier))
      vko_fields::Set(*D, BookField::SupplierId, Supplier);
}

void TvkoOrderBookAbodeOrderEditBox::ContractOfQuota(const Variant& HotelQuotaId, Variant& Number, Variant& Date) {
  // Both results are reset first, so every path that finds nothing leaves Null and not the
  // caller's former values.
  Number = Date = Variant::Null();
  if (VarIsEmptyValue(HotelQuotaId)) return;
  // Once booked the order keeps its contract's number; its date is the hotel's contract of that number.
  if (HasStoredReservation() || RoomCount() > 0) {
    // On this path the quota id matters only for being non-empty. The number is the one stored in
    // the order, which ApplyQuotaInfo filled when the quota was applied.
    Number = ValueOf(Order(), BookField::DocNumber);
    LoadHotelContracts(ValueOf(Order(), BookField::HotelId));
    if (FContracts->Active() && !VarIsEmptyValue(Number)) {
      TpulClientDataSet Contract;
      // The search runs on a clone with its own cursor, so FContracts stays on its current row.
      Contract.CloneCursor(FContracts.get(), true);
      if (Contract.Locate("DocNumber", Number, 0)) Date = ValueOf(&Contract, "DocDate");
    }
    return;
  }
  if (std::shared_ptr<IvkoAbodeOrderBoard> Board = OrderBoard) {
    const Variant Text = Board->GetHotelContractText(HotelQuotaId);
    // The board's answer holds the number at index 0 and the date at index 1. The comma keeps both
    // assignments under the one condition; a result that is not an array leaves both Null.
    if (VarIsArray(Text)) Number = Text.GetElement(0), Date = Text.GetElement(1);
  }
}

std::string TvkoOrderBookAbodeOrderEditBox::GetContractText(const Variant& HotelQuotaId) {
  Variant Number, Date;
  ContractOfQuota(HotelQuotaId, Number, Date);
  // The number decides whether there is a text at all. With number 15 and no date the text is
  // still built, with nothing after the last word.
  if (VarIsEmptyValue(Number)) return {};
  return Format("Договор №%s от %s", {Variant(VarToStr(Number)), Variant(DateText(Date))});
}

std::string TvkoOrderBookAbodeOrderEditBox::GetQuotaHintText(const Variant& HotelQuotaId) {
  if (VarIsEmptyValue(HotelQuotaId)) return {};
  Variant Number, Date, Name;
  ContractOfQuota(HotelQuotaId, Number, Date);
  // This is the same condition as in ContractOfQuota, so the name and the contract come from the
  // same side: both from the order once it is booked, both from the board before that. Change the
  // two together.
  if (HasStoredReservation() || RoomCount() > 0) {
    Name = MLValueOf(Order(), "HQName_multilanguage");
  } else if (std::shared_ptr<IvkoAbodeOrderBoard> Board = OrderBoard) {
    TDataSet* Quotas = Board->GetHotelQuotaDataSource();
    if (Quotas && Quotas->Active() && Quotas->Locate(BookField::HotelQuotaId, HotelQuotaId, 0))
      Name = MLValueOf(Quotas, "Name_multilanguage");
  }
  std::string Text;
  GetContractHint(Name, Variant::Null(), Number, Text, "", "", IsDate(Date) ? Variant(DateText(Date)) : Variant::Null(),
                  Variant::Null());
  return Text;
}

// The tooltips are plain text computed once from the order's current values, so this has to run
// again after the quota or a contract changes.
void TvkoOrderBookAbodeOrderEditBox::UpdateQuotaHints() {
  const Variant Quota = ValueOf(Order(), BookField::HotelQuotaId);
  eHotelQuotaId->setToolTip(QString::fromStdString(GetQuotaHintText(Quota)));
  eContract->setToolTip(QString::fromStdString(GetContractText(Quota)));
  // The one-off contract names its number and period.
  std::string Hint;
  const Variant Contract = ValueOf(Order(), "OnceOnlyContractId");
  // The contract list is only read here if it is already open. For a booked order with a quota,
  // the two quota hints above have requested its loading through ContractOfQuota.
  if (!VarIsEmptyValue(Contract) && FContracts->Active()) {
    TpulClientDataSet C;
    C.CloneCursor(FContracts.get(), true);
    if (C.Locate("HotelContractId", Contract, 0))
      FormatContractPeriodHint(ValueOf(&C, BookField::DocNumber), ValueOf(&C, BookField::BeginDate), ValueOf(&C, BookField::EndDate), Hint);
  }
  // Set even when Hint is empty, which removes the tooltip of a former contract.
  eOnceOnlyContractId->setToolTip(QString::fromStdString(Hint));
}

void TvkoOrderBookAbodeOrderEditBox::FillGroupBlockList() {
  FGroupBlocks->DisableControls();
  FGroupBlocks->EmptyDataSet();
  // Cleared before the conditions are tested, because UpdateGroupBlockReadOnly reads these ids
  // later and must not find those of a former quota or stay.
  AllowedGroupBlockIds.clear();
  TDataSet* D = Order();
  const Variant Quota = ValueOf(D, BookField::HotelQuotaId), Category = ValueOf(D, BookField::RoomCategoryId),
                Begin = ValueOf(D, BookField::BeginDate), End = ValueOf(D, BookField::EndDate);
  std::shared_ptr<IvkoAbodeOrderBoard> Board = OrderBoard;
  // The block groups of the quota's rooms of the category over the stay, to the check-out day the
  // quota's set gives.
  if (Board && !IsNonStandardOrder() && !VarIsEmptyValue(Quota) && !VarIsEmptyValue(Category) && IsDate(Begin) && IsDate(End) &&
      Board->Reload())
    AllowedGroupBlockIds =
        Board->GetAllowedBlockGroups(Quota, Category, Board->GetCorrectedEndDate(Quota, DayOf(End)), DayOf(Begin));
  // Ids can only be present if the board was there to supply them, so Board needs no null check on
  // this line.
  TDataSet* Groups = AllowedGroupBlockIds.empty() ? nullptr : Board->GetAbodeBlockGroupDataSource();
  if (Groups && Groups->Active())
    for (Groups->First(); !Groups->Eof(); Groups->Next()) {
      const Variant Id = ValueOf(Groups, "GroupBlockId");
      if (VarIsEmptyValue(Id) || FGroupBlocks->Locate("GroupBlockId", Id, 0)) continue;
      // An allowed id without a row in the board's table gets no entry. With ids 3, 5 and 8
      // allowed and rows 5, 5 and 9, the list holds only 5.
      if (std::find(AllowedGroupBlockIds.begin(), AllowedGroupBlockIds.end(), VarToIntOrZero(Id)) == AllowedGroupBlockIds.end())
        continue;
      FGroupBlocks->Append();
      FGroupBlocks->FieldByName("GroupBlockId")->SetValue(Id);
      FGroupBlocks->FieldByName("GroupBlockShortName")->SetValue(ValueOf(Groups, "ShortName"));
      FGroupBlocks->Post();
    }
  FGroupBlocks->First();
  FGroupBlocks->EnableControls();
}

// Replaces the order's block group on each run that passes the condition: a single listed group is
// taken, while none or several set Null, even over an earlier choice. When the condition fails the
// old list and ids remain, but the editor still becomes read-only, since UpdateGroupBlockReadOnly
// tests the same things.
void TvkoOrderBookAbodeOrderEditBox::UpdateGroupBlockEditor() {
  TDataSet* D = Order();
  if (D && OrderEditing() && RoomCount() == 0 && !VarIsEmptyValue(ValueOf(D, BookField::HotelQuotaId))) {
    FillGroupBlockList();
    Variant Only = Variant::Null();
    if (FGroupBlocks->RecordCount() == 1) {
      FGroupBlocks->First();
      Only = ValueOf(FGroupBlocks.get(), "GroupBlockId");
    }
    // The former value is put back instead of false, so a call made inside another cascade leaves
    // the flag raised for the outer one.
    const bool Was = FCascading;
    FCascading = true;
    vko_fields::Set(*D, "AbodeBlockGroupId", Only);
    // The block group the box takes brings its texts as one the user chooses does.
    ApplyGroupBlockInfo(Only);
    FCascading = Was;
  }
  UpdateGroupBlockReadOnly();
}

void TvkoOrderBookAbodeOrderEditBox::UpdateGroupBlockReadOnly() {
  TDataSet* D = Order();
  // Relies on the ids of the last FillGroupBlockList run and does not refill them, so the list
  // must be brought up to date first.
  const bool Editable = D && !IsNonStandardOrder() && OrderEditing() && RoomCount() == 0 &&
                        !VarIsEmptyValue(ValueOf(D, BookField::HotelQuotaId)) && !AllowedGroupBlockIds.empty();
  SetEditorReadOnly(eGroupBlockId, !Editable);
}

// Writes only the texts; the group's id is set by the caller, as UpdateGroupBlockEditor does just
// before. An empty or unknown id sets all three fields to Null.
void TvkoOrderBookAbodeOrderEditBox::ApplyGroupBlockInfo(const Variant& GroupBlockId) {
  TDataSet* D = Order();
  if (!D || !vko_fields::Editing(D)) return;
  std::shared_ptr<IvkoAbodeOrderBoard> Board = OrderBoard;
  TDataSet* Groups = Board && !VarIsEmptyValue(GroupBlockId) ? Board->GetAbodeBlockGroupDataSource() : nullptr;
  const bool Found = Groups && Groups->Active() && Groups->Locate("GroupBlockId", GroupBlockId, 0);
  vko_fields::Set(*D, "GroupBlockShortName", Found ? ValueOf(Groups, "ShortName") : Variant::Null());
  vko_fields::Set(*D, "GBName_multilanguage", Found ? MLValueOf(Groups, "Name_multilanguage") : Variant::Null());
  vko_fields::Set(*D, "GBDescription_multilanguage", Found ? MLValueOf(Groups, "Description_multilanguage") : Variant::Null());
}
