// The code vocabulary of the order book's change history: object codes 1 to 33 (which part of the
// book a history row is about), value codes 201 to 444 (which value changed), and their texts. A
// history row's Event is an action in thousands (1000 added, 2000 removed, 3000 changed, 4000
// annulled) plus such a code.
#pragma once

#include <cstdint>
#include <string>

class TgarApplicationItem;
class TpulCustomClientDataSet;

// The object code of an application (sub-)document of the order book; -1 for any other.
int32_t GetHistoryObjectCode(const TgarApplicationItem* Document);
// The value code of a change of the field in the current row of the dataset (a row of the given
// sub-document), -1 when the change is not one that is logged. Callers store Event = 3000 + code.
int32_t GetOrderHistoryEventCode(const TgarApplicationItem* Document, TpulCustomClientDataSet& DataSet,
                                 const std::string& FieldName);
// The same by the document's component name.
int32_t GetOrderHistoryEventCodeByName(const std::string& Document, TpulCustomClientDataSet& DataSet,
                                       const std::string& FieldName);
// The text of an object or value code; the empty text for codes without one.
std::string GetOrderHistoryObjectText(int32_t Code);
