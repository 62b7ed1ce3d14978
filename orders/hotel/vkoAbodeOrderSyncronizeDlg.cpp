/*
 * Sends order books to the server for synchronisation and shows the protocol that comes back. The
 * editor's command handles one order of the open book, the list's command handles the selected
 * books, and both fill a four-element argument array whose last element receives the protocol.
 * That protocol is loaded into a local dataset, and Fill copies it into a window that outlives the
 * command. The dataset keeps raw operation and result codes, which become words when a cell is
 * drawn. The list's command reaches the views through their extension hooks, so it has to be
 * registered there first.
 */
#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include <vector>

#include "clientdata/pulDataFrame.h"
#include "connection/rotInterchangeErrors.h"
#include "controls/pulDialogs.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "protocol/protTourServices.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "runtime/pulVariants.h"
#include "controls/pulActions.h"
#include "controls/pulProgressDlg.h"
#include "documents/vkoOrderBookView.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/hotel/vkoNestedRows.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include <algorithm>

namespace BookField = protOrderBook::Field;

// Zero gives an empty text, so such a cell looks blank, while a code outside the list still shows
// as its number: 20 gives "Изменение брони", 25 gives "25".
std::string SyncOperationText(int32_t Code) {
  switch (Code) {
    case 0: return {};
    case 10: return "Создание брони";
    case 20: return "Изменение брони";
    case 30: return "Отмена брони";
    default: return std::to_string(Code);
  }
}

// Codes 11 to 15 are outcomes of a booking, 21 to 24 of a change and 31 to 34 of a cancellation,
// in step with operations 10, 20 and 30. A change and a cancellation share two texts: 22 and 32
// read the same, and so do 23 and 33. Unlike in SyncOperationText, zero has a text of its own
// here.
std::string SyncResultText(int32_t Code) {
  switch (Code) {
    case -10: return "Заявка заблокирована";
    case 0: return "Получен некорректный результат";
    case 11: return "Забронировано";
    case 12: return "Забронировано, требует подтверждения";
    case 13: return "Заказано по запросу";
    case 14: return "Недостаточно бронируемого ресурса";
    case 15: return "Неудачное бронирование";
    case 21: return "Бронь изменена";
    case 22:
    case 32: return "Бронь не найдена";
    case 23:
    case 33: return "Бронь аннулирована";
    case 24: return "Неудачное изменение брони";
    case 31: return "Бронь отменена";
    case 34: return "Неудачная отмена брони";
    default: return std::to_string(Code);
  }
}

// The replacement edits its argument in place, so it works on a copy and the caller's text stays
// as the server sent it.
std::string SyncErrorText(const std::string& Text) {
  std::string Shown = Text;
  if (!Shown.empty()) ReplaceInterchangeErrorIds(Shown);
  return Shown;
}

TvkoOrderBookAbodeOrderSyncronizeDialog::TvkoOrderBookAbodeOrderSyncronizeDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoOrderBookAbodeOrderSyncronizeDialog");
  setWindowTitle("Протокол синхронизации заказов");
  resize(532, 403);
  // Until a protocol is shown the dataset has the protocol's columns as texts.
  dsSyncronize.FieldDefs().Add("Id", ftAutoInc);
  for (const char* Name : {"OrderNumber", "Operation", "Result", "ErrorText", "HotelQuotaShortName"})
    dsSyncronize.FieldDefs().Add(Name, ftString, 255);
  dsSyncronize.CreateDataSet();
  // Created without a parent, so the destructor has to delete it.
  FSource = new TDataSource;
  FSource->SetDataSet(&dsSyncronize);
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(4, 4, 4, 4);
  lOrderIsEmpty = new QLabel("Не найдено ни одного заказа для синхронизации по удаленному взаимодействию.", ClientArea());
  lOrderIsEmpty->setObjectName("lOrderIsEmpty");
  lOrderIsEmpty->setWordWrap(true);
  L->addWidget(lOrderIsEmpty);
  gvSyncronize = new TgarGridDBTableView(ClientArea());
  gvSyncronize->setObjectName("gvSyncronize");
  gvSyncronize->OptionsData.Editing = false;
  gvSyncronize->OptionsData.Inserting = false;
  gvSyncronize->OptionsData.Deleting = false;
  // The column's name is the grid's name plus the field, so "ResultCode" gives
  // "gvSyncronizeResultCode".
  auto Column = [this](const char* Field, const char* Caption, int Width) {
    TgarGridColumn* C = gvSyncronize->AddColumn(Field, std::string("gvSyncronize") + Field);
    C->Caption = Caption;
    C->Width = Width;
    C->Editing = false;
    return C;
  };
  gvSyncronizeOrderNumber = Column("OrderNumber", "№ заказа", 80);
  gvSyncronizeOrderNumber->SortOrder = soAscending;
  gvSyncronizeOperation = Column("OperationCode", "Операция", 120);
  gvSyncronizeResult = Column("ResultCode", "Результат", 150);
  gvSyncronizeErrorText = Column("ErrorText", "Сообщение об ошибке", 200);
  gvSyncronizeHotelQuotaShortName = Column("HotelQuotaShortName", "Идентификатор удаленного взаимодействия", 250);
  // Shows a code column as words without changing the stored value. The field name and the
  // function pointer are captured by value, because the handler runs long after this constructor
  // has returned.
  auto ByCode = [](TgarGridColumn* C, std::string (*Text)(int32_t)) {
    const std::string Field = C->FieldName;
    C->EditKind = ekText;
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    C->OnGetDisplayText = [Field, Text](const TgarGridDBDataController* Ctl, int R) {
      const Variant V = GridFieldValue(Ctl, R, Field.c_str());
      // An empty value must not reach Text: it would be converted to 0, and a row without a result
      // would then read "Получен некорректный результат".
      return VarIsEmptyValue(V) ? std::string() : Text(VarToIntOrZero(V));
    };
  };
  ByCode(gvSyncronizeOperation, SyncOperationText);
  ByCode(gvSyncronizeResult, SyncResultText);
  gvSyncronizeErrorText->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
    return SyncErrorText(VarToStr(GridFieldValue(Ctl, R, "ErrorText")));
  };
  gvSyncronize->DataController()->SetDataSource(FSource);
  L->addWidget(gvSyncronize, 1);
  bOK->setText("Закрыть");
  bCancel->hide();
  // Closing is enough to dispose of the window, because GetCloseAction answers caFree.
  connect(bOK, &QAbstractButton::clicked, this, &QWidget::close);
}

// The grid is a child widget and is destroyed by the base class after this body and after
// dsSyncronize. It is therefore taken off the source first, or it would still refer to a deleted
// source and dataset.
TvkoOrderBookAbodeOrderSyncronizeDialog::~TvkoOrderBookAbodeOrderSyncronizeDialog() {
  gvSyncronize->DataController()->SetDataSource(nullptr);
  delete FSource;
}

void TvkoOrderBookAbodeOrderSyncronizeDialog::Fill(TpulCustomClientDataSet* Protocol) {
  // The order of the tests matters: the null check has to come before the two calls on Protocol.
  const bool Empty = !Protocol || !Protocol->Active() || Protocol->IsEmpty();
  gvSyncronize->setVisible(!Empty);
  lOrderIsEmpty->setVisible(Empty);
  if (Empty) return;
  // The window keeps its own copy: the caller's protocol goes when its command ends.
  gvSyncronize->DataController()->SetDataSource(nullptr);
  // The grid is off the source while the rows and fields are replaced, so it does not follow the
  // dataset through the change. The loaded data also replaces the columns made in the constructor.
  dsSyncronize.SetData(Protocol->Data());
  gvSyncronize->DataController()->SetDataSource(FSource);
  gvSyncronize->FitColumnsToTexts();
}

// The window belongs to itself once shown and is freed when the user closes it, so a caller should
// not keep the returned pointer for later. If filling or showing throws, the window is freed here
// and the exception goes on to the caller.
TvkoOrderBookAbodeOrderSyncronizeDialog* ShowAbodeOrderSyncronizeDialog(TpulCustomClientDataSet* Protocol) {
  auto* Dialog = TpulForm::Create<TvkoOrderBookAbodeOrderSyncronizeDialog>();
  try {
    Dialog->Fill(Protocol);
    Dialog->show();
    // Clears just these two bits, so a minimised or maximised window returns to its normal size
    // and other state flags are kept.
    Dialog->setWindowState(Dialog->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    Dialog->raise();
    Dialog->activateWindow();
  } catch (...) {
    Dialog->Free();
    throw;
  }
  return Dialog;
}

bool SynchronizeRemotingOrder(QWidget& Box, TpulCustomDataFrame& BookFrame, bool Editing, const Variant& OrderNumber) {
  // Either sign of unsaved work is enough: the caller's Editing flag, or a frame that is not in
  // browse state. With neither, the question and the save are skipped.
  if (Editing || BookFrame.State() != TpulDataFrameState::dsBrowse) {
    if (!ConfirmWarning("Перед выполнением синхронизации необходимо выполнить сохранение заявки. Продолжить?", -1, -1,
                        mbCancel))
      return false;
    if (!BookFrame.Apply()) return false;
  }
  // Read after the save, so the number is the one the book has once its changes are applied.
  const int32_t DocNumber = VarToIntOrZero(BookFrame.GetDataSet()->FieldByName(BookField::DocNumber)->Value());
  // The second element is an array of book numbers, here with one member, and the third is the
  // order's number. Book 512 with order 3 gives {empty, [512], 3, empty}. The call puts the
  // protocol into the fourth element.
  std::vector<Variant> Args = {Variant(), VarArrayOf({Variant(DocNumber)}), Variant(VarToIntOrZero(OrderNumber)), Variant()};
  CallOrderBookModule(protTourServices::SynchronizeRemotingAbodeOrders, Args);
  TpulClientDataSet Protocol;
  // When the server returns nothing, Protocol is never opened, and Fill then shows the note
  // instead of the grid.
  if (!VarIsEmptyValue(Args[3])) Protocol.SetData(Args[3]);
  // The order shows what the synchronisation changed on the server.
  const Variant BookId = BookFrame.GetDataSet()->FieldByName(BookField::Id)->Value();
  // BookId was copied out beforehand because this call reads the book again. Without an editor
  // around Box the reread is skipped, but the protocol is still shown.
  if (TvkoOrderBookEditFrame* Editor = OrderBookEditorOf(Box.parent())) Editor->ReadBookAgain(BookId);
  ShowAbodeOrderSyncronizeDialog(&Protocol);
  return true;
}

// The linear search keeps the place of the first occurrence. The calls (7, true), (9, false), (7,
// true), (5, true) leave 7, 5.
void AddRemotingBookNumber(std::vector<int32_t>& Numbers, int32_t BookNumber, bool ActiveRemoting) {
  if (ActiveRemoting && std::find(Numbers.begin(), Numbers.end(), BookNumber) == Numbers.end()) Numbers.push_back(BookNumber);
}

// Works in two stages: it first reads the selected books one by one and collects numbers, then
// makes a single server call for all of them. If no number was collected, the call is skipped and
// the window opens with its note.
TvkoOrderBookAbodeOrderSyncronizeDialog* SynchronizeRemotingAbodeOrders(TgarGridDBTableView& Grid, const char* IdField,
                                                                        TgarCustomClientDataSource& Books,
                                                                        TpulProgressDialog& Progress) {
  TpulClientDataSet Protocol;
  std::vector<int32_t> Numbers;
  const std::vector<int> Records = Grid.SelectedRecords(true);
  TgarGridDBDataController* Rows = Grid.DataController();
  // If the grid has no dataset or no such field, Id stays null and the books are opened with a
  // Null parameter.
  TField* Id = Rows->DataSet() ? Rows->DataSet()->FindField(IdField) : nullptr;
  Progress.SetMin(0);
  Progress.SetPosition(0);
  // The bar counts books, while the prompt changes with each order inside a book.
  Progress.SetMax(static_cast<int>(Records.size()));
  Progress.Show();
  try {
    for (int Record : Records) {
      // The set has to be closed before its parameter changes, so that Open reads the next book.
      // The last book is left open after the loop, and this test closes it on the next run.
      if (Books.Active()) Books.Close();
      Books.Params().ParamByName(BookField::Id).SetValue(Id ? Rows->GetFieldValue(Record, Id) : Variant::Null());
      Books.Open();
      const Variant DocNumber = Books.FieldByName(BookField::DocNumber)->Value();
      // Each book's orders on a cursor of their own: the book is read again for the next one, and a
      // nested set kept from the last book would stay closed.
      for (const char* Kind : {BookField::vko_AbodeOrder, BookField::vko_CustomOrder})
        EachNested(Books, Kind, [&](TDataSet& Orders) {
          Progress.SetPrompt(Format("Синхронизация заказа № %s.", {Variant(FormatOrderNumber(DocNumber, Orders.FieldByName(BookField::OrderNumber)->Value(),
                                                                                           Variant::Null()))}));
          // A nested set without this field, or with Null in it, counts as having no active
          // exchange.
          TField* Active = Orders.FindField(BookField::ActiveRemoting);
          // It is the book's number that is collected, not the order's. A book with two active
          // orders arrives here twice and is stored once.
          AddRemotingBookNumber(Numbers, VarToIntOrZero(DocNumber), Active && VarToBoolDef(Active->Value(), false));
        });
      Progress.StepIt(true);
    }
    if (!Numbers.empty()) {
      std::vector<Variant> Values;
      for (int32_t N : Numbers) Values.push_back(Variant(N));
      // Null in the third element, where SynchronizeRemotingOrder passes an order's number, stands
      // for all remote orders of the listed books.
      std::vector<Variant> Args = {Variant(), VarArrayOf(Values), Variant::Null(), Variant()};
      CallOrderBookModule(protTourServices::SynchronizeRemotingAbodeOrders, Args);
      if (!VarIsEmptyValue(Args[3])) Protocol.SetData(Args[3]);
    }
  } catch (...) {
    Progress.Hide();
    throw;
  }
  Progress.Hide();
  return ShowAbodeOrderSyncronizeDialog(&Protocol);
}

namespace {

// The list's command, its progress and the reader of one book at a time.
class TvkoOrderBookListSynchronization : public QObject {
public:
  // The view is the parent, so this object, its progress dialog and the dataset live exactly as
  // long as the view, and the handlers may safely capture this.
  explicit TvkoOrderBookListSynchronization(TvkoOrderBookView& View) : QObject(&View), FView(&View) {
    setObjectName("vkoOrderBookListSynchronization");
    View.GridView->SetMultiSelect(true);
    aSyncronize = new TpulAction(View.alView);
    aSyncronize->setObjectName("aSyncronize");
    aSyncronize->setText(QString::fromUtf8("Синхронизация заказов для удаленного взаимодействия"));
    ProgressDlg = new TpulProgressDialog(this);
    ProgressDlg->setObjectName("ProgressDlg");
    dfOrderBookSyncronize.SetProviderName(protOrderBook::vko_OrderBook_Edit.Name);
    // SynchronizeRemotingAbodeOrders looks this parameter up by name and sets it for each book, so
    // it must exist before the command runs. The parameter after it keeps its value 0 throughout.
    dfOrderBookSyncronize.Params().CreateParam(ftInteger, BookField::Id, ptInput);
    dfOrderBookSyncronize.Params().CreateParam(ftInteger, "DocumentStatusLoadMode", ptInput).SetValue(Variant(0));
    aSyncronize->OnUpdate = [this](QObject*) {
      bool Right = false;
      try {
        // A failing privilege check leaves Right false, which hides the command rather than
        // letting an exception out of an update handler.
        Right = HasVkoReferenceBookPrivilege("asoOrderBookSyncronize", 1);
      } catch (const std::exception&) {
      }
      const bool Shown = Right && GetApplicationEnvironmentKind() != 1;
      aSyncronize->setVisible(Shown);
      // Visibility depends on the right and the environment alone, while enabling also needs the
      // list to be usable. The selection is asked for last, after the dataset is known to be
      // active.
      aSyncronize->setEnabled(Shown && FView->ViewPageActive() && FView->DataSet()->Active() &&
                              !FView->GridView->SelectedRecords(true).empty());
    };
    aSyncronize->OnExecute = [this](QObject*) {
      // Taken at each run, so the books are read through the connection the list is using at that
      // moment.
      dfOrderBookSyncronize.SetConnectionBroker(FView->DataSet()->ConnectionBroker());
      SynchronizeRemotingAbodeOrders(*FView->GridView, BookField::Id, dfOrderBookSyncronize, *ProgressDlg);
    };
  }
  TpulAction* aSyncronize;
  TpulProgressDialog* ProgressDlg;
  TgarClientDataSource dfOrderBookSyncronize;

private:
  TvkoOrderBookView* FView;
};

// The new object is not stored, because its constructor makes the view its parent and the view
// deletes it.
void AttachListSynchronization(TvkoOrderBookView& View) { new TvkoOrderBookListSynchronization(View); }

}  // namespace

// May be called repeatedly: the hook is added once. std::function objects cannot be compared with
// each other, so the stored function pointer is taken out with target and compared. This finds the
// hook only while it is registered as a plain function pointer, not wrapped in a lambda.
void RegisterOrderBookListSynchronization() {
  auto& Hooks = TvkoOrderBookView::ExtensionHooks();
  for (const auto& H : Hooks)
    if (auto* F = H.target<void (*)(TvkoOrderBookView&)>(); F && *F == AttachListSynchronization) return;
  Hooks.push_back(AttachListSynchronization);
}

// Does nothing when the hook is not in the list. Views that already carry the command keep it,
// since only the hook list is changed.
void UnregisterOrderBookListSynchronization() {
  auto& Hooks = TvkoOrderBookView::ExtensionHooks();
  Hooks.erase(std::remove_if(Hooks.begin(), Hooks.end(),
                             [](const std::function<void(TvkoOrderBookView&)>& H) {
                               auto* F = H.target<void (*)(TvkoOrderBookView&)>();
                               return F && *F == AttachListSynchronization;
                             }),
              Hooks.end());
}
