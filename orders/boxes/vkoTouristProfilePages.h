// The profile area of the tourists edit dialog: one page per tourist profile class the book's
// tourists need (in first-seen order), each with the edit frame its registered editor makes; a
// first page for tourists who need nothing. It moves a tourist's one profile text (ProfileData)
// between the row and the frames and checks the text against every class the tourist uses.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class QTabWidget;
class QWidget;
class TDataSet;
class TvkcTouristProfileEditFrame;

class TvkoTouristProfilePages : public QObject {
  Q_OBJECT
public:
  // The classes each tourist (by Id) needs, in his orders' order.
  using TOwnerClsids = std::vector<std::pair<int32_t, std::vector<TGUID>>>;

  TvkoTouristProfilePages(QTabWidget* Pages, QWidget* BlankPage);
  // Drops every page but the blank one and makes one per class with an editor.
  void Build(const TOwnerClsids& List);
  const std::vector<TGUID>& Classes() const { return FClasses; }
  bool HasClasses() const { return !FClasses.empty(); }
  const TOwnerClsids& Owners() const { return FOwners; }
  // The classes of a tourist (empty when he needs none); whether he uses a class.
  std::vector<TGUID> ClassesOf(int32_t TouristId) const;
  bool Uses(int32_t TouristId, const TGUID& Clsid) const;
  // A new tourist takes the classes of the list's first entry; a deleted one drops his entry
  // (a list of one entry is left as it is).
  void RecordNewTourist(int32_t TouristId);
  void RemoveTourist(int32_t TouristId);

  // The pages of the tourist's classes shown (the blank page when none), the page of his first
  // class activated with his profile text loaded. False when the text could not be loaded.
  bool ShowTourist(int32_t TouristId, const std::string& ProfileData);
  int PageOfClass(const TGUID& Clsid) const;
  TGUID ClassOfPage(int Page) const;
  TvkcTouristProfileEditFrame* FrameOfClass(const TGUID& Clsid) const;
  TvkcTouristProfileEditFrame* ActiveFrame() const;
  QWidget* ActiveFrameWidget() const;
  // The caption of a class's page ("" without an editor).
  std::string CaptionOfClass(const TGUID& Clsid) const;
  TGUID ActiveClass() const;
  // A value the user typed in the tourists grid, given to the active frame (Birthday, Number, PHONE, EMAIL).
  void SetActiveValue(const std::string& Name, const Variant& Value);
  // The active frame's text.
  std::string ActiveText() const;
  // Checks a text against a class (a class without an editor passes); the first problem's path.
  bool Verify(const TGUID& Clsid, const std::string& Text, std::string& Path) const;
  // Checks the text against every class of the tourist in order; the class and path at fault.
  bool VerifyTourist(int32_t TouristId, const std::string& Text, TGUID& FailedClass, std::string& Path) const;
  // Activates the class's page, loads the text and shows the problem of the path (the frame
  // focuses the control and raises its message, which this passes on).
  void ShowProblem(const TGUID& Clsid, const std::string& Text, const std::string& Path);
  // A first profile text of a class from a tourist row or from the private customer's person record.
  std::string TextFromTourist(const TGUID& Clsid, TDataSet& Tourist) const;
  std::string TextFromPerson(const TGUID& Clsid, TDataSet& Person) const;

  // The frames' events: whether the tourist row may be edited, and a value the user changed.
  std::function<bool()> OnCanEdit;
  std::function<void(const std::u16string& Name, const Variant& Value)> OnValueChanged;

private:
  QTabWidget* FPages;
  QWidget* FBlank;
  TOwnerClsids FOwners;
  std::vector<TGUID> FClasses;
  std::vector<TvkcTouristProfileEditFrame*> FFrames;  // per class, nullptr without an editor
  bool FSilent = false;
};
