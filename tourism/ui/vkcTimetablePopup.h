// The timetable popup: the timetable kept as a packet in a record's blob field, edited in a panel
// below the editor with the timetable box (repository item erTimeTablePopupEdit). The panel knows
// the event set and calendar of the document (SetEventSet) and refuses the choices that need a
// missing one; OK writes the packet only when the box's checks pass.
#pragma once

#include <memory>

#include "runtime/Variant.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditorRegistry.h"
#include "tourism/ui/vkcPopupBox.h"
#include "tourism/ui/vkcTimetableBox.h"

class TDataSource;
class TpulClientDataSet;

class TvkcTimetablePopupBox : public TvkcApplicationSizeablePopupBox {
  Q_OBJECT
public:
  explicit TvkcTimetablePopupBox(QWidget* Parent = nullptr);
  ~TvkcTimetablePopupBox() override;
  TvkcTimetableBox* vkcTimetableLookupBox;
  TpulClientDataSet* dsDateGrid() const { return FDateGrid.get(); }
  // The document's event set and calendar (Null: none); the message of a missing one ("%s").
  void SetEventSet(const Variant& EventSetId, const Variant& CalendarId);
  void SetMessageFormat(const std::string& Format) { FMessageFormat = Format; }
  // The lists of the season and event choices.
  void SetLookupSources(TDataSource* Seasons, TDataSource* Events);
  void InitPopup(TgarCustomDropDownEdit* Edit) override;
  bool Accept(TvkcBoxEdit* Edit) override;

private:
  bool Guard(QRadioButton* Choice);
  std::unique_ptr<TpulClientDataSet> FDateGrid;
  std::unique_ptr<TDataSource> FDateGridSource;
  TDataSource *FSeasons = nullptr, *FEvents = nullptr;
  Variant FEventSetId, FCalendarId;
  std::string FMessageFormat = "В головном документе не указан %s";
  QRadioButton* FLastSource = nullptr;
  IvkcTimetableProvider FProvider;
};

class TvkcTimetableEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcTimetableEditProperties, TvkcTimetableEdit, "TourismTimetableEdit|Represents a timetable editor")
public:
  explicit TvkcTimetableEditProperties(QObject* Owner = nullptr);
  // Copies the lists and the document's ids too (an editor made from the properties has them).
  void Assign(const TgarEditProperties& Source) override;
  // "(Все)" for no value or a packet without a timetable, else the timetable's text.
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  TDataSource *Seasons = nullptr, *Events = nullptr;
  Variant EventSetId, CalendarId;
};

class TvkcTimetableEdit : public TvkcBoxEdit {
  Q_OBJECT
public:
  explicit TvkcTimetableEdit(QWidget* Parent = nullptr);
  // An editor of properties of a kind of its own (the editor takes them).
  TvkcTimetableEdit(TvkcTimetableEditProperties* Properties, QWidget* Parent);
  TvkcTimetablePopupBox* Box() { return static_cast<TvkcTimetablePopupBox*>(PopupBox()); }

protected:
  TvkcApplicationSizeablePopupBox* CreateBox() override { return new TvkcTimetablePopupBox(this); }
  // A period typed as "<date> - <date>" becomes a timetable of every day of it; an empty text no
  // timetable; the text shown for the value keeps it. A text that is no period is refused with the
  // parser's message.
  Variant ValueOfText(const std::string& Text) const override;
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryTimeTableItem, TvkcTimetableEditProperties)
