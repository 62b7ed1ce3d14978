// The list of availability requests ("Запросы наличия"): order books in the status "Запрос наличия"
// (9) or "Запрос наличия - Отменен" (10) for the parameters of the page "Параметры", each with its
// hotel orders as a detail level. A request shows a mark only where all its orders agree; a cancelled
// one is greyed, shows no sent or confirmed marks and is the only kind that may be deleted. A row
// opens the request in its editor.
#pragma once

#include <functional>

#include "framework/views/garClientVwFrame.h"
#include "runtime/Variant.h"

class QLabel;
class TgarChildClientDataFrame;
class TgarClientDataFrame;
class TvkcDateFromTillBox;
class TvkcRecordCountBox;
class TvkoDatePeriodBox;

// The text of a request's order as the request screens show it (hotel, its town, the stay, room
// type and category, rooms), the names in the program's data language.
std::string AvailabilityRequestOrderText(TDataSet& Order);
// A field of a tourism lookup's record by its Id (Null without the lookup, the record or the field).
Variant LookupValueOf(const char* Lookup, const Variant& Id, const char* Field);

class TvkoAvailabilityRequestViewFrame : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TvkoAvailabilityRequestViewFrame(QWidget* Owner = nullptr);
  ~TvkoAvailabilityRequestViewFrame() override;

  TgarCustomEdit *eDocnumbers, *eDirectionid, *eTourId, *eHotelid, *eDates, *eIsNotConfirmed, *eIsNotSentToSupplier,
      *eIsExistsAvoided, *eRowCount;
  TvkcRecordCountBox* vkcRecordCountBox = nullptr;
  TvkoDatePeriodBox* vkoDatePeriodBox;
  TvkcDateFromTillBox* vkcDateFromTillBoxCreation;
  TgarChildClientDataFrame* dfVko_abodeorder;
  // The hotels of the chosen direction and tour (parameters "DirectionId;TourId").
  std::unique_ptr<TgarClientDataFrame> dsDirectionHotel;
  TpulAction* aOpenRequest;

  std::string GetCaption() override { return "Запросы наличия"; }
  TpulActionList* GetToolActions() override { return alView; }
  bool OpenData() override;
  // The agency edition's view forbids deleting (its requests are annulled, never deleted).
  virtual bool IsDeleteForbidden() { return false; }
  // The editor a row opens in.
  virtual std::string RequestEditFrameClass() { return "TvkoAvailabilityRequestEditFrame"; }
  // Opens the focused request in its editor.
  // Opens the focused request in its editor (the agency opens it as a page of its desktop).
  virtual void OpenRequest();
  // Opens a request by its key (default: the request editor).
  static std::function<void(const Variant& Key, QWidget* Context)>& OpenRequestHook();

  // The parameter rules (run by the parameters' changes; public for tests).
  void DocNumbersChanged();
  void DatesChanged();
  void DirectionChanged();
  void TourChanged();
  // "Выберите даты" unless numbers, the trip dates or a creation date are given.
  void ValidateParams();

private:
  void BuildParamPage();
  // Runs a change of the parameters that the user's edit of one of them leads to.
  void ChangeParams(const std::function<void(TDataSet& Params)>& Change);
  void SetupDetailLevel();
  void CalcRequestFields(TDataSet* Request);
  bool FChanging = false;
  bool FDetailDefined = false;
  bool FNumbersReadOnly = false;
};

