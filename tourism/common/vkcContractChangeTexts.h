// The change history of hotel contracts in words: the hint of a change's icon and the description
// of a change record (rooms added or removed, arrival schedules moved, split, created, prolonged,
// synchronised).
#pragma once

#include <string>

#include "runtime/Variant.h"

class TDataSet;

// "Добавление номеров" … "Изменение сопоставлений в таблице трансляций" by the change's kind,
// "Неизвестное изменение" for any other.
std::string HotelContractChangeKindText(const Variant& ChangeKind);

// What a description is built from.
struct TvkcContractChange {
  int32_t Kind = 0;
  std::string SourceName, DestName;
  Variant BeginDate, EndDate, RoomQuantity;
  bool ByRequest = false;
  // The room category's and its room type's display names; empty category: none given.
  std::string RoomCategory, RoomType;
};
std::string HotelContractChangeDescription(const TvkcContractChange& Change);

// The change of the dataset's current record: the schedule names (the multi-language ones when the
// dataset has them), the room category and type through the tourism lookups.
TvkcContractChange ReadHotelContractChange(TDataSet& DataSet, uint32_t Language);
