/*
 * Registers the order book's remoting classes and holds the lists that carry remote order
 * information and errors as variants. Registration records which classes it added, and
 * unregistration removes just those. Error rows arrive as nested arrays that LoadFromVariant reads
 * leniently: a bad value becomes empty and a bad row is skipped. A separate helper unifies the
 * line breaks of remote messages.
 */
#include "orders/model/vkoRemotingLists.h"

#include "connection/rotConnectionConfiguration.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

// One class to register; the flags and the caption go to RegisterRemotingClass unchanged.
struct TKind {
  const char* Guid;
  bool Flag1, Flag2;
  const char* Caption;
};

// The captions are the system's own, "постащиком" included.
const TKind Kinds[] = {
    {"{6DF06A01-28B9-42D9-A0D2-B52866C9CBB1}", true, false, "Выгрузка страховых полисов"},
    {"{5DF05779-B1E9-4854-9320-C2387B57BC2A}", true, true, "Взаимодействие с постащиком перевозки"},
    {"{27005687-7614-4DA3-8998-8F66CB13181E}", true, false, "Электронный маркетинг"},
    {"{A8724C55-AE3A-4C32-A228-C2566D1D73F7}", true, false, "Взаимодействие CRM"},
    {"{ECE2CEE8-E30E-43D9-8EEF-53828646A718}", true, true, "Взаимодействие с постащиком произвольного заказа"},
    {"{DBB03910-C71A-4A10-9567-BFECAEEF7F3B}", true, true, "Электронная путёвка"},
    {"{A85D96E3-C6D7-42DF-97A9-0B12008FD073}", true, true, "Взаимодействие с менеджерами каналов"},
};

// The kinds this module added (a kind registered before stays its registrant's).
std::vector<TGUID>& Added() {
  static std::vector<TGUID> List;
  return List;
}

// A row's value of another type (an array, a text where a number goes) loads as empty, as the
// server's bytes are not trusted to be well typed either.
std::string Text(const Variant& V) {
  if (VarIsEmptyValue(V) || VarIsArray(V)) return std::string();
  try {
    return VarToStr(V);
  } catch (const Exception&) {
    return std::string();
  }
}

uint8_t Kind(const Variant& V) {
  if (VarIsArray(V)) return 0;
  try {
    return uint8_t(VarToIntOrZero(V));
  } catch (const Exception&) {
    return 0;
  }
}

}  // namespace

void RegisterOrderBookRemotingClasses() {
  // Taken once before the loop, so classes added below are not seen in it; the GUIDs in Kinds must
  // therefore differ from one another.
  const auto Registered = RegisteredRemotingClasses();
  for (const TKind& K : Kinds) {
    const TGUID Guid = StringToGUID(K.Guid);
    bool Known = false;
    for (const auto& R : Registered) Known = Known || SameGUID(R.GUID, Guid);
    if (Known) continue;
    RegisterRemotingClass(Guid, K.Flag1, K.Flag2, K.Caption);
    Added().push_back(Guid);
  }
}

void UnregisterOrderBookRemotingClasses() {
  for (const TGUID& Guid : Added()) UnregisterRemotingClass(Guid);
  // Emptying the list makes a second call do nothing and lets a later registration start afresh.
  Added().clear();
}

Variant TvkoRemotingOrderInfoLiteList::ToVariant() const {
  // An empty list is sent as Null, not as an array without rows.
  if (FItems.empty()) return Variant::Null();
  std::vector<Variant> Items;
  for (const TItem& I : FItems) Items.push_back(VarArrayOf({Variant(GUIDToString(I.InteractId)), Variant(I.Text)}));
  return VarArrayOf(Items);
}

// SecondGuid comes before FirstGuid; both have the same type, so swapped arguments would still
// compile.
void TvkoRemotingErrorItemList::Add(uint8_t Kind, const std::string& OrderNumber, const std::string& ErrorDescription,
                                    const TGUID& SecondGuid, const TGUID& FirstGuid, const std::u16string& RemoteNumber) {
  TvkoRemotingErrorItem I;
  I.Kind = Kind;
  I.OrderNumber = OrderNumber;
  I.ErrorDescription = ErrorDescription;
  I.SecondGuid = SecondGuid;
  I.FirstGuid = FirstGuid;
  I.RemoteNumber = RemoteNumber;
  FItems.push_back(std::move(I));
}

TvkoRemotingErrorItem TvkoRemotingErrorItemList::GetItem(int32_t Index) const {
  // An index out of range gives a default item instead of an error.
  if (Index < 0 || Index >= Count()) return {};
  return FItems[size_t(Index)];
}

void TvkoRemotingErrorItemList::LoadFromVariant(const Variant& Value) {
  // Clearing comes before the check, so a value that is not a one-dimensional array leaves the
  // list empty, not with its old items.
  Clear();
  if (!VarIsArray(Value) || VarArrayDimCount(Value) != 1) return;
  for (int32_t I = VarArrayLowBound(Value, 1); I <= VarArrayHighBound(Value, 1); ++I) {
    const Variant Row = VarArrayGet(Value, {I});
    if (!VarIsArray(Row) || VarArrayDimCount(Row) != 1) continue;
    // A short row loads what it has: the server's bytes are not trusted to be complete.
    const int32_t Low = VarArrayLowBound(Row, 1), High = VarArrayHighBound(Row, 1);
    // N counts from the row's own lower bound. In a row with bounds 0 to 2, At(5) is Null and the
    // error description loads as empty.
    auto At = [&](int32_t N) { return Low + N <= High ? VarArrayGet(Row, {Low + N}) : Variant::Null(); };
    auto Guid = [&](int32_t N) {
      const Variant V = At(N);
      return VarIsGUIDText(V) ? VarToGUIDOrNull(V) : GUID_NULL;
    };
    // Row positions are 0 kind, 1 order number, 2 remote number, 3 first GUID, 4 second GUID and 5
    // error description; Add takes them in another order.
    Add(Kind(At(0)), Text(At(1)), Text(At(5)), Guid(4), Guid(3), Utf8ToWide(Text(At(2))));
  }
}

std::string NormalizeRemoteMessageText(const std::string& Text) {
  std::string Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    // Either order of the two characters counts as one break, and pairs are taken from the left:
    // "a\r\n\r\nb" becomes "a\n\nb", so blank lines survive.
    if ((C == '\n' && I + 1 < Text.size() && Text[I + 1] == '\r') || (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')) {
      Out += '\n';
      // Skips the pair's second character, which would otherwise add another break.
      ++I;
    } else if (C == '\r') {
      Out += '\n';
    } else {
      Out += C;
    }
  }
  return Out;
}
