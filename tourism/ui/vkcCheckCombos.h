// Check-combo boxes of the tourism layer: lists filled from reference lookups ("all" item on top,
// inactive records marked "~"), and the two kinds of value they hold: an id set (a packed id list
// text: the 32-bit ids of the checked records; Null: all) and a bit set (an unsigned 32-bit integer,
// bit tag mod 32 per checked item; Null: all). The handlers keep the "all" rule: the all item clears
// the others, the last checked item cannot be cleared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "controls/grid/garExtCtrls.h"

class TDataSet;

// Whether bit (Bit mod 32) of a 32-bit value is set; the value may come as a negative 32-bit
// integer or as a 64-bit one (bit 31 counts like any other).
bool IsBitSet(const Variant& Value, int32_t Bit);
// The value's 32 bits (0 for Null, Empty and values that are no number).
uint32_t BitSetOf(const Variant& Value);

// Fills Properties from DataSet (fields Id, ShortName, Name_multilanguage or Name, optional
// Inactive and ExternalOwned) in Language: item 0 "all" (FirstItemText, else "(Все)"), then, with
// SplitById, the records below id 1000 in their order, then SecondItemText when given (tag 0), then
// the others sorted by description. The dataset is opened when closed; its position is kept.
void FillCheckComboBoxItems(TgarCheckComboBoxProperties* Properties, TDataSet& DataSet, bool SplitById,
                            const std::string& FirstItemText, const std::string& SecondItemText, uint32_t Language);

// Bit sets of record ids with item 0 "all": states of a value (Null or 0: only item 0), the value of
// states (nothing but item 0: Null), and the click rule.
void GetCheckComboItemStates(const TgarCheckComboBoxProperties* Properties, const Variant& Value, TgarCheckStates& States);
void GetCheckComboMaskValue(const TgarCheckComboBoxProperties* Properties, const TgarCheckStates& States, Variant& Value);
void ApplyCheckComboAllItemRule(TgarCheckComboBox* Box, int ItemIndex, bool& AllowToggle);

// The id-set family (lookup check combos): handlers installed by SetIdSetHandlers.
void IdSetEditValueToStates(const TgarCheckComboBoxProperties* Properties, const Variant& Value, TgarCheckStates& States);
void IdSetStatesToEditValue(const TgarCheckComboBoxProperties* Properties, const TgarCheckStates& States, Variant& Value);
void IdSetClickCheck(TgarCheckComboBox* Box, int ItemIndex, bool& AllowToggle);
void SetIdSetHandlers(TgarCheckComboBoxProperties* Properties);

// The bit-set family (fixed lists such as document statuses, item 0 "(Все)" without a tag).
void BitSetEditValueToStates(const TgarCheckComboBoxProperties* Properties, const Variant& Value, TgarCheckStates& States);
void BitSetStatesToEditValue(const TgarCheckComboBoxProperties* Properties, const TgarCheckStates& States, Variant& Value);
void BitSetClickCheck(TgarCheckComboBox* Box, int ItemIndex, bool& AllowToggle);
void SetBitSetHandlers(TgarCheckComboBoxProperties* Properties);

// The check combo whose properties these are (the editor owns its properties); nullptr otherwise.
TgarCheckComboBox* CheckComboOf(QObject* Properties);

// The tours' check combo (erTourCheckCombobox): "(Любой)" (tag 0) is a choice like the tours, the
// value always the packed tags of every checked item, "(Любой)"'s 0 included (never Null); the
// last checked item may not be unchecked.
void TourSetEditValueToStates(const TgarCheckComboBoxProperties* Properties, const Variant& Value, TgarCheckStates& States);
void TourSetStatesToEditValue(const TgarCheckComboBoxProperties* Properties, const TgarCheckStates& States, Variant& Value);
void TourSetClickCheck(TgarCheckComboBox* Box, int ItemIndex, bool& AllowToggle);
void SetTourSetHandlers(TgarCheckComboBoxProperties* Properties);

// The order types' check combo from the service types' (erTypeOrderCheckComboBox): the source's
// settings and items, of which only the "all" item and the types of orders (tags 1, 2, 3, 100, 104)
// stay, each named by its short name alone ("Проживание (Размещение в отеле)" → "Проживание").
void DeriveTypeOrderCheckCombo(TgarCheckComboBoxProperties& Target, const TgarCheckComboBoxProperties& Source);

// The verbose hint of a check combo's value (an id list): the checked items' texts, each followed by
// the delimiter, one a line; StripPrefix shows the long part of "short (long)" descriptions;
// Excluded leaves out the item of that description.
std::string CheckComboVerboseHint(const TgarCheckComboBoxProperties& Properties, const Variant& Value, bool StripPrefix,
                                  const std::string& Excluded = {});
// The hint of the repository item of that name: the service and order types keep their short
// names, the sales channels leave out "(Без канала)", the others show the long names.
std::string CheckComboItemVerboseHint(const std::string& ItemName, const TgarCheckComboBoxProperties& Properties,
                                      const Variant& Value);
