// The plain value items of the tourism edit repository: ages ("5 лет", "до года"), percentages
// ("+5 %"), calculator values of at most 15 characters, dates in the allowed range, dates of birth
// not in the future, moments stamped in UTC, times, GUIDs typed with or without braces, comma-
// separated document numbers, id lists, sales sums, taxpayer numbers and promo codes of their
// lengths, texts, multi-language texts, links and "(Нет)" for a missing seat age. Grid columns show their values through these items' properties;
// the editors made from them check what is typed with the items' messages.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "controls/grid/garEditProperties.h"

// The text of a value as the item shows it (Focused: inside the editor that has the focus);
// without a handler the base class's text. Copying the properties copies the handler.
using TvkcDisplayValueEvent = std::function<std::string(const Variant& Value, bool Focused)>;

class TvkcSpinTextEditProperties : public TgarSpinEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcSpinTextEditProperties, TgarSpinEdit, "TourismSpinEdit|Represents a tourism numeric editor")
public:
  using TgarSpinEditProperties::TgarSpinEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  TvkcDisplayValueEvent OnGetDisplayValue;
};
GAR_REPOSITORY_ITEM(TvkcEditRepositorySpinTextItem, TvkcSpinTextEditProperties)

class TvkcCalcTextEditProperties : public TgarCalcEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcCalcTextEditProperties, TgarCalcEdit, "TourismCalcEdit|Represents a tourism calculator editor")
public:
  using TgarCalcEditProperties::TgarCalcEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  TvkcDisplayValueEvent OnGetDisplayValue;
};
GAR_REPOSITORY_ITEM(TvkcEditRepositoryCalcTextItem, TvkcCalcTextEditProperties)

class TvkcDateTextEditProperties : public TgarDateEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcDateTextEditProperties, TgarDateEdit, "TourismDateEdit|Represents a tourism date editor")
public:
  using TgarDateEditProperties::TgarDateEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  TvkcDisplayValueEvent OnGetDisplayValue;
};
GAR_REPOSITORY_ITEM(TvkcEditRepositoryDateTextItem, TvkcDateTextEditProperties)

// A moment kept in UTC as the server stamps it: a text that is no moment as it is, else the moment
// with its short time; its hint names the moment with its zone ("" for a text that is no moment).
std::string UTCDateTimeText(const Variant& Value);
std::string UTCDateTimeHint(const Variant& Value);
// The integers of an id list kept as a byte array, joined with "," ("" for none).
std::string IntegerListText(const Variant& Value);

// "(Нет)" for no value, other values as they are (a seat age, whether an order is necessary).
std::string NoValueText(const Variant& Value);

// Creates the items in Items (keys: lower-case names), owned by Owner. Now gives the moment a
// date of birth may not pass.
void CreateVkcValueItems(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items,
                         std::function<TDateTime()> Now);
