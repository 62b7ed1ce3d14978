// The timetable popup of a transport contract's timetables (repository item
// erTranspContractTimetablePopupEdit, whose owner gives the block through its properties): the timetable popup whose choices follow the block of places
// the timetable is for (its Type and Mask: a block of given days, of even or odd days, of weekdays,
// working days or days off, or free, every day), and whose OK also checks a given date against the
// block: within the block's validity and on one of its days.
#pragma once

#include "tourism/ui/vkcTimetablePopup.h"

class TDataSet;

class TvkoTranspContractTimetablePopupBx : public TvkcTimetablePopupBox {
  Q_OBJECT
public:
  explicit TvkoTranspContractTimetablePopupBx(QWidget* Parent = nullptr);
  // The block of places (its Type, Mask, CalendarId, BeginDate, EndDate); nullptr: none, and the
  // choices and dates are the timetable popup's.
  void SetBlock(TDataSet* Block) { FBlock = Block; }
  TDataSet* Block() const { return FBlock; }
  // Enables the choices the block allows.
  void AdaptToBlock();
  // The block's checks of the entry; all run, the first refusal is shown at the period choice.
  bool ValidateInput();
  void InitPopup(TgarCustomDropDownEdit* Edit) override;
  bool Accept(TvkcBoxEdit* Edit) override;

private:
  // Only the day choice and the given date are offered: the period, season and event are the
  // block's.
  void HideDateSource();
  TDataSet* FBlock = nullptr;
};

class TvkoTranspContractTimetableEditProperties : public TvkcTimetableEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkoTranspContractTimetableEditProperties, TvkoTranspContractTimetableEdit,
                      "TransportTimetableEdit|Represents a transport contract timetable editor")
public:
  using TvkcTimetableEditProperties::TvkcTimetableEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  // The block of places the edited timetable is for (its owner's; nullptr: none).
  TDataSet* Block = nullptr;
};

class TvkoTranspContractTimetableEdit : public TvkcTimetableEdit {
  Q_OBJECT
public:
  explicit TvkoTranspContractTimetableEdit(QWidget* Parent = nullptr)
      : TvkcTimetableEdit(new TvkoTranspContractTimetableEditProperties, Parent) {}
  TvkoTranspContractTimetablePopupBx* Box() { return static_cast<TvkoTranspContractTimetablePopupBx*>(PopupBox()); }

protected:
  TvkcApplicationSizeablePopupBox* CreateBox() override { return new TvkoTranspContractTimetablePopupBx(this); }
};

GAR_REPOSITORY_ITEM(TvkoEditRepositoryTranspContractTimetableItem, TvkoTranspContractTimetableEditProperties)
