// The availability requests as an agency sees them: its list never deletes (a request is annulled,
// not deleted; the tour operator removes it), asks for "Только подтвержденные" and neither shows nor
// filters the supplier's "sent" marks; its editor leaves the request open after a booking, beside the
// order book it became. The operator's desktop opens these for a user of an agency (no employee).
#pragma once

#include "availability/ui/vkoAvailabilityRequestEditFrm.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "availability/ui/zepAgencyViews.h"
#include "framework/desktop/bifExecEditFrame.h"

inline constexpr char AgencyDeleteRefusedText[] =
    "Удаление документа невозможно. Для получения более подробной информации обратитесь в компанию туроператор";

class TpulAction;
class TpulActionList;
class TvkoOrderBookCustomerBox;

class TzepAvailabilityRequestViewFrame : public TvkoAvailabilityRequestViewFrame {
  Q_OBJECT
public:
  explicit TzepAvailabilityRequestViewFrame(QWidget* Owner = nullptr);
  ~TzepAvailabilityRequestViewFrame() override;
  // Whose requests are listed: the agency's own to start with, or one of its subagencies or private
  // customers (bound to the parameters; the list asks for the agent's agency, network and card).
  TvkoOrderBookCustomerBox* vkoOrderBookCustomerBox;
  bool IsDeleteForbidden() override { return true; }
  std::string RequestEditFrameClass() override { return "TzepAvailabilityRequestEditFrame"; }
  // The request opens as a page of the desktop that hosts the list.
  void OpenRequest() override;
  // The agency desktop's page: new window, hide and close; the bars of groups 0, 2, 3, 6 and 7.
  uint8_t GetSystemButtons() override { return sbNewWindow | sbHide | sbClose; }
  uint16_t GetToolbarFlags() override { return 205; }
  bool KeepOnLeave() override { return true; }
  // "Очистить параметры" and "Вперед" on the parameter page, "Назад" on the list.
  TpulActionList* alTools = nullptr;
  TpulAction *aBack = nullptr, *aForward = nullptr, *aClearParams = nullptr;
  TpulActionList* GetToolActions() override { return alTools; }

private:
  bool FCustomerLoading = false;
};

// On a desktop page it names the page after the request, with its class's images and no menu.
class TzepAvailabilityRequestEditFrame : public TvkoAvailabilityRequestEditFrame, public IbifDesktopEditFrame {
  Q_OBJECT
public:
  explicit TzepAvailabilityRequestEditFrame(QWidget* Owner = nullptr);
  TpulActionList* GetMenuActions() override { return nullptr; }
  void AdjustFrameInfo(TbifExctvFrameInfo& Info) override;
  void SystemButtonsAsked() override {}
  // The order book opens; the request stays open beside it.
  void OpenBookedOrderBook(const Variant& Key) override;
  bool CanChangeSent() const override { return false; }
  bool CanChangeConfirmed() const override { return false; }
  bool ShowsSentToSupplier() const override { return false; }
};

// A new request as a page of the agent's desktop: the agency's request editor on the agent's
// request document, started on a new record; the page does not open when the editor cannot start one.
class TzepAvailabilityRequestExecutiveEditFrame : public TbifExecutiveEditFrame {
  Q_OBJECT
public:
  explicit TzepAvailabilityRequestExecutiveEditFrame(QWidget* Owner = nullptr);

protected:
  void DoOpen() override;
};

// The request editor's class for the logged-in user.
std::string AvailabilityRequestEditFrameClass();
// Opens the editor of a request a search just made, in the search's context; the editor reads it
// from the main database, which holds it already.
void OpenNewAvailabilityRequest(const Variant& Key, IgarParentContext* Context);
// The list and editor classes of both kinds of user; the list's desktop name makes the user's kind.
void RegisterAvailabilityRequestFrames();
