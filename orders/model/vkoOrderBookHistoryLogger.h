// The change history an order book save writes: the events derived at save time from the
// pending changes of the book's datasets (an order added, a cost changed, a room annulled, an
// invoice's status changed ...), one row of vko_OrderBookHistory per event with its parameters in
// vko_OrderBookHistoryParam, mirrored into the history page's dataset so that the page shows the
// pending events before the save. Every run clears the previous run's events first, so a run may
// be repeated at will.
//
//   TvkoOrderBookHistoryLogger Logger;
//   Logger.Setup(Author, &Tree, Lookups, &HistoryPageDataSet);
//   Logger.BeforeApply();   // in the book's apply handler
//   Logger.AfterApply();    // after a successful save
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class IvkoCDSLookup;
class TDataSet;
class TField;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;
class TvkoOrderBookFrameTree;

// One parameter of an event: its text, or its multi-language value.
struct TvkoHistoryParam {
  int32_t ParamNo = 0;
  std::string ParamValue;
  Variant MLParamValue;
};
using TvkoHistoryParams = std::vector<TvkoHistoryParam>;

// Who writes the events (the author fields of every event row).
struct TvkoHistoryAuthor {
  Variant CreatorGuid, PositionId, ContactName, PartnerContactId, EmployeeId, Description, Name;
};

// The object code of a table (the dataset's name: "vko_AbodeOrderRoom" ...); -1 for another.
int32_t GetTableHistoryObjectCode(const std::string& Table);
// The value code of a field's change in the current row of the dataset; -1 when not logged.
int32_t GetTableHistoryEventCode(TpulCustomClientDataSet& DataSet, const std::string& FieldName);
// Whether the field (nullptr: absent) changed in the current row, as the history judges it.
bool IsFieldChangedForHistory(TpulCustomClientDataSet& DataSet, TField* Field);
// The code part of a stored event row's Event (0 below 1000).
int32_t GetHistoryRowCode(TDataSet& DataSet);

inline constexpr const char* vkoHistoryNotInitializedText = "Не инициирована история заявка";
inline constexpr const char* vkoHistoryBatchMismatchText =
    "Внутренняя ошибка. Несоответствие параметров при пакетной обработке записей в истории заявки. Обратитесь к "
    "разработчику";

class TvkoOrderBookCustomLogAlgorithm;

class TvkoOrderBookHistoryLogger {
public:
  TvkoOrderBookHistoryLogger();
  ~TvkoOrderBookHistoryLogger();
  TvkoOrderBookHistoryLogger(const TvkoOrderBookHistoryLogger&) = delete;
  TvkoOrderBookHistoryLogger& operator=(const TvkoOrderBookHistoryLogger&) = delete;

  // Binds the author, the book, the lookups (may be nullptr: keys are shown) and the history
  // page's data frame of events (may be nullptr; the nested dataset "vko_OrderBookHistoryParam" of
  // its dataset takes the parameters, its internal field IsNew marks the pending rows), then makes
  // the algorithms. The page's rows written here are the logger's own, not a user's edit of the page.
  void Setup(std::function<TvkoHistoryAuthor()> Author, TvkoOrderBookFrameTree* Book, IvkoCDSLookup* Lookups,
             TpulCustomDataFrame* View);
  bool IsSetUp() const { return FBook != nullptr; }
  void SetView(TpulCustomDataFrame* View);
  // Derives all events of the pending changes anew.
  void BeforeApply();
  // The mirrored events are saved ones now.
  void AfterApply();
  // Removes the previous run's events from the book and from the view.
  void ClearNewEvents();

private:
  std::function<TvkoHistoryAuthor()> FAuthor;
  TvkoOrderBookFrameTree* FBook = nullptr;
  IvkoCDSLookup* FLookups = nullptr;
  TpulCustomDataFrame* FView = nullptr;
  std::vector<std::unique_ptr<TvkoOrderBookCustomLogAlgorithm>> FAlgorithms;
};
