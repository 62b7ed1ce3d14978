// Tab bars that show one tab per record of a dataset (the quotas of a hotel contract, the items of
// a hotel set): each tab carries its record's id as its data, and the bar follows the records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

class QTabBar;
class TDataSet;
class TpulCustomDataFrame;
enum class TpulDataFrameState : uint8_t;

// Text when given; else Format applied to Number when there is a Format; else empty.
std::string FormatTabCaption(const std::string& Text, const std::string& Format, int32_t Number);
// The tab carrying Object gets the caption (its index the number); without one a tab is added
// (the number of tabs the number) and selected.
void SetTabCaption(QTabBar* TabControl, const std::string& Text, int32_t Object, const std::string& Format);
void RemoveTabByObject(QTabBar* TabControl, int32_t Object);
void SelectTabByObject(QTabBar* TabControl, int32_t Object);

// The caption a record's tab takes, when the caller names it itself.
using TvkcTabCaptionEvent = std::function<void(TDataSet& DataSet, std::string& Caption)>;

// The tabs of a browsing dataset's records, in record order, the current record's tab selected;
// tabs of ids no record has are removed. Nothing for a closed dataset; a dataset being edited is
// refused ("Источник данных не в состоянии просмотра") and the tabs stay as they are.
void FillTabsFromDataSet(QTabBar* TabControl, TDataSet& DataSet, uint32_t Language, const std::string& IdField,
                         const std::string& NameField, const std::string& ShortNameField, const std::string& Format,
                         bool ClearFirst, const TvkcTabCaptionEvent& CaptionCallback = nullptr);

// The same over a data frame's records, from the frame's open handler with the state it is about to
// take: only while the frame browses and goes on browsing or starts editing (NewState browse or
// edit); the frame's controls are disabled and its tree position kept meanwhile, and told of the
// data afterwards.
void FillTabsFromFrame(QTabBar* TabControl, TpulCustomDataFrame& DataFrame, TpulDataFrameState NewState,
                       uint32_t Language, const std::string& IdField, const std::string& NameField,
                       const std::string& ShortNameField, const std::string& Format, bool ClearFirst,
                       const TvkcTabCaptionEvent& CaptionCallback = nullptr);

// Searches the visible tabs after StartIndex (Forward, or backward), wrapping round, for a caption
// that contains Text regardless of case: the tab's object, or Null when none (an empty text finds none).
Variant FindTabByText(QTabBar* TabControl, int StartIndex, const std::string& Text, bool Forward);
