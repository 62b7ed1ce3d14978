/*
 * Fills check-combo lists from a dataset and converts between an editor's value and the checked
 * state of each item. Each value format comes as a trio: value to states when the editor shows a
 * value, states to value when it stores one, and a click rule that may refuse a toggle through
 * AllowToggle. The Set...Handlers functions install a trio as callbacks on the properties object,
 * which passes itself back as the sender. States are matched to items by position, while values
 * hold only item tags, so the item list must not change between reading a value and writing it
 * back.
 */
#include "tourism/ui/vkcCheckCombos.h"

#include <algorithm>

#include "clientdata/DB.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/reference/vkcCommonHints.h"

namespace {

constexpr const char* AllText = "(Все)";

// Optional fields reach this as a null pointer when the dataset lacks them, so an absent field and
// a null value both count as false.
bool Flag(TField* F) { return F && !F->IsNull() && F->AsBoolean(); }

// The first item with tag 0 (the "all" item), -1 when none.
int AllItem(const std::vector<TgarCheckComboBoxItem>& Items) {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].Tag == 0) return int(I);
  return -1;
}

}  // namespace

uint32_t BitSetOf(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return 0;
  // A value that cannot be converted ends as 0, which the bit-set readers below take as "all"
  // instead of letting the exception reach the editor.
  try {
    // A negative 32-bit integer carries bit 31; a 64-bit value its low 32 bits.
    return uint32_t(uint64_t(Value.AsInt64()) & 0xFFFFFFFFu);
  } catch (...) {
    return 0;
  }
}

// Masking with 31 keeps the shift below the 32-bit width, beyond which it would be undefined. Tags
// 32 apart therefore share a bit: tag 100 tests bit 4, as does tag 4.
bool IsBitSet(const Variant& Value, int32_t Bit) { return (BitSetOf(Value) >> (uint32_t(Bit) & 31u)) & 1u; }

// The new list is built aside and moved into the properties only once it is complete, so a failure
// while reading records leaves the old items in place. The exception is passed on after the
// controls and the update lock are released.
void FillCheckComboBoxItems(TgarCheckComboBoxProperties* P, TDataSet& D, bool SplitById, const std::string& FirstItemText,
                            const std::string& SecondItemText, uint32_t Language) {
  P->BeginUpdate();
  try {
    if (!D.Active()) D.Open();
    D.DisableControls();
    // The loop below walks the whole dataset, so the position is remembered here and restored
    // before the controls are enabled again; otherwise bound controls would jump to another
    // record.
    const TBookmark Saved = D.GetBookmark();
    // With SplitById, id 999 goes to Small and keeps its dataset order, while id 1000 goes to
    // Items and is sorted. Without it, everything is sorted.
    std::vector<TgarCheckComboBoxItem> Items, Small;
    TField* Id = D.FieldByName("Id");
    TField* Short = D.FindField("ShortName");
    TField* Name = D.FindField("Name_multilanguage");
    // Remembers which field was found, because the multi-language one has to be resolved through
    // GetMLText and the plain Name is read directly. Name is a fallback for a missing field, not
    // for an empty translation.
    const bool MLName = Name != nullptr;
    if (!Name) Name = D.FindField("Name");
    TField* Inactive = D.FindField("Inactive");
    TField* External = D.FindField("ExternalOwned");
    for (D.First(); !D.Eof(); D.Next()) {
      TgarCheckComboBoxItem It;
      It.Tag = Id->AsInteger();
      const std::string ShortName = Short ? Short->AsString() : std::string();
      std::string N;
      if (Name && !Name->IsNull()) N = MLName ? WideToUtf8(GetMLText(Name->AsVariant(), Language)) : Name->AsString();
      std::string ShortDescription;
      // Externally owned records get the full-name form even when the switch is off. For short
      // name "AB" and name "Cd" that form gives "Cd", and the other gives "AB (Cd)" in the list
      // with "AB" in the edit field. A record without a name shows its short name in both forms.
      if (VkcSwitches().ShowFullNames || Flag(External)) {
        It.Description = N.empty() ? ShortName : N;
        ShortDescription = N.empty() ? ShortName : TruncateTextWithSuffix(N, 24, "…");
      } else {
        It.Description = N.empty() ? ShortName : ShortName + " (" + N + ")";
        ShortDescription = ShortName;
      }
      // The list shows descriptions, the edit field short ones; an inactive record is marked in both
      // (its description once sorted).
      It.ShortDescription = Flag(Inactive) ? "~" + ShortDescription : ShortDescription;
      (SplitById && It.Tag < 1000 ? Small : Items).push_back(It);
    }
    // Sorting comes before the "~" is put on the descriptions, so inactive records stand in their
    // alphabetical place and are not grouped by the mark.
    SortCheckComboBoxItems(Items);
    std::vector<TgarCheckComboBoxItem> All;
    All.push_back({FirstItemText.empty() ? AllText : FirstItemText, 0});
    All.insert(All.end(), Small.begin(), Small.end());
    if (!SecondItemText.empty()) All.push_back({SecondItemText, 0});
    All.insert(All.end(), Items.begin(), Items.end());
    // The mark set on the short description in the loop above carries the inactive flag across the
    // sort; here it is copied to the full description, which the drop-down filter tests.
    for (TgarCheckComboBoxItem& It : All)
      if (It.ShortDescription.rfind('~', 0) == 0) It.Description = "~" + It.Description;
    P->Items() = std::move(All);
    D.GotoBookmark(Saved);
    D.EnableControls();
  } catch (...) {
    D.EnableControls();
    P->EndUpdate();
    throw;
  }
  P->Changed();
  P->EndUpdate();
}

// Without items, States is left untouched. Bit 0 has no special meaning here, unlike in
// BitSetEditValueToStates: value 5 checks the items whose tags fall on bits 0 and 2, and item 0
// stays unchecked.
void GetCheckComboItemStates(const TgarCheckComboBoxProperties* P, const Variant& Value, TgarCheckStates& States) {
  const auto& Items = P->Items();
  if (Items.empty()) return;
  States.assign(Items.size(), false);
  const uint32_t Bits = BitSetOf(Value);
  if (Bits == 0) {
    States[0] = true;
    return;
  }
  // Starts at 1 because item 0 stands for "all" and is checked only when no bit is set.
  for (size_t I = 1; I < Items.size(); ++I) States[I] = IsBitSet(Value, Items[I].Tag);
}

void GetCheckComboMaskValue(const TgarCheckComboBoxProperties* P, const TgarCheckStates& States, Variant& Value) {
  uint32_t Bits = 0;
  const auto& Items = P->Items();
  for (size_t I = 1; I < Items.size() && I < States.size(); ++I)
    if (States[I]) Bits |= 1u << (uint32_t(Items[I].Tag) & 31u);
  // The bits are widened to 64 bits so that bit 31 is stored as 2147483648 and not as a negative
  // number; BitSetOf reads both forms alike.
  Value = Bits == 0 ? Variant::Null() : Variant(static_cast<long long>(Bits));
}

// AllowToggle is changed only when a checked item is clicked; in the other cases the caller's
// setting stands and the click goes through.
void ApplyCheckComboAllItemRule(TgarCheckComboBox* Box, int Index, bool& AllowToggle) {
  // The states are copied before item 0 is cleared. The loops start at 1, so the "all" item never
  // counts as the other checked item that permits an uncheck.
  const TgarCheckStates States = Box->States();
  if (Index <= 0) {
    for (size_t I = 1; I < States.size(); ++I) Box->SetItemState(int(I), false);
    return;
  }
  Box->SetItemState(0, false);
  if (size_t(Index) < States.size() && States[size_t(Index)]) {
    bool Other = false;
    for (size_t I = 1; I < States.size(); ++I) Other |= I != size_t(Index) && States[I];
    AllowToggle = Other;
  }
}

// ---- id sets ------------------------------------------------------------------------------------------

void IdSetEditValueToStates(const TgarCheckComboBoxProperties* P, const Variant& Value, TgarCheckStates& States) {
  const auto& Items = P->Items();
  if (Items.empty()) return;
  States.assign(Items.size(), false);
  const int All = AllItem(Items);
  const std::string Text = VarIsEmptyValue(Value) ? std::string() : PackedIdBytes(Value);
  // Without an "all" item the list test also runs for an empty value, since there is nothing to
  // check in its place. The "all" item is left out of the test, so an id 0 in the list does not
  // check it; a second item with tag 0 is tested like a record.
  if (!Text.empty() || All < 0) {
    for (size_t I = 0; I < Items.size(); ++I)
      if (int(I) != All) States[I] = IsIdInPackedList(Items[I].Tag, Value);
  } else {
    States[size_t(All)] = true;
  }
}

void IdSetStatesToEditValue(const TgarCheckComboBoxProperties* P, const TgarCheckStates& States, Variant& Value) {
  const auto& Items = P->Items();
  const int All = AllItem(Items);
  TIntegerArray Ids;
  for (size_t I = 0; I < Items.size() && I < States.size(); ++I)
    if (States[I] && int(I) != All) Ids.push_back(Items[I].Tag);
  const std::string Packed = PackIds(Ids);
  // Null stands for "all" only when the list has such an item. Without one, an empty selection is
  // stored as the packed text of no ids, so that it is not mistaken for "all".
  if (!Packed.empty() || All < 0)
    Value = Variant::FromAnsi(Packed);
  else
    Value = Variant::Null();
}

void IdSetClickCheck(TgarCheckComboBox* Box, int Index, bool& AllowToggle) {
  const auto& Items = Box->FullItems();
  const TgarCheckStates States = Box->States();
  const int All = AllItem(Items);
  if (Index < 0 || size_t(Index) >= States.size()) return;
  if (Index == All) {
    // Unchecking "all" is refused, since it would leave nothing checked. Checking it clears the
    // records first, and the toggle itself then sets the item.
    if (States[size_t(Index)]) {
      AllowToggle = false;
      return;
    }
    for (size_t I = 0; I < States.size(); ++I)
      if (int(I) != All) Box->SetItemState(int(I), false);
    return;
  }
  // Checking a record is always let through and leaves the "all" item's state alone;
  // IdSetStatesToEditValue skips that item, so the value holds just the record ids.
  if (!States[size_t(Index)]) return;
  bool Other = false;
  // The "all" item does not count as another choice, so the last checked record cannot be
  // unchecked; the user goes back to "all" by clicking that item.
  for (size_t I = 0; I < States.size(); ++I) Other |= int(I) != Index && int(I) != All && States[I];
  AllowToggle = Other;
}

// ---- bit sets -----------------------------------------------------------------------------------------

void BitSetEditValueToStates(const TgarCheckComboBoxProperties* P, const Variant& Value, TgarCheckStates& States) {
  const auto& Items = P->Items();
  if (Items.empty()) return;
  States.assign(Items.size(), false);
  const uint32_t Bits = BitSetOf(Value);
  // Bit 0 belongs to the "all" item in this family, so value 5 checks item 0 alone although bit 2
  // is set too.
  if (Bits == 0 || (Bits & 1u)) {
    States[0] = true;
    return;
  }
  for (size_t I = 1; I < Items.size(); ++I) States[I] = IsBitSet(Value, Items[I].Tag);
}

void BitSetStatesToEditValue(const TgarCheckComboBoxProperties* P, const TgarCheckStates& States, Variant& Value) {
  const auto& Items = P->Items();
  uint32_t Bits = 0;
  for (size_t I = 1; I < Items.size() && I < States.size(); ++I)
    if (States[I]) Bits |= 1u << (uint32_t(Items[I].Tag) & 31u);
  // Neither 0 nor 1 names an item besides "all", so both are stored as Null; tags 1 and 2 together
  // give 6.
  Value = Bits > 1 ? Variant(static_cast<long long>(Bits)) : Variant::Null();
}

void BitSetClickCheck(TgarCheckComboBox* Box, int Index, bool& AllowToggle) {
  if (Index < 0) return;
  if (Index == 0) {
    for (size_t I = 1; I < Box->States().size(); ++I) Box->SetItemState(int(I), false);
    return;
  }
  Box->SetItemState(0, false);
  // Taken after item 0 has been cleared, unlike in ApplyCheckComboAllItemRule; the count below
  // starts at 1, so the result does not depend on that order.
  const TgarCheckStates States = Box->States();
  if (size_t(Index) >= States.size() || !States[size_t(Index)]) return;
  bool Other = false;
  for (size_t I = 1; I < States.size(); ++I) Other |= int(I) != Index && States[I];
  AllowToggle = Other;
}

// ---- binding ------------------------------------------------------------------------------------------

TgarCheckComboBox* CheckComboOf(QObject* Properties) {
  return Properties ? qobject_cast<TgarCheckComboBox*>(Properties->parent()) : nullptr;
}

void SetIdSetHandlers(TgarCheckComboBoxProperties* P) {
  P->OnEditValueToStates = [](QObject* S, const Variant& V, TgarCheckStates& St) {
    IdSetEditValueToStates(static_cast<TgarCheckComboBoxProperties*>(S), V, St);
  };
  P->OnStatesToEditValue = [](QObject* S, const TgarCheckStates& St, Variant& V) {
    IdSetStatesToEditValue(static_cast<TgarCheckComboBoxProperties*>(S), St, V);
  };
  P->OnClickCheck = [](QObject* S, int Index, bool& Allow) {
    // Properties whose parent is not a check combo have no box to work on; the click rule is then
    // skipped and Allow keeps its value.
    if (TgarCheckComboBox* Box = CheckComboOf(S)) IdSetClickCheck(Box, Index, Allow);
  };
  // An inactive record is listed only while it is checked.
  P->OnDropDownFilter = [](TgarCheckComboBox* Box, const TgarCheckComboBoxItem& Item, bool& Accept) {
    if (Item.Description.rfind("~", 0) != 0) return;
    const auto& Items = Box->FullItems();
    // The filter gets an item without its index, so the item is looked up again to find its state.
    // The tag alone is not enough, because the first and second fixed items both carry tag 0.
    for (size_t I = 0; I < Items.size() && I < Box->States().size(); ++I)
      if (Items[I].Tag == Item.Tag && Items[I].Description == Item.Description) {
        Accept = Box->States()[I];
        return;
      }
    Accept = false;
  };
}

// Installs no drop-down filter: if one was set before, by SetIdSetHandlers for example, it stays
// in force.
void SetBitSetHandlers(TgarCheckComboBoxProperties* P) {
  P->OnEditValueToStates = [](QObject* S, const Variant& V, TgarCheckStates& St) {
    BitSetEditValueToStates(static_cast<TgarCheckComboBoxProperties*>(S), V, St);
  };
  P->OnStatesToEditValue = [](QObject* S, const TgarCheckStates& St, Variant& V) {
    BitSetStatesToEditValue(static_cast<TgarCheckComboBoxProperties*>(S), St, V);
  };
  P->OnClickCheck = [](QObject* S, int Index, bool& Allow) {
    if (TgarCheckComboBox* Box = CheckComboOf(S)) BitSetClickCheck(Box, Index, Allow);
  };
}

void DeriveTypeOrderCheckCombo(TgarCheckComboBoxProperties& Target, const TgarCheckComboBoxProperties& Source) {
  // The order types fill their editors of another language their own way.
  auto OwnAssign = Target.OnAssign;
  // OnAssign is saved before this call and put back after it, so Target keeps its own handler
  // whatever Assign copies.
  Target.Assign(Source);
  Target.OnAssign = OwnAssign;
  std::vector<TgarCheckComboBoxItem>& Items = Target.Items();
  // Runs from the end so that erasing an item does not shift those still to be visited.
  for (size_t I = Items.size(); I-- > 0;) {
    const int32_t Tag = Items[I].Tag;
    if (Tag != 0 && Tag != 1 && Tag != 2 && Tag != 3 && Tag != 100 && Tag != 104) {
      Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(I));
      continue;
    }
    // "<short name> (<name>)" keeps its short name.
    std::string& Text = Items[I].Description;
    const size_t Open = Text.find('(');
    // Open - 1 also drops the space before the bracket: in "AB (CD)" Open is 3 and "AB" remains. A
    // text that starts with the bracket, such as "(Все)", is kept whole.
    if (Open != std::string::npos && Open >= 1) Text = Text.substr(0, Open - 1);
  }
}

void TourSetEditValueToStates(const TgarCheckComboBoxProperties* P, const Variant& Value, TgarCheckStates& States) {
  const auto& Items = P->Items();
  if (Items.empty()) return;
  States.assign(Items.size(), false);
  const int Any = AllItem(Items);
  const std::string Text = VarIsEmptyValue(Value) ? std::string() : PackedIdBytes(Value);
  if (!Text.empty() || Any < 0) {
    // Unlike in the id sets, the tag 0 item is tested like the rest, so a list holding 0 and a
    // tour id checks both.
    for (size_t I = 0; I < Items.size(); ++I) States[I] = IsIdInPackedList(Items[I].Tag, Value);
  } else {
    States[size_t(Any)] = true;
  }
}

void TourSetStatesToEditValue(const TgarCheckComboBoxProperties* P, const TgarCheckStates& States, Variant& Value) {
  const auto& Items = P->Items();
  TIntegerArray Ids;
  for (size_t I = 0; I < Items.size() && I < States.size(); ++I)
    if (States[I]) Ids.push_back(Items[I].Tag);
  Value = Variant::FromAnsi(PackIds(Ids));
}

void TourSetClickCheck(TgarCheckComboBox* Box, int Index, bool& AllowToggle) {
  const TgarCheckStates States = Box->States();
  if (Index < 0 || size_t(Index) >= States.size() || !States[size_t(Index)]) return;
  // Every item counts here, the tag 0 one included, and no click clears another item.
  bool Other = false;
  for (size_t I = 0; I < States.size(); ++I) Other |= int(I) != Index && States[I];
  AllowToggle = Other;
}

void SetTourSetHandlers(TgarCheckComboBoxProperties* P) {
  // Must come first: it supplies the drop-down filter, and the three handlers set below replace
  // its own. In the reverse order the id-set rules would win.
  SetIdSetHandlers(P);
  P->OnEditValueToStates = [](QObject* S, const Variant& V, TgarCheckStates& St) {
    TourSetEditValueToStates(static_cast<TgarCheckComboBoxProperties*>(S), V, St);
  };
  P->OnStatesToEditValue = [](QObject* S, const TgarCheckStates& St, Variant& V) {
    TourSetStatesToEditValue(static_cast<TgarCheckComboBoxProperties*>(S), St, V);
  };
  P->OnClickCheck = [](QObject* S, int Index, bool& Allow) {
    if (TgarCheckComboBox* Box = CheckComboOf(S)) TourSetClickCheck(Box, Index, Allow);
  };
}

std::string CheckComboVerboseHint(const TgarCheckComboBoxProperties& Properties, const Variant& Value, bool StripPrefix,
                                  const std::string& Excluded) {
  std::vector<TvkcCheckComboItem> Items;
  for (const TgarCheckComboBoxItem& I : Properties.Items()) {
    // The short part of a "short (long)" description (the whole text when it has no such form).
    std::string Short = I.Description;
    // The text is split only if it ends with a closing bracket: "AB (CD)" gives "AB", while "AB
    // (CD) E" stays whole. The first " (" decides, so "A (B) (C)" gives "A".
    if (const size_t Open = I.Description.find(" ("); Open != std::string::npos && Open > 0 && !I.Description.empty() &&
                                                      I.Description.back() == ')')
      Short = I.Description.substr(0, Open);
    Items.push_back({I.Tag, I.Description, Short});
  }
  std::string Text;
  GetCheckComboBoxText(Items, Properties.Delimiter(), Value, StripPrefix, Text, Excluded);
  return Text;
}

std::string CheckComboItemVerboseHint(const std::string& ItemName, const TgarCheckComboBoxProperties& Properties,
                                      const Variant& Value) {
  // Names are compared exactly, case included; a name not listed here gets the stripped form with
  // nothing excluded.
  if (ItemName == "erServiceTypeCheckComboBox" || ItemName == "erTypeOrderCheckComboBox")
    return CheckComboVerboseHint(Properties, Value, false);
  if (ItemName == "erSalesChannelCheckComboBox") return CheckComboVerboseHint(Properties, Value, true, "(Без канала)");
  return CheckComboVerboseHint(Properties, Value, true);
}
