/*
 * Fills the map of edit items with ready-made editors for plain values, each set up with its
 * limits, alignment, display text and check. The three properties classes at the top let an item
 * replace the text of the base class by a handler: GetDisplayText asks OnGetDisplayValue first and
 * falls back to the base. What is typed takes the other way, through OnValidate to a check that
 * may rewrite the value or refuse it with a message. CreateVkcValueItems ties both together, and
 * its order matters for the dates: erDate is complete before erDateTime and erBirthDate copy from
 * it.
 */
#include "tourism/ui/vkcValueItems.h"
#include "tourism/boxes/vkcListFilterBoxes.h"

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garMLCtrls.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/vkcIconImage.h"
#include "tourism/ui/vkcLookupItems.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcValueTexts.h"

GAR_EDITOR_OF(TvkcSpinTextEditProperties, TgarSpinEdit)
GAR_EDITOR_OF(TvkcCalcTextEditProperties, TgarCalcEdit)
GAR_EDITOR_OF(TvkcDateTextEditProperties, TgarDateEdit)

void TvkcSpinTextEditProperties::Assign(const TgarEditProperties& Source) {
  // A source of another class leaves the present handler as it is. The handler is copied before
  // the base class's settings, so whatever runs inside the base call already finds the new one.
  if (auto* S = dynamic_cast<const TvkcSpinTextEditProperties*>(&Source)) OnGetDisplayValue = S->OnGetDisplayValue;
  TgarSpinEditProperties::Assign(Source);
}

std::string TvkcSpinTextEditProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  // A handler replaces the base text altogether; it receives Focused and has to tell the two cases
  // apart itself if they differ.
  return OnGetDisplayValue ? OnGetDisplayValue(Value, Focused) : TgarSpinEditProperties::GetDisplayText(Value, Focused);
}

void TvkcCalcTextEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TvkcCalcTextEditProperties*>(&Source)) OnGetDisplayValue = S->OnGetDisplayValue;
  TgarCalcEditProperties::Assign(Source);
}

std::string TvkcCalcTextEditProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  return OnGetDisplayValue ? OnGetDisplayValue(Value, Focused) : TgarCalcEditProperties::GetDisplayText(Value, Focused);
}

void TvkcDateTextEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TvkcDateTextEditProperties*>(&Source)) OnGetDisplayValue = S->OnGetDisplayValue;
  TgarDateEditProperties::Assign(Source);
}

std::string TvkcDateTextEditProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  return OnGetDisplayValue ? OnGetDisplayValue(Value, Focused) : TgarDateEditProperties::GetDisplayText(Value, Focused);
}

namespace {

// A text that reads as no moment (an explanation the server put in place of one).
bool IsTextNotMoment(const Variant& Value) {
  // Values that are not strings, such as real dates, are left to the date formatting; a string
  // counts as a text only if it fails to parse as a date and time.
  if (!VarIsStr(Value)) return false;
  TDateTime Moment;
  return !TryStrToDateTime(VarToStr(Value), Moment);
}

}  // namespace

std::string UTCDateTimeText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  // This test stands before the formatting, so a text that is no date does not reach
  // FormatVariantDateTimeText.
  if (IsTextNotMoment(Value)) return VarToStr(Value);
  return FormatVariantDateTimeText(Value, false);
}

std::string UTCDateTimeHint(const Variant& Value) {
  if (VarIsEmptyValue(Value) || IsTextNotMoment(Value)) return {};
  return "Время UTC/GMT (по Гринвичу): " + FormatDateTimeZoneText(Value, false);
}

std::string IntegerListText(const Variant& Value) {
  return VarIsEmptyValue(Value) ? std::string() : VarIntegerArrayToText(Value, ",");
}

std::string NoValueText(const Variant& Value) { return VarIsEmptyValue(Value) ? "(Нет)" : VarToStr(Value); }

namespace {

// Validation in the editors' event form: a check of the value that may also rewrite it.
using TValueCheck = std::function<bool(Variant& Value, std::string& ErrorText)>;

// Turns a check that returns a verdict into an OnValidate handler. Value is passed on by
// reference, so a rewritten value gets back to the editor. Error is raised but not lowered here,
// and a handler set earlier is replaced, not chained.
void SetValueCheck(TgarEditProperties* P, TValueCheck Check) {
  P->OnValidate = [Check = std::move(Check)](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    if (!Check(Value, ErrorText)) Error = true;
  };
}

// The item keeps its name as written, but its key is in lower case: "erDate" is found under
// "erdate". The map holds plain pointers to items that belong to Owner. A name used twice would
// make the second item take over the key of the first.
template <class TItem>
TItem* Add(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items, const char* Name) {
  auto* Item = new TItem(Owner);
  Item->setObjectName(QString::fromUtf8(Name));
  Items[AnsiLowerCase(Name)] = Item;
  return Item;
}

}  // namespace

void CreateVkcValueItems(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items,
                         std::function<TDateTime()> Now) {
  // Quantities up to 10^11 are kept as 64-bit integers (a 32-bit spin range would overflow).
  const struct {
    const char* Name;
    double Min, Max;
    std::string (*Text)(const Variant&);
  } Spins[] = {{"erQuantity", 1, 1e11, nullptr},
               {"erQuantityNegative", -1e11, 1e11, nullptr},
               {"erNoSeatAge", 1, 1e11, NoValueText},
               {"erAgeTourist", 0, 1000, AgeTouristText}};
  // A row without a text function keeps the base text: erQuantity shows its number, while
  // erAgeTourist takes 0 to 1000 and shows AgeTouristText.
  for (const auto& D : Spins) {
    auto* P = Add<TvkcEditRepositorySpinTextItem>(Owner, Items, D.Name)->GetProperties();
    P->SetMinValue(D.Min);
    P->SetMaxValue(D.Max);
    // The function pointer is captured by value, because D refers to the local table, which is
    // gone by the time a text is asked for.
    if (D.Text) P->OnGetDisplayValue = [Text = D.Text](const Variant& Value, bool) { return Text(Value); };
  }
  for (const auto& [Name, Change] : {std::pair{"erPercentValue", false}, std::pair{"erPercentChangeValue", true}}) {
    auto* P = Add<TvkcEditRepositoryCalcTextItem>(Owner, Items, Name)->GetProperties();
    // The editor with the focus shows the bare number to be changed.
    P->OnGetDisplayValue = [P, Change = Change](const Variant& Value, bool Focused) {
      // The call names the base class on purpose: the plain GetDisplayText would come back to this
      // handler and recurse without end. P is the item's own properties object, so it must outlive
      // copies of this handler.
      return Focused ? P->TgarCalcEditProperties::GetDisplayText(Value, true) : PercentValueText(Value, Change);
    };
  }
  SetValueCheck(Add<TgarEditRepositoryCalcItem>(Owner, Items, "erCalculator")->Properties(),
                [](Variant& Value, std::string& ErrorText) { return CheckCalculatorValue(Value, ErrorText); });
  auto* Date = Add<TgarEditRepositoryDateItem>(Owner, Items, "erDate")->GetProperties();
  SetValueCheck(Date, [](Variant& Value, std::string& ErrorText) { return CheckDateValue(Value, ErrorText); });
  auto* DateTime = Add<TgarEditRepositoryDateItem>(Owner, Items, "erDateTime")->GetProperties();
  DateTime->SetShowTime(true);
  // Copies the handler as it is now, so erDate must have its check by this point.
  DateTime->OnValidate = Date->OnValidate;
  auto* Birth = Add<TgarEditRepositoryDateItem>(Owner, Items, "erBirthDate")->GetProperties();
  // Assign comes before the check, so nothing it copies from erDate can overwrite the rule for
  // dates of birth.
  Birth->Assign(*Date);
  // Now is called at each check and not once at creation, so the limit moves on while the program
  // runs. It must hold a function: calling an empty one throws std::bad_function_call.
  SetValueCheck(Birth, [Now = std::move(Now)](Variant& Value, std::string& ErrorText) {
    return CheckBirthDateValue(Value, Now(), ErrorText);
  });
  SetValueCheck(Add<TgarEditRepositoryTextItem>(Owner, Items, "erGUID")->Properties(),
                [](Variant& Value, std::string& ErrorText) { return CheckGUIDValue(Value, ErrorText); });
  for (const char* Name : {"erDocumentNumbers", "erDocumentNumbersEx"}) {
    auto* P = Add<TgarEditRepositoryButtonItem>(Owner, Items, Name)->GetProperties();
    P->SetButtons({});
    SetDocumentNumbersProperties(P);
  }
  // A moment stamped in UTC, shown in full; a text in its place stays as it is.
  auto* UTC = Add<TvkcEditRepositoryDateTextItem>(Owner, Items, "erShowUTCDateTime")->GetProperties();
  UTC->SetShowTime(true);
  UTC->SetButtons({});
  // Focused is ignored, so the text stays the same when the editor gets the focus.
  UTC->OnGetDisplayValue = [](const Variant& Value, bool) { return UTCDateTimeText(Value); };
  Add<TgarEditRepositoryTimeItem>(Owner, Items, "erTime");
  for (const char* Name : {"erString", "erDocNumber", "erLikeParam", "erParamsDocNumbers"})
    Add<TgarEditRepositoryTextItem>(Owner, Items, Name)->GetProperties()->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // These items limit the length alone; no check of the characters is attached.
  for (const auto& [Name, Length] : {std::pair{"erJuridicalTIN", 20}, std::pair{"erPersonTIN", 12}, std::pair{"erPromoCode", 24}})
    Add<TgarEditRepositoryTextItem>(Owner, Items, Name)->GetProperties()->SetMaxLength(Length);
  // Values shown, not typed: an id list and a sales sum.
  auto* Numbers = Add<TgarEditRepositoryButtonItem>(Owner, Items, "erIntegerNumberList")->GetProperties();
  Numbers->SetButtons({});
  // Text is overwritten whatever it held before, so an empty list shows as an empty text.
  Numbers->OnGetDisplayText = [](const Variant& Value, std::string& Text) { Text = IntegerListText(Value); };
  auto* Sum = Add<TgarEditRepositoryButtonItem>(Owner, Items, "erBonusSchemeLevelSalesSumDisplayText")->GetProperties();
  Sum->SetButtons({});
  Sum->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Sum->OnGetDisplayText = [](const Variant& Value, std::string& Text) { Text = MoneyKeyText(Value); };
  Add<TgarEditRepositoryMultiLanguageMemoItem>(Owner, Items, "erText");
  Add<TvkcEditRepositoryIconItem>(Owner, Items, "erIcon");
}
