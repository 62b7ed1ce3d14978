/*
 * Keeps a tab bar in step with records by storing a record's id as each tab's data and finding
 * tabs by that id, not by position. A fill reads the dataset twice: the first pass collects the
 * ids and drops tabs without a record, the second sends each record through SetTabCaption, which
 * renames its tab or adds one. The dataset's cursor is shared with other controls, so it moves
 * with those controls disabled and goes back to its bookmark before the record's tab is selected.
 * The frame variant wraps this in saving and restoring the frame's own position.
 */
#include "tourism/ui/vkcDataTabs.h"

#include <QTabBar>
#include <algorithm>

#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulUIText.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

// The isValid test matters for id 0: an unset QVariant converts to 0, so a tab without data would
// otherwise pass for that record's tab.
int TabOf(QTabBar* TabControl, int32_t Object) {
  for (int I = 0; I < TabControl->count(); ++I)
    if (TabControl->tabData(I).isValid() && TabControl->tabData(I).toInt() == Object) return I;
  return -1;
}

}  // namespace

std::string FormatTabCaption(const std::string& Text, const std::string& Format, int32_t Number) {
  if (!Text.empty()) return Text;
  if (!Format.empty()) return ::Format(Format, {Variant(Number)});
  return {};
}

void SetTabCaption(QTabBar* TabControl, const std::string& Text, int32_t Object, const std::string& Format) {
  const int Index = TabOf(TabControl, Object);
  if (Index >= 0) {
    TabControl->setTabText(Index, UIText(FormatTabCaption(Text, Format, Index)));
    return;
  }
  // The count before adding equals the index the tab gets: with three tabs the new one is
  // formatted with 3, and a later recaption at index 3 passes 3 again.
  const int Added = TabControl->addTab(UIText(FormatTabCaption(Text, Format, TabControl->count())));
  // The id is stored before setCurrentIndex, so a handler run by that selection can already read
  // it.
  TabControl->setTabData(Added, Object);
  TabControl->setCurrentIndex(Added);
}

void RemoveTabByObject(QTabBar* TabControl, int32_t Object) {
  const int Index = TabOf(TabControl, Object);
  if (Index >= 0) TabControl->removeTab(Index);
}

void SelectTabByObject(QTabBar* TabControl, int32_t Object) {
  const int Index = TabOf(TabControl, Object);
  if (Index >= 0) TabControl->setCurrentIndex(Index);
}

void FillTabsFromDataSet(QTabBar* TabControl, TDataSet& DataSet, uint32_t Language, const std::string& IdField,
                         const std::string& NameField, const std::string& ShortNameField, const std::string& Format,
                         bool ClearFirst, const TvkcTabCaptionEvent& CaptionCallback) {
  if (!DataSet.Active()) return;
  if (DataSet.State() != dsBrowse) DatabaseError("Источник данных не в состоянии просмотра", &DataSet);
  // With ClearFirst the tabs are rebuilt in record order; without it surviving tabs keep their
  // places and new ones go to the end.
  if (ClearFirst)
    while (TabControl->count() > 0) TabControl->removeTab(TabControl->count() - 1);
  DataSet.DisableControls();
  const TBookmark Saved = DataSet.GetBookmark();
  try {
    TField* Id = DataSet.FieldByName(IdField);
    std::vector<int32_t> Ids;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) Ids.push_back(Id->AsInteger());
    // Runs from the last tab down because removeTab shifts the indexes after it: dropping 2 and
    // then 1 of four tabs leaves index 0 still to be tested. Tabs without data go too.
    for (int I = TabControl->count() - 1; I >= 0; --I) {
      const QVariant Data = TabControl->tabData(I);
      if (!Data.isValid() || std::find(Ids.begin(), Ids.end(), Data.toInt()) == Ids.end()) TabControl->removeTab(I);
    }
    // Both name columns are optional, unlike the id, which is fetched with FieldByName.
    TField* Name = NameField.empty() ? nullptr : DataSet.FindField(NameField);
    TField* Short = ShortNameField.empty() ? nullptr : DataSet.FindField(ShortNameField);
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
      std::string Caption;
      if (CaptionCallback) {
        CaptionCallback(DataSet, Caption);
      } else {
        // A tab needs a caption: the record's name, its short name when it has none.
        Caption = GetDisplayNameText(Name ? Name->AsVariant() : Variant::Null(), Short ? Short->AsString() : std::string(),
                                     Language, Name != nullptr, true);
      }
      // A caption left empty by the callback or by the record falls back to Format here.
      SetTabCaption(TabControl, Caption, Id->AsInteger(), Format);
    }
  } catch (...) {
    DataSet.GotoBookmark(Saved);
    DataSet.EnableControls();
    throw;
  }
  DataSet.GotoBookmark(Saved);
  DataSet.EnableControls();
  // An empty dataset is at its beginning and end at once and has no id to select. The selection is
  // needed because SetTabCaption makes each tab it adds current.
  if (!DataSet.Eof() || !DataSet.Bof()) SelectTabByObject(TabControl, DataSet.FieldByName(IdField)->AsInteger());
}

void FillTabsFromFrame(QTabBar* TabControl, TpulCustomDataFrame& DataFrame, TpulDataFrameState NewState,
                       uint32_t Language, const std::string& IdField, const std::string& NameField,
                       const std::string& ShortNameField, const std::string& Format, bool ClearFirst,
                       const TvkcTabCaptionEvent& CaptionCallback) {
  if (DataFrame.State() != TpulDataFrameState::dsBrowse || !DataFrame.GetDataSet() || !DataFrame.GetDataSet()->Active()) return;
  if (NewState != TpulDataFrameState::dsBrowse && NewState != TpulDataFrameState::dsEdit) return;
  TpulCustomDataFrame::DisableFrameControls(&DataFrame);
  std::unique_ptr<TpulFrameTreeState> Position = TpulCustomDataFrame::SaveFrameTreeState(&DataFrame, true);
  // Runs on success and on failure alike; the position comes back before the controls are enabled,
  // so they wake on the old record.
  auto Restore = [&] {
    TpulCustomDataFrame::RestoreFrameTreeState(&DataFrame, *Position);
    TpulCustomDataFrame::EnableFrameControlsAndNotify(&DataFrame);
  };
  try {
    FillTabsFromDataSet(TabControl, *DataFrame.GetDataSet(), Language, IdField, NameField, ShortNameField, Format, ClearFirst,
                        CaptionCallback);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

Variant FindTabByText(QTabBar* TabControl, int StartIndex, const std::string& Text, bool Forward) {
  const int Count = TabControl->count();
  if (Text.empty() || Count == 0) return Variant::Null();
  const QString Wanted = UIText(Text).toUpper();
  int Index = StartIndex;
  // Count - 1 steps reach the other tabs once and leave out the start: from 2 of four tabs,
  // forward, it looks at 3, 0 and 1.
  for (int Step = 0; Step < Count - 1; ++Step) {
    // The remainder of a negative number is negative in C++, hence the added Count: backward from
    // 0 of four tabs gives (-1 + 4) % 4 = 3.
    Index = ((Forward ? Index + 1 : Index - 1) % Count + Count) % Count;
    if (TabControl->isTabVisible(Index) && TabControl->tabText(Index).toUpper().contains(Wanted))
      return Variant(TabControl->tabData(Index).toInt());
  }
  return Variant::Null();
}
