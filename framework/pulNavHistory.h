// A back/forward history of places the user looked at. Entries are bookmarks that know how to
// show their place again; a bookmark may depend on a master bookmark (a tab page inside a view
// depends on the view's entry), so going to it may first restore its master.
#pragma once

#include <string>
#include <vector>

#include "runtime/pulExceptions.h"

class TpulNavigationBookmark;

// What a window that keeps a history offers to the frames it hosts.
class IpulNavigationBookmarkList {
public:
  virtual bool AddBookmark(TpulNavigationBookmark* Bookmark) = 0;
  virtual void RemoveBookmark(TpulNavigationBookmark* Bookmark) = 0;
  // Bookmarks bound to Object (a master, a frame, ...) free themselves.
  virtual void ReleaseObject(const void* Object) = 0;
  virtual void DeleteSlaves(TpulNavigationBookmark* Master) = 0;
  virtual TpulNavigationBookmark* GetMasterBookmark() = 0;

protected:
  ~IpulNavigationBookmarkList() = default;
};

class TpulNavigationBookmark {
public:
  TpulNavigationBookmark() = default;
  virtual ~TpulNavigationBookmark();
  TpulNavigationBookmark(const TpulNavigationBookmark&) = delete;
  TpulNavigationBookmark& operator=(const TpulNavigationBookmark&) = delete;

  // With NeedsMaster the list's master bookmark becomes the master (none raises); then the list
  // is asked to add it. False: not added (the caller frees it).
  bool Init(IpulNavigationBookmarkList* List, bool NeedsMaster);
  IpulNavigationBookmarkList* List() const { return FList; }
  TpulNavigationBookmark* Master() const { return FMaster; }
  // Frees this bookmark when Object is its master.
  virtual void ReleaseObject(const void* Object);
  virtual void GetCaption(std::string& Text) = 0;
  // Base rule: no master, or both masters equal.
  virtual bool IsEqual(TpulNavigationBookmark* Other);
  virtual bool GoTo() = 0;
  // The user goes back from this slave to its master.
  virtual bool ReturnFromSlave() { return false; }
  virtual std::string ClassName() const { return "TpulNavigationBookmark"; }

private:
  friend class TpulNavigationHistory;
  IpulNavigationBookmarkList* FList = nullptr;
  TpulNavigationBookmark* FMaster = nullptr;
};

class TpulNavigationHistory final : public IpulNavigationBookmarkList {
public:
  explicit TpulNavigationHistory(int Capacity) : FCapacity(Capacity) {}
  ~TpulNavigationHistory();
  TpulNavigationHistory(const TpulNavigationHistory&) = delete;
  TpulNavigationHistory& operator=(const TpulNavigationHistory&) = delete;

  // Refused while navigating or when the current bookmark equals it; drops the forward part and,
  // at capacity, the oldest entry outside the new bookmark's chain of masters.
  bool Add(TpulNavigationBookmark* Bookmark);
  void Remove(TpulNavigationBookmark* Bookmark);
  bool AddBookmark(TpulNavigationBookmark* Bookmark) override { return Add(Bookmark); }
  void RemoveBookmark(TpulNavigationBookmark* Bookmark) override { Remove(Bookmark); }
  void ReleaseObject(const void* Object) override;
  void DeleteSlaves(TpulNavigationBookmark* Master) override;
  // The last bookmark at or before the current one that has no master.
  TpulNavigationBookmark* GetMasterBookmark() override;

  int Count() const { return static_cast<int>(FItems.size()); }
  TpulNavigationBookmark* Item(int Index) const { return FItems[static_cast<size_t>(Index)]; }
  int CurrentIndex() const { return FCurrent; }
  TpulNavigationBookmark* Current() const { return FCurrent >= 0 ? FItems[static_cast<size_t>(FCurrent)] : nullptr; }
  bool IsFirst() const { return FCurrent < 1; }
  bool IsLast() const { return FCurrent < 0 || FCurrent == Count() - 1; }
  bool Navigating() const { return FNavigating; }
  bool Back();
  bool Forward();
  bool GoToCurrent();

private:
  bool NavigateTo(int Target);
  void FreeBookmark(TpulNavigationBookmark* Bookmark);
  std::vector<TpulNavigationBookmark*> FItems;
  int FCapacity;
  int FCurrent = -1;
  bool FNavigating = false;
};
