/*
 * Annuls the whole book open in an editor, in two phases. The first looks for reasons to refuse,
 * asks to leave the current order, drops a tourist edit and saves pending changes. The second
 * opens a fresh edit on the book, runs the annulment dialog, asks a last question, releases the
 * reservations and applies. Every way out of the second phase without a save clears the annulment
 * values and cancels the edit. The checks read the orders through clones, so the cursors of the
 * editor's own datasets do not move.
 */
#include "orders/editor/vkoOrderBookAvoidCommand.h"

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "framework/garLanguageManager.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// The annulment values leave the row again, whatever else the edit holds.
void ClearAvoidance(TDataSet* Book) {
  // Fields can be written only while the row is in edit or insert, so in any other state there is
  // nothing to clear. FindField lets a dataset without one of these fields pass.
  if (!Book || (Book->State() != dsEdit && Book->State() != dsInsert)) return;
  for (const char* Name : {"OrderBookOperation", "_PenaltyInfoData", "_AvoidanceDateTime"})
    if (TField* F = Book->FindField(Name)) F->Clear();
}

bool Editing(TpulCustomDataFrame* Frame) {
  if (!Frame) return false;
  const TpulDataFrameState S = Frame->State();
  return S == TpulDataFrameState::dsEdit || S == TpulDataFrameState::dsNew || S == TpulDataFrameState::dsCopy;
}

bool AskYesNo(const std::string& Text) {
  return MessageFormPosHelp(Text, mtConfirmation, MsgDlgButtons({mbYes, mbNo}), 0, -1, -1, "") == mrYes;
}

}  // namespace

bool AvoidanceRefusedByTickets(IvkoOrderBookDataFrameAccess& Access) {
  TpulCustomClientDataSet* Orders = FrameClientDataSet(Access.GetTranspOrderDataFrame());
  if (!Orders || !Orders->Active()) return false;
  TvkoClone O(*Orders);
  for (O->First(); !O->Eof(); O->Next()) {
    // The seats are nested in the clone's current order, so they are fetched anew for each order.
    // One non-empty ticket number is enough to answer True.
    TpulCustomClientDataSet* Seats = GetNestedDataSet(*O, dfnTranspOrderSeat);
    for (Seats->First(); !Seats->Eof(); Seats->Next())
      if (!VarToStr(FieldValueOrNull(*Seats, BookField::TicketNumber)).empty()) return true;
  }
  return false;
}

bool HasNewOrderRows(TpulCustomClientDataSet& Orders) {
  if (!Orders.Active()) return false;
  TvkoClone O(Orders);
  for (O->First(); !O->Eof(); O->Next())
    if (IsRecordInserted(*O)) return true;
  return false;
}

// The first reason found wins: non-standard services (agency edition only), then tickets, then
// unsaved new orders. The ticket text depends on the edition, because only the non-agency user is
// told to delete the tickets himself.
std::string OrderBookAvoidanceRefusal(IvkoOrderBookDataFrameAccess& Access, bool AgentClient) {
  if (AgentClient) {
    TpulCustomClientDataSet* Abode = FrameClientDataSet(Access.GetAbodeOrderDataFrame());
    if (Abode && Abode->Active()) {
      TvkoClone O(*Abode);
      for (O->First(); !O->Eof(); O->Next())
        if (VarToBoolDef(FieldValueOrNull(*O, "IsNonStandardServiceActivExists"), false))
          return "Аннуляция нестандартных услуг, заказов запрещена.\nДля получения более подробной информации обратитесь в "
                 "компанию туроператор.";
    }
  }
  if (AvoidanceRefusedByTickets(Access))
    return AgentClient ? "Аннуляция заявки с выписанными билетами запрещена. Обратитесь к туроператору."
                       : "Аннуляция заявки с выписанными билетами запрещена. Для аннуляции необходимо удалить билеты.";
  // A missing frame is skipped, and an inactive dataset counts as having no new orders.
  for (TpulCustomDataFrame* F : {Access.GetAbodeOrderDataFrame(), Access.GetTranspOrderDataFrame(),
                                 Access.GetTransferOrderDataFrame(), Access.GetServiceOrderDataFrame(),
                                 Access.GetCustomOrderDataFrame()})
    if (F && HasNewOrderRows(*FrameClientDataSet(F)))
      return "В заявке есть новые заказы. Для выполнения аннуляции их необходимо удалить.";
  return {};
}

bool AvoidOrderBookInEditor(TvkoOrderBookEditFrame& Editor) {
  auto Access = GetOrderBookDataFrameAccess(Editor.BookInterface());
  TpulCustomDataFrame* Root = Access ? Access->GetOrderBookDataFrame() : nullptr;
  if (!Root) return false;
  const bool AgentClient = GetApplicationEnvironmentKind() == 1;
  try {
    // 1-3: what forbids the annulment outright.
    if (const std::string Refusal = OrderBookAvoidanceRefusal(*Access, AgentClient); !Refusal.empty()) {
      ShowError(Refusal);
      return false;
    }
    // 4-6: the current order, then the book's state.
    if (Editor.HasCurrentOrderBox() && !Editor.CanLeaveOrderBox(true)) return false;
    if (!Editor.StatusAllowsServiceChange(true, 1)) return false;
    // 7-8: tourists being edited are dropped; a changed book is saved before its penalty is priced.
    if (TpulCustomDataFrame* Tourists = Access->GetTouristDataFrame(); Editing(Tourists)) Tourists->Cancel();
    // Saving here means that the edit opened further down starts from a saved row, so cancelling
    // it loses none of the user's earlier changes. Answering No returns with his own edit still
    // open, though a tourist edit has already been dropped.
    if (Editing(Root)) {
      if (!AskYesNo("Перед расчётом штрафа за аннуляцию заявка будет автоматически сохранена. Продолжить?")) return false;
      if (!Editor.Apply()) return false;
    }
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& E) {
    ShowError(E.what());
    return false;
  }
  // 9-12: the penalty, the question, the save; never an open edit left behind.
  if (!Root->Edit()) return false;
  TDataSet* Book = Root->GetDataSet();
  bool Saved = false;
  try {
    // Cancelling the dialog skips the question, and answering No to the question leaves Saved
    // false, so both lead to the clean-up below.
    if (ExecuteOrderBookAvoidance({}, *Access, AgentClient, LanguageIdToCode(GetCurrentLanguage())) &&
        AskYesNo("После аннуляции заявка будет сохранена. Отмена аннуляции будет невозможна. Продолжить?")) {
      // Releases from the front until the list is empty, which relies on a successful release
      // taking its entry off the list. A refused release must break the loop, or the same front
      // entry would be tried for ever; the save still follows.
      if (auto Reservations = std::dynamic_pointer_cast<TvkoOrderBookEditorBook>(Editor.BookInterface()))
        while (!Reservations->Reservations().empty())
          if (!Reservations->ReleaseReservation(Reservations->Reservations().front().OrderNumber)) break;
      Saved = Editor.Apply();
    }
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ClearAvoidance(Book);
    if (Editing(Root)) Root->Cancel();
    ShowError(E.what());
    return false;
  }
  // Reached after a cancel, a No, a failed Apply or an EAbort, which shows no message. The values
  // are cleared before Cancel because ClearAvoidance does nothing once the row has left edit.
  if (!Saved) {
    ClearAvoidance(Book);
    if (Editing(Root)) Root->Cancel();
  }
  return Saved;
}
