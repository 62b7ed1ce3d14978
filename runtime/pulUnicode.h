// String lists of UTF-16 texts shaped like the platform's single-byte string lists, and a few
// routines on zero-terminated wide texts, a wide mask match and case conversions.
#pragma once

#include "runtime/pulExceptions.h"
#include "runtime/pulLists.h"  // TDuplicates

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class EStringListError : public Exception {
public:
  using Exception::Exception;
};

extern const char* const SSortedListError;  // "Операция недопустима для отсортированного списка строк"

// Descendants must supply Get, GetCount, Clear, Delete and Insert, the five pure virtual methods;
// the rest have a base version that can be overridden. The non-virtual Count, Text, SetText and
// operator[] only forward to the virtual methods, so an override takes effect through them as
// well.
class TWideStrings {
public:
  TWideStrings() = default;
  // Virtual, so that a list deleted through a pointer to this base also runs the descendant's
  // destructor.
  virtual ~TWideStrings() = default;
  // Copying is disabled, which leaves Assign and AddStrings as the ways to carry the contents over
  // to another list.
  TWideStrings(const TWideStrings&) = delete;
  TWideStrings& operator=(const TWideStrings&) = delete;

  virtual std::u16string Get(int32_t Index) const = 0;
  // With no preallocated storage the capacity is simply the item count, and the base SetCapacity
  // ignores the request. A descendant that does reserve memory overrides both.
  virtual int32_t GetCapacity() const { return GetCount(); }
  virtual int32_t GetCount() const = 0;
  virtual void* GetObject(int32_t Index) const;
  virtual std::u16string GetTextStr() const;
  virtual void Put(int32_t Index, const std::u16string& S);
  virtual void PutObject(int32_t Index, void* Object);
  virtual void SetCapacity(int32_t) {}
  virtual void SetTextStr(const std::u16string& Text);
  // Does nothing here, so a list without change notifications needs no override.
  virtual void SetUpdateState(bool) {}
  virtual int32_t CompareStrings(const std::u16string& S1, const std::u16string& S2) const;
  virtual int32_t Add(const std::u16string& S);
  virtual int32_t AddObject(const std::u16string& S, void* Object);
  virtual void AddStrings(const TWideStrings& Strings);
  virtual void Clear() = 0;
  virtual void Delete(int32_t Index) = 0;
  virtual void Exchange(int32_t Index1, int32_t Index2);
  virtual int32_t IndexOf(const std::u16string& S) const;
  virtual int32_t IndexOfName(const std::u16string& Name) const;
  virtual int32_t IndexOfObject(void* Object) const;
  virtual void Insert(int32_t Index, const std::u16string& S) = 0;
  virtual void InsertObject(int32_t Index, const std::u16string& S, void* Object);
  virtual void LoadFromFile(const std::string& FileName);
  virtual void LoadFromStream(std::istream& Stream);
  virtual void Move(int32_t CurIndex, int32_t NewIndex);
  virtual void SaveToFile(const std::string& FileName) const;
  virtual void SaveToStream(std::ostream& Stream) const;

  // Assign from another wide list: inside one update, Clear, the separator, AddStrings.
  virtual void Assign(const TWideStrings& Source);
  void BeginUpdate();
  void EndUpdate();
  bool Equals(const TWideStrings& Other) const;
  char16_t NameValueSeparator();
  void SetNameValueSeparator(char16_t C);
  int32_t Count() const { return GetCount(); }
  // Returns the text by value: changing the result does not change the item, which takes a call to
  // Put.
  std::u16string operator[](int32_t Index) const { return Get(Index); }
  std::u16string Text() const { return GetTextStr(); }
  void SetText(const std::u16string& Text) { SetTextStr(Text); }
  // The text as a zero-terminated buffer (free it with StrDisposeW), and back from one.
  char16_t* GetText() const;
  // A null buffer means an empty text; the test is needed because constructing a string from a
  // null pointer is undefined. The buffer is read up to its first zero character, whereas the
  // std::u16string overload can pass on a text with zeros inside.
  void SetText(const char16_t* Buffer) { SetTextStr(Buffer ? std::u16string(Buffer) : std::u16string()); }

  // Declared noreturn: it must leave by an exception, and callers may treat the code after it as
  // unreachable.
  [[noreturn]] static void Error(const char* Msg, int32_t Data);

protected:
  // Read access for descendants; the counter itself is private, so they cannot change it directly.
  int32_t UpdateCount() const { return FUpdateCount; }

private:
  char16_t FNameValueSeparator = u'=';
  bool FSeparatorSet = false;
  // Starts at zero, the state with no update open.
  int32_t FUpdateCount = 0;
};

class TWideStringList : public TWideStrings {
public:
  TWideStringList() = default;
  ~TWideStringList() override;

  std::u16string Get(int32_t Index) const override;
  int32_t GetCapacity() const override { return static_cast<int32_t>(FList.capacity()); }
  // Indexes and counts are int32_t across the interface, so the vector's size is narrowed here.
  int32_t GetCount() const override { return static_cast<int32_t>(FList.size()); }
  void* GetObject(int32_t Index) const override;
  void Put(int32_t Index, const std::u16string& S) override;
  void PutObject(int32_t Index, void* Object) override;
  void SetCapacity(int32_t N) override;
  void SetUpdateState(bool Updating) override;
  int32_t CompareStrings(const std::u16string& S1, const std::u16string& S2) const override;
  // Adding without an object is the same as adding a null one, so both calls share the single path
  // through AddObject.
  int32_t Add(const std::u16string& S) override { return AddObject(S, nullptr); }
  int32_t AddObject(const std::u16string& S, void* Object) override;
  void Clear() override;
  void Delete(int32_t Index) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  int32_t IndexOf(const std::u16string& S) const override;
  // Goes through InsertObject with a null object, so any rule kept there holds for this call too.
  void Insert(int32_t Index, const std::u16string& S) override { InsertObject(Index, S, nullptr); }
  void InsertObject(int32_t Index, const std::u16string& S, void* Object) override;

  bool Find(const std::u16string& S, int32_t& Index) const;
  void Sort();
  // Compare gets the list and two indexes, not texts, so it can also order by the objects. The
  // indexes refer to the positions at the time of the call.
  void CustomSort(const std::function<int32_t(TWideStringList& List, int32_t Index1, int32_t Index2)>& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  // Only stores the mode: items already in the list are neither checked nor removed.
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }

  // Both handlers may be left unassigned; an empty std::function throws when called, so it has to
  // be tested first.
  std::function<void(TWideStrings* Sender)> OnChange;
  std::function<void(TWideStrings* Sender)> OnChanging;

protected:
  void Changed();
  void Changing();
  void InsertItem(int32_t Index, const std::u16string& S, void* Object);

private:
  // Text and object sit in one record, so they move together when items are sorted or exchanged.
  // The record does not free the object: destroying a raw pointer leaves its target alone.
  struct TWideStringItem {
    std::u16string String;
    void* Object = nullptr;
  };
  void CheckIndex(int32_t Index) const;
  void Grow();
  void QuickSort(int32_t L, int32_t R,
                 const std::function<int32_t(TWideStringList&, int32_t, int32_t)>& Compare);

  // Items are stored by value, so an insertion that reallocates the vector invalidates references
  // and pointers to them.
  std::vector<TWideStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
};

// Zero-terminated wide texts.
int32_t StrLenW(const char16_t* P);
char16_t* StrMoveW(char16_t* Dest, const char16_t* Source, int32_t N);
// A zero-filled block of N characters with its byte size (2N + 4) in a word in front.
char16_t* StrAllocW(int32_t N);
char16_t* StrNewW(const char16_t* P);
void StrDisposeW(char16_t* P);
void StrSwapByteOrder(char16_t* P);

std::u16string WideUpperCase9x(const std::u16string& S);
std::u16string WideLowerCase9x(const std::u16string& S);
// Order of two texts in the user's locale: ignoring case (WideCompareText) or exact.
int32_t WideCompareText(const std::u16string& A, const std::u16string& B);
int32_t WideCompareStr(const std::u16string& A, const std::u16string& B);

// Mask match: AnyString matches any run, AnyChar any one character, Escape (when not 0)
// makes the next mask character literal; case-sensitive.
bool WideMatchMask(const std::u16string& Text, const std::u16string& Mask, char16_t AnyString = u'*',
                   char16_t AnyChar = u'?', char16_t Escape = 0);
