/*
 * Exercises the pointer list and the typed lists for objects, strings, records and variants. The
 * plain list holds pointer-sized items, so the tests store small integers in the slots themselves
 * through IntToItem and read them back with ItemToInt. Small helpers turn a list or a raised error
 * into a value that can be compared at once. Much of the checking concerns returned indexes, who
 * frees an item, and items whose storage moves while the list changes.
 */
#include "runtime/pulLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

namespace {

std::vector<int32_t> Ints(const TpulList& L) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < L.Count(); ++i) v.push_back(ItemToInt(L.GetItem(i)));
  return v;
}

void AddInts(TpulList& L, std::initializer_list<int32_t> values) {
  for (int32_t v : values) L.Add(IntToItem(v));
}

// Only EListError is turned into text. An exception of another type leaves the helper and fails
// the test, so comparing the message checks the type as well.
std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const EListError& e) {
    return e.Message();
  }
  return "(none)";
}

}  // namespace

TEST(Lists, CapacityGrowsAndShrinksBySteps) {
  TpulList L;
  struct Case { int32_t count, capacity; };
  // Each count is the first that no longer fits the capacity before it. Steps are 4 up to 12, then
  // 16 up to 76, then about a quarter: 76 grows to 96 and 120 to 152.
  const Case cases[] = {{1, 4}, {5, 8}, {9, 12}, {13, 28}, {29, 44}, {45, 60}, {61, 76}, {77, 96}, {97, 120}, {121, 152}, {153, 192}};
  for (const auto& c : cases) {
    while (L.Count() < c.count) L.Add(IntToItem(L.Count()));
    EXPECT_EQ(L.GetCapacity(), c.capacity) << c.count;
  }
  TpulList S;
  // Setting the count on an empty list reaches 12 in one go, and the new slots hold null.
  S.SetCount(10);
  EXPECT_EQ(S.GetCapacity(), 12);
  EXPECT_EQ(S.GetItem(9), nullptr);
  TpulList S65, S68;
  S65.SetCount(65);
  S68.SetCount(68);
  EXPECT_EQ(S65.GetCapacity(), 80);
  EXPECT_EQ(S68.GetCapacity(), 88);

  TpulList D;
  while (D.Count() < 13) D.Add(IntToItem(1));
  ASSERT_EQ(D.GetCapacity(), 28);
  // Deleting gives memory back: 11 items left of 13 bring the capacity from 28 to 12. The next
  // deletion leaves 12 alone, and removing the last item releases the block altogether.
  D.DeleteRange(11, 2);
  EXPECT_EQ(D.GetCapacity(), 12);
  D.DeleteRange(10, 1);
  EXPECT_EQ(D.GetCapacity(), 12);
  D.DeleteRange(0, 10);
  EXPECT_EQ(D.GetCapacity(), 0);
  EXPECT_EQ(D.Memory(), nullptr);
}

TEST(Lists, ErrorsCarryTheOffendingNumber) {
  TpulList L;
  AddInts(L, {1, 2, 3, 4, 5});
  EXPECT_EQ(ErrorText([&] { L.GetItem(5); }), "Индекс списка вышел за границы (5)");
  EXPECT_EQ(ErrorText([&] { L.Insert(6, nullptr); }), "Индекс списка вышел за границы (6)");
  // The start index must name an existing item even when nothing is to be deleted, so an index
  // equal to Count is refused here while Insert accepts it.
  EXPECT_EQ(ErrorText([&] { L.DeleteRange(5, 0); }), "Индекс списка вышел за границы (5)");
  EXPECT_EQ(ErrorText([&] { L.DeleteRange(0, -1); }), "Счетчик списка вышел за границы (-1)");
  EXPECT_EQ(ErrorText([&] { L.SetCount(-3); }), "Счетчик списка вышел за границы (-3)");
  EXPECT_EQ(ErrorText([&] { L.SetCapacity(0x20000000); }), "Размер списка вышел за границы (536870912)");
  TpulList E;
  // On an empty list Pop, Peek and Last ask for index Count - 1, hence -1 in the message; First
  // asks for 0.
  EXPECT_EQ(ErrorText([&] { E.Pop(); }), "Индекс списка вышел за границы (-1)");
  EXPECT_EQ(ErrorText([&] { E.Peek(); }), "Индекс списка вышел за границы (-1)");
  EXPECT_EQ(ErrorText([&] { E.First(); }), "Индекс списка вышел за границы (0)");
  EXPECT_EQ(ErrorText([&] { E.Last(); }), "Индекс списка вышел за границы (-1)");

  L.Insert(5, IntToItem(6));  // at Count appends
  EXPECT_EQ(Ints(L), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // A count that runs past the end is cut to what is there: of six items the last four go.
  L.DeleteRange(2, 100);
  EXPECT_EQ(Ints(L), (std::vector<int32_t>{1, 2}));
}

TEST(Lists, SortedDuplicateModes) {
  TpulList ign(CompareIntegers, nullptr, nullptr, dupIgnore, true);
  AddInts(ign, {3, 1, 2});
  // With dupIgnore a repeated value is not stored, and Add returns the index of the one already
  // there.
  EXPECT_EQ(ign.Add(IntToItem(2)), 1);
  EXPECT_EQ(Ints(ign), (std::vector<int32_t>{1, 2, 3}));

  TpulList acc(CompareIntegers, nullptr, nullptr, dupAccept, true);
  AddInts(acc, {1, 2, 2, 2, 3});
  int32_t i = 99;
  // Find gives the first of several equal items, while Add places a new one behind the last: the
  // twos lie at 1 to 3, so the new one lands at 4. RemoveKey then takes out all four and returns
  // the index of the first.
  EXPECT_TRUE(acc.Find(IntToItem(2), i));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(acc.Add(IntToItem(2)), 4);
  EXPECT_EQ(acc.RemoveKey(IntToItem(2)), 1);
  EXPECT_EQ(Ints(acc), (std::vector<int32_t>{1, 3}));

  TpulList err(CompareIntegers, nullptr, nullptr, dupError, true);
  AddInts(err, {5, 7});
  EXPECT_EQ(ErrorText([&] { err.Add(IntToItem(7)); }), "Список строк не допускает дубликатов");
  EXPECT_EQ(Ints(err), (std::vector<int32_t>{5, 7}));
  // A failed Find still sets the index, to the place where the value would have to be inserted: 2,
  // the end, for 9 after 5 and 7, and 0 in an empty list.
  EXPECT_FALSE(err.Find(IntToItem(9), i));
  EXPECT_EQ(i, 2);

  TpulList empty(CompareIntegers, nullptr, nullptr, dupError, true);
  EXPECT_FALSE(empty.Find(IntToItem(1), i));
  EXPECT_EQ(i, 0);
}

TEST(Lists, MoveRangeExchangeAndSorting) {
  auto abc = [] {
    auto L = std::make_unique<TpulList>();
    AddInts(*L, {'A', 'B', 'C', 'D', 'E', 'F'});
    return L;
  };
  auto text = [](const TpulList& L) {
    std::string s;
    for (int32_t v : Ints(L)) s += static_cast<char>(v);
    return s;
  };
  auto L = abc();
  // The second argument is where the block starts in the finished list, not a position counted
  // before the move: AB ends up at index 3, behind CDE.
  L->MoveRange(0, 3, 2);
  EXPECT_EQ(text(*L), "CDEABF");
  L = abc();
  L->MoveRange(3, 0, 2);
  EXPECT_EQ(text(*L), "DEABCF");
  L = abc();
  // Moving or exchanging two items over a distance of one would make the ranges overlap; both
  // calls refuse this and report the count.
  EXPECT_EQ(ErrorText([&] { L->MoveRange(0, 1, 2); }), "Счетчик списка вышел за границы (2)");
  L->Exchange(0, 4, 2);
  EXPECT_EQ(text(*L), "EFCDAB");
  EXPECT_EQ(ErrorText([&] { L->Exchange(0, 1, 2); }), "Счетчик списка вышел за границы (2)");

  // Turning sorting on reorders the present items at once, here without a compare function.
  // Turning it off keeps the order reached.
  L->SetSorted(true);
  EXPECT_EQ(text(*L), "ABCDEF");
  L->SetSorted(false);
  L->Exchange(0, 5);
  EXPECT_EQ(text(*L), "FBCDEA");

  TpulList big;
  // The values repeat after 101 steps, so the sort meets equal items and neighbours need only be
  // in non-descending order.
  for (int32_t k = 0; k < 200; ++k) big.Add(IntToItem((k * 37) % 101));
  // Setting the compare function through the options does not reorder anything by itself; Sort
  // applies it once and the list stays unsorted for later additions.
  big.GetSortOptions()->Compare = CompareIntegers;
  big.Sort();
  for (int32_t k = 1; k < big.Count(); ++k) EXPECT_LE(ItemToInt(big.GetItem(k - 1)), ItemToInt(big.GetItem(k)));
}

TEST(Lists, RemoveDuplicatesPackEqualsAndStackQueue) {
  TpulList u(CompareIntegers, nullptr, nullptr, dupAccept, false);
  AddInts(u, {1, 2, 1, 1, 3, 2});
  // In an unsorted list the first of each set of equal items stays where it is.
  u.RemoveDuplicates();
  EXPECT_EQ(Ints(u), (std::vector<int32_t>{1, 2, 3}));
  TpulList s(CompareIntegers, nullptr, nullptr, dupAccept, true);
  AddInts(s, {2, 1, 2, 2, 3, 1});
  s.RemoveDuplicates();
  EXPECT_EQ(Ints(s), (std::vector<int32_t>{1, 2, 3}));

  TpulList p;
  // The integer 0 is stored as a null item, which is what Pack removes.
  AddInts(p, {0, 1, 0, 0, 2, 0});
  p.Pack();
  EXPECT_EQ(Ints(p), (std::vector<int32_t>{1, 2}));

  TpulList a, b;
  AddInts(a, {1, 2});
  AddInts(b, {1, 2});
  EXPECT_TRUE(a.Equals(b));
  b.SetItem(1, IntToItem(3));
  EXPECT_FALSE(a.Equals(b));
  auto c = a.CloneList();
  EXPECT_TRUE(a.Equals(*c));
  // CopyRange cuts its count at the end of the list as well: from index 1 only one item remains.
  auto r = a.CopyRange(1, 5);
  EXPECT_EQ(r->GetCount(), 1);

  TpulList st;
  st.Push(IntToItem(1));
  st.Push(IntToItem(2));
  EXPECT_EQ(ItemToInt(st.Pop()), 2);
  TpulList q;
  q.Enqueue(IntToItem(1));
  q.Enqueue(IntToItem(2));
  EXPECT_EQ(ItemToInt(q.Dequeue()), 1);
  EXPECT_EQ(ItemToInt(q.Peek()), 2);
  std::shared_ptr<IpulList> intf = std::make_shared<TpulList>();
  intf->Add(IntToItem(4));
  EXPECT_EQ(intf->GetCount(), 1);
}

namespace {

// Counts its own destruction through Freed, which must outlive the object; null turns the counting
// off.
struct Named : TpulObject {
  explicit Named(std::string n, int* freed = nullptr) : Name(std::move(n)), Freed(freed) {}
  ~Named() override {
    if (Freed) ++*Freed;
  }
  std::string Name;
  int* Freed;
};

// The key is the address of the name, so Find takes a pointer to a std::string and not to an
// object. The list stores TpulObject pointers, hence the cast to that type first; going from void
// straight to Named would rely on both having the same address.
const void* NameKey(const void* Item, void*) { return &static_cast<const Named*>(static_cast<const TpulObject*>(Item))->Name; }

TpulObject* CloneNamed(TpulObject* o) { return new Named(static_cast<Named*>(o)->Name); }

}  // namespace

TEST(TypedLists, OwningObjectList) {
  int freed = 0;
  TpulObjectList L(true);
  for (int k = 0; k < 4; ++k) L.AddObject(std::make_unique<Named>("n" + std::to_string(k), &freed));
  L.DeleteRange(0, 2);
  EXPECT_EQ(freed, 2);
  // Extract hands the object over without destroying it, so the caller has to take ownership, here
  // in a unique_ptr.
  std::unique_ptr<TpulObject> kept(static_cast<TpulObject*>(L.Extract(0)));
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(L.Count(), 1);
  try {
    // An owning list cannot share its objects with a copy. Without a clone function the copy is
    // refused, and the originals stay alive.
    L.CloneList();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Не могу значение Named присвоить Named");
  }
  EXPECT_EQ(freed, 2);

  auto sorted = TpulObjectList::CreateSorted(true, AnsiCompareTextItems, NameKey, nullptr, dupError, true, CloneNamed);
  sorted->AddObject(std::make_unique<Named>("Бета"));
  sorted->AddObject(std::make_unique<Named>("альфа"));
  std::string key = "АЛЬФА";
  int32_t i;
  EXPECT_TRUE(sorted->Find(&key, i));
  EXPECT_EQ(i, 0);
  // The comparison ignores case for Cyrillic too, so this name counts as a duplicate of "Бета".
  EXPECT_THROW(sorted->AddObject(std::make_unique<Named>("бета")), EListError);
  auto copy = sorted->CloneList();
  EXPECT_NE(copy->GetItem(0), sorted->GetItem(0));
  EXPECT_EQ(static_cast<Named*>(static_cast<TpulObject*>(copy->GetItem(1)))->Name, "Бета");
}

TEST(TypedLists, StringListTextAndCaseRules) {
  TpulStringList L;
  L.SetText("a\r\n\r\nb");
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L[1], "");
  // LF followed by CR is two line breaks, unlike CR LF, so an empty line lies between a and b.
  L.SetText("a\n\rb");
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L[2], "b");
  L.SetText("a\nb\n");
  EXPECT_EQ(L.GetText(), "a\r\nb\r\n");
  TpulStringList E;
  E.SetText("");
  // Empty text gives no lines at all; a single empty line would come back as a line break.
  EXPECT_EQ(E.GetText(), "");

  TpulStringList U;
  U.Add("ПРИВЕТ");
  U.Add("HELLO");
  EXPECT_EQ(U.IndexOf("hello"), 1);
  EXPECT_EQ(U.IndexOf("привет"), 0);
  EXPECT_EQ(U.Remove("Привет"), 0);
  EXPECT_EQ(U.Count(), 1);

  TpulStringList S(nullptr, nullptr, nullptr, dupError, true);
  S.Add("Beta");
  S.Add("alpha");
  // The default string order ignores case: by byte values "Beta" would come first.
  EXPECT_EQ(S[0], "alpha");
  EXPECT_EQ(ErrorText([&] { S.Add("BETA"); }), "Список строк не допускает дубликатов");

  // Copies share the strings; both stay valid after either is cleared.
  auto C = S.CloneStrings();
  EXPECT_TRUE(C->Equals(S));
  S.Clear();
  EXPECT_EQ((*C)[1], "Beta");
  std::stringstream ss;
  C->SaveToStream(ss);
  TpulStringList R;
  R.LoadFromStream(ss);
  EXPECT_EQ(R.GetText(), "alpha\r\nBeta\r\n");
  EXPECT_EQ(R.ExtractString(0), "alpha");
}

TEST(TypedLists, RecordListOrderAndErrors) {
  TpulRecordList L(12);
  uint8_t rec[12];
  for (int k = 0; k < 12; ++k) rec[k] = static_cast<uint8_t>(k + 1);
  L.Add(rec);
  EXPECT_EQ(std::memcmp(L.GetItem(0), rec, 12), 0);
  // Records lie in the list itself, with no item pointers that could be null or handed out as an
  // array, so both calls are refused.
  EXPECT_EQ(ErrorText([&] { L.Pack(); }), "Возможность не поддерживается");
  EXPECT_EQ(ErrorText([&] { L.ItemsPointer(); }), "Возможность не поддерживается");

  TpulRecordList S(8, nullptr, nullptr, nullptr, dupError, true);
  // Without a compare function these records are ordered by little-endian words, not byte by byte:
  // the first word is 256 here and 1 in the next record, so the latter sorts lower.
  uint8_t second[8] = {0, 1, 0, 0, 0, 0, 0, 0};
  uint8_t first[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  S.Add(second);
  S.Add(first);
  EXPECT_EQ(std::memcmp(S.GetItem(0), first, 8), 0);
  EXPECT_THROW(S.Add(first), EListError);
  // MoveRange is allowed on a sorted list and may leave it out of order; keeping the order is up
  // to the caller.
  S.MoveRange(0, 1, 1);
  EXPECT_EQ(std::memcmp(S.GetItem(1), first, 8), 0);

  TpulRecordList T(3);  // shorter than a word: bytes decide
  uint8_t x[3] = {1, 2, 3}, y[3] = {1, 2, 4};
  T.GetSortOptions()->Sorted = true;
  T.Add(y);
  T.Add(x);
  EXPECT_EQ(static_cast<uint8_t*>(T.GetItem(0))[2], 3);
}

TEST(TypedLists, CompareRoutines) {
  uint8_t g1[16] = {}, g2[16] = {};
  g1[15] = 1;
  g2[4] = 1;  // Data2 decides before the last bytes
  EXPECT_EQ(CompareGUIDItems(g1, g2, nullptr), -1);
  double nan = std::numeric_limits<double>::quiet_NaN(), one = 1;
  // No ordering holds against NaN, so the routine reports 0, the same as for equal values.
  EXPECT_EQ(CompareDoubles(&nan, &one, nullptr), 0);
  EXPECT_LT(CompareIntegers(IntToItem(-1), IntToItem(1), nullptr), 0);
  std::string a = "abc", b = "ABD";
  EXPECT_LT(CompareTextItems(&a, &b, nullptr), 0);
  std::string ru1 = "ёлка", ru2 = "ЕЛЬ", ru3 = "Жук";
  // ё is a letter of its own between е and ж. Treated as е it would put "ёлка" before "ЕЛЬ", and
  // by code point it would come after "Жук".
  EXPECT_GT(AnsiCompareTextItems(&ru1, &ru2, nullptr), 0);
  EXPECT_LT(AnsiCompareTextItems(&ru1, &ru3, nullptr), 0);
}

namespace {
std::string Dump(const TpulVariantList& L) {
  std::string s;
  for (int32_t i = 0; i < L.Count(); ++i) {
    const Variant& v = L[i];
    s += v.IsEmpty() ? "E" : v.IsNull() ? "N" : std::to_string(v.AsInteger());
    s += ' ';
  }
  return s;
}
}  // namespace

TEST(TypedLists, VariantListValues) {
  TpulVariantList L;
  L.AddValues({1, Variant::Null(), Variant::Null(), 2, Variant()});
  auto C = L.CloneValues();
  // The argument selects what is dropped: 1 removes Null and keeps Empty, 3 removes both.
  L.PackValues(1);
  EXPECT_EQ(Dump(L), "1 2 E ");
  C->PackValues(3);
  EXPECT_EQ(Dump(*C), "1 2 ");

  TpulVariantList T;
  for (int k = 0; k < 10; ++k) T.Add(Variant(k));
  // Bounds other than zero are accepted: elements 5 to 7 replace the ten old values, and the array
  // read back starts at 0.
  Variant a = VarArrayCreate({5, 7}, varVariant);
  for (int k = 5; k <= 7; ++k) a.PutElement(k, Variant(k * 10));
  T.SetAsArray(a);
  EXPECT_EQ(Dump(T), "50 60 70 ");
  Variant back = T.GetAsArray();
  EXPECT_EQ(VarArrayLowBound(back, 1), 0);
  EXPECT_EQ(VarArrayHighBound(back, 1), 2);

  TpulVariantList I;
  I.Add(1);
  // An array inserted here is spread into its elements, which take consecutive places.
  I.Insert(0, VarArrayOf({10, 20}));
  EXPECT_EQ(Dump(I), "10 20 1 ");
  I.InsertValues(1, {VarArrayOf({7, 8}), 9});
  EXPECT_EQ(Dump(I), "10 7 8 9 20 1 ");
  I.MoveRange(0, 4, 2);
  EXPECT_EQ(Dump(I), "8 9 20 1 10 7 ");
  EXPECT_EQ(I.ExtractValue(0).AsInteger(), 8);
  EXPECT_EQ(I.Remove(Variant(20)), 1);

  TpulVariantList S(CompareVariants, nullptr, nullptr, dupIgnore, true);
  S.AddValues({3, Variant::Null(), Variant(), 3});
  EXPECT_EQ(Dump(S), "N E 3 ");  // Empty and Null before values; between them the first is smaller
  EXPECT_EQ(S.IndexOf(Variant(3)), 2);
  // In this sorted list the array is kept as one value behind the numbers. The second, equal array
  // is ignored and gets the index of the first, so the count is 4.
  EXPECT_EQ(S.Add(VarArrayOf({1, 2})), 3);
  EXPECT_EQ(S.Add(VarArrayOf({1, 2})), 3);
  EXPECT_EQ(S.Count(), 4);

  // A stored value is an independent copy.
  Variant text = std::u16string(u"строка");
  TpulVariantList W;
  W.Add(text);
  text = 5;
  EXPECT_EQ(W[0].AsString(), "строка");
  for (int k = 0; k < 100; ++k) W.Insert(0, Variant(k));
  W.DeleteRange(0, 100);
  EXPECT_EQ(W.FirstValue().AsString(), "строка");
  EXPECT_TRUE(W.Equals(*W.CloneValues()));

  // Values taken from the list itself survive the block moving under them.
  TpulVariantList Self;
  Self.Add(Variant(std::u16string(u"первый")));
  for (int k = 0; k < 40; ++k) Self.Add(Self[0]);
  Self.Insert(0, Self[Self.Count() - 1]);
  Self.SetValue(1, Self[1]);
  for (int32_t k = 0; k < Self.Count(); ++k) EXPECT_EQ(Self[k].AsString(), "первый");
}

TEST(TypedLists, StoringAnItemFromTheListItself) {
  int freed = 0;
  TpulObjectList L(true);
  L.AddObject(std::make_unique<Named>("a", &freed));
  // Storing the pointer a slot already holds must not free the object, or the slot would be left
  // pointing at destroyed memory.
  L.SetItem(0, L.GetItem(0));
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(static_cast<Named*>(L.Objects(0))->Name, "a");

  TpulRecordList R(16);
  uint8_t rec[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  R.Add(rec);
  // The source pointer lies inside the list's own block, which growth can move. Insert at 0 also
  // shifts the records, including the one being copied.
  for (int k = 0; k < 40; ++k) R.Add(R.GetItem(0));
  R.Insert(0, R.GetItem(R.Count() - 1));
  for (int32_t k = 0; k < R.Count(); ++k) EXPECT_EQ(std::memcmp(R.GetItem(k), rec, 16), 0);
}

// Records are swapped by content within the block, so a pivot remembered by its address changes
// when a swap touches that place. Enough records are sorted here for that to matter.
TEST(TypedLists, SortingInlineRecordsFollowsThePivot) {
  TpulRecordList R(8, CompareLeadingIntegers, nullptr, nullptr, dupAccept, false);
  for (int32_t k = 0; k < 300; ++k) {
    // 300 records share 211 key values, so some keys occur twice: 5 comes from k = 17 and again
    // from k = 228. Find must return the earlier of the two.
    int32_t rec[2] = {(k * 7919) % 211, k};
    R.Add(rec);
  }
  R.SetSorted(true);
  for (int32_t k = 1; k < R.Count(); ++k)
    EXPECT_LE(*static_cast<int32_t*>(R.GetItem(k - 1)), *static_cast<int32_t*>(R.GetItem(k)));
  // A bare integer can serve as the key because the compare function looks only at the leading
  // integer, not at the full eight bytes.
  int32_t key = 5, i;
  EXPECT_TRUE(R.Find(&key, i));
  EXPECT_EQ(*static_cast<int32_t*>(R.GetItem(i)), 5);
  EXPECT_TRUE(i == 0 || *static_cast<int32_t*>(R.GetItem(i - 1)) < 5);  // the first of the equal ones
}
