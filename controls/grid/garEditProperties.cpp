/*
 * Holds the settings behind the grid's editors: each properties class keeps its options and turns
 * a Variant into the text to show, and a few also parse typed text back. Setters end in Changed(),
 * which emits PropertiesChanged at once or, inside BeginUpdate/EndUpdate, leaves one signal for
 * the closing call. Assign runs up the class chain, every level copying its own fields before
 * calling its base, so the signal goes out when the copy is complete. At the end, repository items
 * take ownership of properties objects, and one shared repository is created on demand.
 */
#include "controls/grid/garEditProperties.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "engine/oxCollation.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "controls/grid/garImageComboLook.h"
#include "controls/grid/garDateEditLook.h"
#include "controls/pulImageList.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

// ---- the base ------------------------------------------------------------------------------------

TgarEditProperties::TgarEditProperties(QObject* Owner)
    : QObject(Owner), FClickKey(int(Qt::ControlModifier) | int(Qt::Key_Return)) {}

// Last step of every Assign chain in this unit. It copies options, buttons and event handlers
// alike, but not the update count or the link to a repository item, which belong to the object
// itself.
void TgarEditProperties::Assign(const TgarEditProperties& S) {
  BeginUpdate();
  FReadOnly = S.FReadOnly;
  FImmediatePost = S.FImmediatePost;
  FAutoTrim = S.FAutoTrim;
  FSuppressControlChars = S.FSuppressControlChars;
  FMaxLength = S.FMaxLength;
  FClickKey = S.FClickKey;
  FAlignment = S.FAlignment;
  FButtons = S.FButtons;
  OnButtonClick = S.OnButtonClick;
  OnChange = S.OnChange;
  OnEditValueChanged = S.OnEditValueChanged;
  OnValidate = S.OnValidate;
  // Only sets the flag here; EndUpdate emits the signal, or leaves it to an outer update block
  // that is still open.
  Changed();
  EndUpdate();
}

// Null and empty values both show as empty text; the focus argument has no effect at this level.
std::string TgarEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  return VarToStr(Value);
}

void TgarEditProperties::SetReadOnly(bool V) {
  // Setting the same value again sends no signal, unlike the other setters here, which notify even
  // when nothing changed.
  if (V == FReadOnly) return;
  FReadOnly = V;
  Changed();
}

void TgarEditProperties::SetMaxLength(int V) {
  FMaxLength = std::max(0, V);
  Changed();
}

std::string TgarEditProperties::CleanEditingText(const std::string& Text) const {
  std::string T = Text;
  // The cast to uint8_t matters: with a signed char, bytes above 127 would be negative and
  // non-Latin text would be erased as control characters. Tab, CR and LF stay.
  if (FSuppressControlChars)
    T.erase(std::remove_if(T.begin(), T.end(),
                           [](char C) { return uint8_t(C) < 32 && C != '\t' && C != '\n' && C != '\r'; }),
            T.end());
  // Trims trailing blanks only. It must follow the control character step: "a", blank, #1 first
  // loses the #1 and then the blank, while the other order would leave "a" with its blank.
  if (FAutoTrim)
    while (!T.empty() && T.back() == ' ') T.pop_back();
  return T;
}

void TgarEditProperties::SetAlignment(Qt::Alignment V) {
  FAlignment = V;
  Changed();
}

void TgarEditProperties::SetButtons(const std::vector<TgarEditButton>& V) {
  FButtons = V;
  Changed();
}

// Returns the new button's index in the list; SetButtons replaces the list, so indexes kept from
// before then no longer hold.
int TgarEditProperties::AddButton(const TgarEditButton& Button) {
  FButtons.push_back(Button);
  Changed();
  return int(FButtons.size()) - 1;
}

void TgarEditProperties::BeginUpdate() { ++FUpdateCount; }

void TgarEditProperties::EndUpdate(bool Repaint) {
  // An EndUpdate without a BeginUpdate is ignored, so the count can't go below zero. In nested
  // blocks only the outermost call gets past this line, and its Repaint argument alone decides
  // about the signal.
  if (FUpdateCount == 0 || --FUpdateCount > 0) return;
  if (FChangedInUpdate && Repaint) {
    // Cleared before the signal, so a listener that opens its own update block starts with a clean
    // flag.
    FChangedInUpdate = false;
    emit PropertiesChanged();
  }
  // With Repaint false the pending change is dropped without a signal.
  FChangedInUpdate = false;
}

void TgarEditProperties::Changed() {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  emit PropertiesChanged();
}

// ---- text editors ----------------------------------------------------------------------------------

void TgarTextEditProperties::Assign(const TgarEditProperties& Source) {
  // The cast lets a source of another class be assigned too: it skips the fields the two don't
  // share, and the base call still copies the common ones. The overrides below follow the same
  // pattern.
  if (auto* S = dynamic_cast<const TgarTextEditProperties*>(&Source)) {
    FCharCase = S->FCharCase;
    FPassword = S->FPassword;
  }
  TgarEditProperties::Assign(Source);
}

void TgarMaskEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarMaskEditProperties*>(&Source)) FEditMask = S->FEditMask;
  TgarTextEditProperties::Assign(Source);
}

void TgarMaskEditProperties::SetEditMask(const std::string& V) {
  FEditMask = V;
  Changed();
}

void TgarMemoProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarMemoProperties*>(&Source)) FWantReturns = S->FWantReturns;
  TgarTextEditProperties::Assign(Source);
}

std::string TgarMemoProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  // One line in a cell: line breaks show as blanks.
  std::string T = TgarTextEditProperties::GetDisplayText(Value, Focused);
  // Each character is replaced singly, so a CR LF pair becomes two blanks and the text keeps its
  // length. The focused text keeps its line breaks.
  if (!Focused) std::replace_if(T.begin(), T.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
  return T;
}

TgarButtonEditProperties::TgarButtonEditProperties(QObject* Owner) : TgarTextEditProperties(Owner) {
  TgarEditButton B;
  B.Kind = bkEllipsis;
  B.Default = true;
  ButtonsForUpdate().push_back(B);
}

void TgarButtonEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarButtonEditProperties*>(&Source)) OnGetDisplayText = S->OnGetDisplayText;
  TgarTextEditProperties::Assign(Source);
}

// A handler replaces the default text entirely: it starts from an empty string, and if it leaves
// that empty, nothing is shown.
std::string TgarButtonEditProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  if (!OnGetDisplayText) return TgarTextEditProperties::GetDisplayText(Value, Focused);
  std::string Text;
  OnGetDisplayText(Value, Text);
  return Text;
}

TgarSpinEditProperties::TgarSpinEditProperties(QObject* Owner) : TgarTextEditProperties(Owner) {
  SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TgarSpinEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarSpinEditProperties*>(&Source)) {
    FFloat = S->FFloat;
    FMin = S->FMin;
    FMax = S->FMax;
    FIncrement = S->FIncrement;
  }
  TgarTextEditProperties::Assign(Source);
}

// Brings a value into the allowed range and type. Null, empty and unconvertible values come back
// unchanged instead of raising.
Variant TgarSpinEditProperties::Limited(const Variant& V) const {
  if (V.IsNull() || V.IsEmpty()) return V;
  double D = 0;
  try {
    D = V.AsDouble();
  } catch (const Exception&) {
    return V;
  }
  // Both limits at 0 mean no limits. As soon as one is set both apply, so 0 and 10 also bar
  // negative numbers. FMin must not exceed FMax, as std::clamp requires.
  if (FMin != 0 || FMax != 0) D = std::clamp(D, FMin, FMax);
  if (FFloat) return Variant(D);
  // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  return Variant(int64_t(std::llround(D)));
}

std::string TgarSpinEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  // A value that can't be converted is shown as its plain text, so painting a cell doesn't fail on
  // bad data.
  try {
    return FFloat ? FloatToStr(Value.AsDouble()) : IntToStr(Value.AsInt64());
  } catch (const Exception&) {
    return VarToStr(Value);
  }
}

namespace {

std::string FormatDigits(const std::string& Format, double Value, bool Thousands, const TFormatSettings& FS);

// The platform's number formats for display: "," anywhere asks for thousand separators; the
// zeros and number signs after the point give the decimals (zeros always shown); text outside
// the digits is kept.
std::string FormatNumberDisplay(const std::string& Format, double Value) {
  const TFormatSettings& FS = FormatSettings();
  const bool Thousands = Format.find(',') != std::string::npos;
  std::string F = Format;
  // The commas are only a switch, so their position doesn't matter: ",0.00" goes on as "0.00" with
  // Thousands set.
  F.erase(std::remove(F.begin(), F.end(), ','), F.end());
  return FormatDigits(F, Value, Thousands, FS);
}

// With "0.0#" and 1234.5, MinDec is 1 and MaxDec 2, so Rounded is 123450, IntPart 1234 and Frac
// 50. The decimals "50" lose their optional zero, and the result is 1234, the decimal separator
// and 5, grouped if Thousands is set.
std::string FormatDigits(const std::string& Format, double Value, bool Thousands, const TFormatSettings& FS) {
  size_t First = Format.find_first_of("0#");
  // A format without placeholders is returned as it stands, and the number doesn't appear.
  if (First == std::string::npos) return Format;
  size_t Last = Format.find_last_of("0#");
  // Everything before the first and after the last placeholder is literal text. Zeros before the
  // point don't pad: "000" shows 7 as "7".
  const std::string Prefix = Format.substr(0, First), Suffix = Format.substr(Last + 1);
  const std::string Digits = Format.substr(First, Last - First + 1);
  int MinDec = 0, MaxDec = 0;
  if (const size_t P = Digits.find('.'); P != std::string::npos)
    for (size_t I = P + 1; I < Digits.size(); ++I) {
      // A zero makes all decimals up to its place mandatory, so ".#0" always shows two.
      if (Digits[I] == '0') MinDec = ++MaxDec;
      else if (Digits[I] == '#') ++MaxDec;
    }
  const bool Negative = Value < 0;
  const double Scale = std::pow(10.0, MaxDec);
  // Rounded half away from zero, as the platform rounds.
  const double Rounded = std::floor(std::fabs(Value) * Scale + 0.5);
  const double IntPart = std::floor(Rounded / Scale);
  long long Frac = (long long)(Rounded - IntPart * Scale);
  std::string Int = IntToStr(int64_t(IntPart));
  // Works from the right, so an insertion doesn't shift the places still to come: 1234567 is split
  // at 4 and then at 1. Stopping above 0 keeps a separator from leading "123". A zero separator
  // character turns grouping off.
  if (Thousands && FS.ThousandSeparator)
    for (int I = int(Int.size()) - 3; I > 0; I -= 3) Int.insert(size_t(I), 1, FS.ThousandSeparator);
  std::string Dec;
  if (MaxDec > 0) {
    Dec = std::to_string(Frac);
    // Puts back the leading zeros the integer lost: for 3.05 Frac is 5 and must become "05", or
    // the number would read as 3.5.
    Dec.insert(0, size_t(MaxDec) - Dec.size(), '0');
    while (int(Dec.size()) > MinDec && Dec.back() == '0') Dec.pop_back();
  }
  // The sign depends on the rounded number, so -0.004 with two decimals shows as zero without a
  // minus. It stands after the prefix, next to the digits.
  std::string R = Prefix + (Negative && Rounded != 0 ? "-" : "") + Int;
  // When all decimals were optional zeros the separator goes too: "0.##" shows 5 as "5".
  if (!Dec.empty()) R += FS.DecimalSeparator + Dec;
  return R + Suffix;
}

}  // namespace

// Hands out the static itself, so a caller can change the format for every currency editor whose
// own format is empty. Such a change sends no PropertiesChanged; the new format shows when the
// text is next asked for.
std::string& DefaultCurrencyDisplayFormat() {
  // Two currency decimals, the system's (Russian) settings' number.
  static std::string Format = ",0.00";
  return Format;
}

TgarCurrencyEditProperties::TgarCurrencyEditProperties(QObject* Owner) : TgarTextEditProperties(Owner) {
  SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TgarCurrencyEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarCurrencyEditProperties*>(&Source)) {
    FDisplayFormat = S->FDisplayFormat;
    FDecimalPlaces = S->FDecimalPlaces;
  }
  TgarTextEditProperties::Assign(Source);
}

// Focused, 1234.5 shows ungrouped and unpadded; unfocused, ",0.00" gives it grouping and two
// decimals. Values that aren't numbers show as plain text in both cases.
std::string TgarCurrencyEditProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  double D = 0;
  try {
    D = Value.AsDouble();
  } catch (const Exception&) {
    return VarToStr(Value);
  }
  // While typing, the plain number; otherwise the display format.
  if (Focused) return FloatToStr(D);
  return FormatNumberDisplay(FDisplayFormat.empty() ? DefaultCurrencyDisplayFormat() : FDisplayFormat, D);
}

void TgarCheckBoxProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarCheckBoxProperties*>(&Source)) {
    FCaption = S->FCaption;
    FChecked = S->FChecked;
    FUnchecked = S->FUnchecked;
    FAllowGrayed = S->FAllowGrayed;
  }
  TgarEditProperties::Assign(Source);
}

// Returns 1 for checked, 0 for unchecked and -1 for anything else. Null is tested first and gives
// -1 even if FUnchecked is itself null. If both values are the same, checked wins.
int TgarCheckBoxProperties::StateOf(const Variant& Value) const {
  if (Value.IsNull() || Value.IsEmpty()) return -1;
  if (VarSameValues(Value, FChecked)) return 1;
  if (VarSameValues(Value, FUnchecked)) return 0;
  return -1;
}

std::string TgarCheckBoxProperties::GetDisplayText(const Variant& Value, bool) const {
  switch (StateOf(Value)) {
    case 1: return BoolToStr(true);
    case 0: return BoolToStr(false);
    default: return {};
  }
}

void TgarRadioGroupProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarRadioGroupProperties*>(&Source)) {
    FItems = S->FItems;
    FColumns = S->FColumns;
  }
  TgarEditProperties::Assign(Source);
}

// The first match wins when items share a value. Null gets no special treatment here and is
// compared like other values.
int TgarRadioGroupProperties::IndexOf(const Variant& Value) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (VarSameValues(FItems[I].Value, Value)) return int(I);
  return -1;
}

std::string TgarRadioGroupProperties::GetDisplayText(const Variant& Value, bool) const {
  const int I = IndexOf(Value);
  return I < 0 ? std::string() : FItems[size_t(I)].Caption;
}

void TgarImageProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarImageProperties*>(&Source)) FStretch = S->FStretch;
  TgarEditProperties::Assign(Source);
}

std::string TgarImageProperties::GetDisplayText(const Variant&, bool) const { return {}; }

// ---- drop-down editors ------------------------------------------------------------------------------

TgarCustomDropDownEditProperties::TgarCustomDropDownEditProperties(QObject* Owner) : TgarTextEditProperties(Owner) {
  TgarEditButton B;
  B.Kind = bkDown;
  B.Default = true;
  ButtonsForUpdate().push_back(B);
}

void TgarCustomDropDownEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarCustomDropDownEditProperties*>(&Source)) {
    FDropDownButton = S->FDropDownButton;
    FImmediateDropDown = S->FImmediateDropDown;
    FDropDownRows = S->FDropDownRows;
    FDropDownWidth = S->FDropDownWidth;
    FDropDownSizeable = S->FDropDownSizeable;
    FStyle = S->FStyle;
  }
  TgarTextEditProperties::Assign(Source);
}

int TgarCustomDropDownEditProperties::DropDownButtonIndex() const {
  // An index set explicitly wins and isn't checked against the list, so it must be kept in step
  // when buttons change. Otherwise the first bkDown button counts, and -1 means there is none.
  if (FDropDownButton >= 0) return FDropDownButton;
  for (size_t I = 0; I < Buttons().size(); ++I)
    if (Buttons()[I].Kind == bkDown) return int(I);
  return -1;
}

void TgarCustomDropDownEditProperties::SetEditingStyle(TgarEditingStyle V) {
  FStyle = V;
  Changed();
}

TgarDateEditProperties::TgarDateEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esEdit);
}

void TgarDateEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarDateEditProperties*>(&Source)) {
    FShowTime = S->FShowTime;
    // The short time option is a dynamic property, not a field, so it needs its own copy step.
    SetDateEditShortTime(this, DateEditShortTime(S));
  }
  TgarCustomDropDownEditProperties::Assign(Source);
}

std::string TgarDateEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  TDateTime D;
  try {
    D = Value.AsDateTime();
  } catch (const Exception&) {
    return VarToStr(Value);
  }
  // NoDate stands for a missing date and shows as empty text, like null.
  if (D.Value == NoDate.Value) return {};
  const TFormatSettings& FS = FormatSettings();
  if (!FShowTime) return FormatDateTime(FS.ShortDateFormat, D);
  // Midnight shows the date alone, as the full form does.
  const double Day = std::fabs(D.Value - std::trunc(D.Value));
  // The fraction of the day is rounded to milliseconds, and the modulo turns a full 86400000 into
  // 0, so a value a hair before midnight still counts as midnight. Half past twelve gives 45000000
  // and shows its time. In these formats "nn" is minutes.
  if (DateEditShortTime(this) && std::llround(Day * 86400000.0) % 86400000 != 0) return FormatDateTime(FS.ShortDateFormat + " hh:nn", D, FS);
  return DateTimeToStr(D);
}

namespace {
constexpr const char* ShortTimeProperty = "garDateEditShortTime";
}  // namespace

bool DateEditShortTime(const QObject* Properties) {
  // A property that was never set gives an invalid QVariant, which reads as false.
  return Properties && Properties->property(ShortTimeProperty).toBool();
}

void SetDateEditShortTime(QObject* Properties, bool On) {
  // An invalid QVariant removes the dynamic property, so off and never set are the same state. No
  // PropertiesChanged is sent from here.
  if (Properties) Properties->setProperty(ShortTimeProperty, On ? QVariant(true) : QVariant());
}

// Blank text means no date and gives Null; text that isn't a date raises EConvertError.
Variant TgarDateEditProperties::ParseText(const std::string& Text) const {
  const std::string T = Trim(Text);
  if (T.empty()) return Variant::Null();
  TDateTime D;
  if (!TryStrToDateTime(T, D)) throw EConvertError("'" + T + "' - неправильная дата");
  // Drops a typed time when only dates are kept: 45000.75 becomes 45000.
  if (!FShowTime) D.Value = std::floor(D.Value);
  return Variant(D);
}

void TgarTimeEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarTimeEditProperties*>(&Source)) FShowSeconds = S->FShowSeconds;
  TgarTextEditProperties::Assign(Source);
}

std::string TgarTimeEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  try {
    return FormatDateTime(FShowSeconds ? "hh:nn:ss" : "hh:nn", Value.AsDateTime());
  } catch (const Exception&) {
    return VarToStr(Value);
  }
}

Variant TgarTimeEditProperties::ParseText(const std::string& Text) const {
  const std::string T = Trim(Text);
  if (T.empty()) return Variant::Null();
  int H = 0, M = 0, S = 0;
  char C1 = 0, C2 = 0;
  // Any single character may separate the parts, so "9:30" and "9.30" both read three items. Five
  // items mean seconds were given; "9:30:" reads four and takes 0 seconds.
  const int N = std::sscanf(T.c_str(), "%d%c%d%c%d", &H, &C1, &M, &C2, &S);
  TDateTime V;
  // A lone number such as "930" reads one item and is refused. TryEncodeTime rejects hours,
  // minutes or seconds out of range.
  if (N < 3 || !TryEncodeTime(H, M, N >= 5 ? S : 0, 0, V)) throw EConvertError("'" + T + "' - неправильное время");
  return Variant(V);
}

void TgarComboBoxProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarComboBoxProperties*>(&Source)) {
    FItems = S->FItems;
    FSorted = S->FSorted;
  }
  TgarCustomDropDownEditProperties::Assign(Source);
}

void TgarMRUEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarMRUEditProperties*>(&Source)) FMaxItemCount = S->FMaxItemCount;
  TgarComboBoxProperties::Assign(Source);
}

// Moves a text to the front, in its new spelling: adding "A" to "b", "a", "c" gives "A", "b", "c".
// Text must not refer to an element of the list itself, as the erase shifts the strings before the
// insert reads it.
void TgarMRUEditProperties::AddItem(const std::string& Text) {
  if (Text.empty()) return;
  auto& L = Items();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const std::string& T) { return AnsiSameText(T, Text); }), L.end());
  L.insert(L.begin(), Text);
  // Cuts the oldest entries off the end; a limit of 0 or less means no limit.
  if (FMaxItemCount > 0 && int(L.size()) > FMaxItemCount) L.resize(size_t(FMaxItemCount));
  Changed();
}

TgarImageComboBoxProperties::TgarImageComboBoxProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetEditingStyle(esFixedList);
}

void TgarImageComboBoxProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarImageComboBoxProperties*>(&Source)) {
    FItems = S->FItems;
    FImages = S->FImages;
    OnDropDownFilter = S->OnDropDownFilter;
  }
  // Stands outside the cast, so a source without look flags, whatever its class, clears the flags
  // here.
  SetImageComboLook(this, ImageComboLook(&Source));
  TgarCustomDropDownEditProperties::Assign(Source);
}

// Gives the first item with this value, or -1; GetDisplayText shows empty text for a value not in
// the list.
int TgarImageComboBoxProperties::IndexOf(const Variant& Value) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (VarSameValues(FItems[I].Value, Value)) return int(I);
  return -1;
}

std::string TgarImageComboBoxProperties::GetDisplayText(const Variant& Value, bool) const {
  // With pictures only, the text is empty even for a value that has a description.
  if (ImageComboLook(this) & ilPicturesOnly) return {};
  const int I = IndexOf(Value);
  return I < 0 ? std::string() : FItems[size_t(I)].Description;
}

namespace {
constexpr const char* LookProperty = "garImageComboLook";
}  // namespace

uint8_t ImageComboLook(const QObject* Properties) {
  return Properties ? uint8_t(Properties->property(LookProperty).toUInt()) : 0;
}

void SetImageComboLook(QObject* Properties, uint8_t Flags) {
  // Zero flags remove the dynamic property, which ImageComboLook then reads as 0 again.
  if (Properties) Properties->setProperty(LookProperty, Flags ? QVariant(uint(Flags)) : QVariant());
}

// The sort is stable, so items with equal descriptions keep their former order.
void SortImageComboBoxItems(std::vector<TgarImageComboBoxItem>& Items) {
  std::stable_sort(Items.begin(), Items.end(), [](const TgarImageComboBoxItem& A, const TgarImageComboBoxItem& B) {
    return CompareStringSort(A.Description.data(), A.Description.size(), B.Description.data(),
                             B.Description.size(), true) < 0;
  });
}

TgarCalcEditProperties::TgarCalcEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esEdit);
}

void TgarCalcEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarCalcEditProperties*>(&Source)) FPrecision = S->FPrecision;
  TgarCustomDropDownEditProperties::Assign(Source);
}

std::string TgarCalcEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  try {
    return FloatToStr(Value.AsDouble());
  } catch (const Exception&) {
    return VarToStr(Value);
  }
}

TgarPopupEditProperties::TgarPopupEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esEdit);
}

void TgarPopupEditProperties::Assign(const TgarEditProperties& Source) {
  // Both properties objects then name the same control; the widget itself is not duplicated.
  if (auto* S = dynamic_cast<const TgarPopupEditProperties*>(&Source)) FPopupControl = S->FPopupControl;
  TgarCustomDropDownEditProperties::Assign(Source);
}

// ---- the repository ----------------------------------------------------------------------------------

TgarEditRepositoryItem::TgarEditRepositoryItem(TgarEditProperties* Properties, QObject* Owner)
    : QObject(Owner), FProperties(Properties) {
  // The item becomes the QObject parent, so deleting it deletes the properties as well, whoever
  // owned them before. Properties must not be null.
  FProperties->setParent(this);
  FProperties->FRepositoryItem = this;
}

// Lists direct children only, in the order Qt keeps them, and skips children of other classes.
std::vector<TgarEditRepositoryItem*> TgarEditRepository::Items() const {
  std::vector<TgarEditRepositoryItem*> L;
  for (QObject* C : children())
    if (auto* I = qobject_cast<TgarEditRepositoryItem*>(C)) L.push_back(I);
  return L;
}

namespace {
// Returns the pointer by reference, so that creating and freeing work on the same slot.
TgarEditRepository*& DefaultRepositorySlot() {
  static TgarEditRepository* R = nullptr;
  return R;
}
}  // namespace

// Made on first use, and made anew if asked for after FreeDefaultEditRepository; pointers obtained
// before that call are then invalid.
TgarEditRepository* DefaultEditRepository() {
  if (!DefaultRepositorySlot()) DefaultRepositorySlot() = new TgarEditRepository;
  return DefaultRepositorySlot();
}

void FreeDefaultEditRepository() {
  delete DefaultRepositorySlot();
  // The reset keeps a second call harmless, since deleting null does nothing, and lets
  // DefaultEditRepository start afresh.
  DefaultRepositorySlot() = nullptr;
}
