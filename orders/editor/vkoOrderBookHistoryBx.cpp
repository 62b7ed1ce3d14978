/*
 * Shows one order book's events in a grid, fed by a client data frame whose nested rows are the
 * parameters of each event. Choosing a book closes the data and stores the id as the load
 * parameter; opening reads the rows, applies the filter and then fits the columns. The calculation
 * handler derives the category, the detail event, the internal mark and the description line, and
 * the column handlers turn raw values into texts, colors and hints. The grid holds a plain pointer
 * to the frame this widget owns, so the two are parted before the frame goes.
 */
#include "orders/editor/vkoOrderBookHistoryBx.h"
#include "orders/model/vkoBookConnect.h"
#include "orders/editor/vkoGridViews.h"

#include <QVBoxLayout>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulFieldText.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookHistoryTexts.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderHistoryCodes.h"
#include "orders/model/vkoOrderModelHooks.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

constexpr const char* ParamsField = "vko_OrderBookHistoryParam";

// Size matters only for the text: the callers pass 500 for Description and 0 for the numbers and
// the boolean.
void AddInternalCalcField(TDataSet& DataSet, const char* Name, TFieldType Type, int32_t Size) {
  std::unique_ptr<TField> Field = CreateFieldOfType(Type, Size);
  Field->SetFieldName(Name);
  Field->SetFieldKind(fkInternalCalc);
  DataSet.AddField(std::move(Field));
}

// The hook is looked up at each call, so a language set later counts from the next text read.
TpulLanguageId HistoryDataLanguage() { return DataLanguageHook() ? DataLanguageHook()() : DefaultLanguageId(); }

// Expects a category as HistoryShownCategory returns it, not a raw event number. Anything but the
// five listed values gives an empty text, which leaves the cell blank.
std::string CategoryText(int32_t Category) {
  switch (Category) {
  case 1000: return "Добавление";
  case 2000: return "Удаление";
  case 3000: return "Изменение";
  case 4000: return "Аннулирование";
  case 5000: return "Ошибка";
  default: return {};
  }
}

// Keyed by the same categories as CategoryText, so a new one belongs in both. The listed colors
// have 0xFF in the top byte, so the 0 returned for the rest cannot equal any of them.
uint32_t CategoryColor(int32_t Category) {
  switch (Category) {
  case 1000: return 0xFF2E7D32;
  case 2000: return 0xFF6D4C41;
  case 3000: return 0xFF1565C0;
  case 4000: return 0xFFC62828;
  case 5000: return 0xFFEF6C00;
  default: return 0;
  }
}

}  // namespace

// Sets up the datasets and calculated fields first and gives the frame to the grid level last, so
// the columns meet a complete set of fields. Nothing is read here: that waits for OpenHistory.
TvkoOrderBookHistoryBox::TvkoOrderBookHistoryBox(QWidget* Parent)
    : QWidget(Parent), FHistory(std::make_unique<TgarClientDataFrame>()), FOrderBookId(Variant::Null()) {
  setObjectName("vkoOrderBookHistoryBox");
  FHistory->SetName("dsHistory");
  TgarFrameClientDataset* Events = FHistory->FrameDataSet();
  Events->SetName("vko_OrderBookHistory");
  Events->SetProviderName(protOrderBook::vko_OrderBookHistory_LoadDetailEx.Name);
  // SetOrderBookId and OpenHistory look this parameter up by name, so it has to exist before
  // either runs.
  Events->Params().CreateParam(ftInteger, BookField::OrderBookId, ptInput);
  Events->SetCalcFieldsByDetails(true);
  Events->SetAutoInternalCalcByDetailFields("Description");
  AddInternalCalcField(*Events, BookField::IsInternal, ftBoolean, 0);
  AddInternalCalcField(*Events, "Category", ftInteger, 0);
  AddInternalCalcField(*Events, "DetailEvent", ftInteger, 0);
  AddInternalCalcField(*Events, "Description", ftString, 500);
  // 1: an event the history logger mirrored that is not saved yet.
  AddInternalCalcField(*Events, "IsNew", ftInteger, 0);
  // Capturing this holds because the dataset belongs to FHistory, which this widget owns.
  Events->OnCalcFields = [this](TDataSet* D) { CalcFields(*static_cast<TpulCustomClientDataSet*>(D)); };
  // The parameters: the nested rows of each event, read with it.
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName("dsHistoryParam");
  Child->SetDataSetFieldName(ParamsField);
  // The master frame takes over the child and decides its lifetime; the pointer kept here only
  // serves the setup below.
  auto* Params = static_cast<TgarChildClientDataFrame*>(FHistory->AddDetailFrame(std::move(Child)));
  TgarNestedFrameClientDataset* ParamRows = Params->FrameDataSet();
  // CalcFields finds the nested rows by this name. Under another one it would find none and build
  // the descriptions without parameters.
  ParamRows->SetName(ParamsField);
  ParamRows->SetDataSetDataSet(Events);
  ParamRows->SetDataSetFieldName(ParamsField);
  ParamRows->SetAutoCalcFields(false);
  ParamRows->SetParentCalcFields(true);
  // The page never edits: the history is the server's record.
  Events->AfterOpen = [Events, ParamRows](TDataSet*) {
    Events->SetLogChanges(false);
    // CalcFields passes over a nested set that is not active, so it is opened along with the
    // events.
    if (!ParamRows->Active()) ParamRows->Open();
    ParamRows->SetLogChanges(false);
  };

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  TgarDataGridLevel* Level = nullptr;
  gvInner = AddLevelGrid(this, "dgInnerChange", "gvInner", dgInnerChange, true, &Level);
  Layout->addWidget(dgInnerChange);

  auto Column = [this](const char* Name, const char* Field, const char* Caption, int Width, bool Visible) {
    return AddShownColumn(gvInner, Name, Field, Caption, Width, Visible);
  };
  Column("gvInnerId", BookField::Id, "Id", 60, false);
  Column("gvInnerCategory", "Category", "Category", 60, false);
  // The category: of old events (numbers under 1000) the one their number stood for.
  TgarGridColumn* Category = Column("gvInnerCategoryText", BookField::Event, "Категория", 130, true);
  Category->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  // Text, color, order and hint all start from the raw event number and not from the calculated
  // Category. Without a dataset or the field, each handler falls back to an empty text, 0 or
  // "equal".
  Category->OnGetDisplayText = [](const TgarGridDBDataController* C, int Row) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::Event) : nullptr;
    return F ? CategoryText(HistoryShownCategory(VarToIntOrZero(C->GetFieldValue(Row, F)))) : std::string();
  };
  Category->OnGetMarkColor = [](const TgarGridDBDataController* C, int Row) -> uint32_t {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::Event) : nullptr;
    return F ? CategoryColor(HistoryShownCategory(VarToIntOrZero(C->GetFieldValue(Row, F)))) : 0;
  };
  // Sorted by the events' numbers, the greater number first in ascending order.
  Category->OnCompare = [](const TgarGridDBDataController* C, int A, int B) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::Event) : nullptr;
    if (!F) return 0;
    const int32_t EventA = VarToIntOrZero(C->GetFieldValue(A, F)), EventB = VarToIntOrZero(C->GetFieldValue(B, F));
    // For events 3000 and 1000 the result is -1, which puts 3000 first. The numbers are compared,
    // not subtracted, so no difference can overflow.
    return EventA == EventB ? 0 : EventA > EventB ? -1 : 1;
  };
  Category->OnGetHint = [](const TgarGridDBDataController* C, int Row) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::Event) : nullptr;
    if (!F) return std::string();
    const int32_t Event = VarToIntOrZero(C->GetFieldValue(Row, F));
    return CategoryText(HistoryShownCategory(Event)) + " (" + GetOrderHistoryObjectText(HistoryDetailEvent(Event)) + ")";
  };
  Column("gvInnerDetailEvent", "DetailEvent", "Детальное событие", 60, false);
  Column("gvInnerDescription", "Description", "Детализация", 640, true);
  // Moments are kept in UTC and shown in the user's time.
  TgarGridColumn* Moment = Column("gvInnerEventDateTime", BookField::EventDateTime, "Дата и время", 125, true);
  Moment->OnGetDisplayText = [](const TgarGridDBDataController* C, int Row) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::EventDateTime) : nullptr;
    if (!F) return std::string();
    const Variant Value = C->GetFieldValue(Row, F);
    if (VarIsEmptyValue(Value)) return std::string();
    // The hook's idea of the user's time goes before the plain local conversion. Empty moments
    // have already returned above, so only a real value is converted.
    const auto& Local = OrderModelHooks().UserLocalTime;
    const TDateTime Utc = Value.AsDateTime();
    return FormatDateTimeText(Variant(Local ? Local(Utc) : UTCTimeToLocalTime(Utc)), true);
  };
  TgarGridColumn* Internal = Column("gvInnerIsInternal", BookField::IsInternal, "Тип изменения", 110, true);
  Internal->EditKind = ekText;
  Internal->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  // There are just two answers: a missing field, Null and false all read as external.
  Internal->OnGetDisplayText = [](const TgarGridDBDataController* C, int Row) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::IsInternal) : nullptr;
    return F && VarToBoolOrFalse(C->GetFieldValue(Row, F)) ? std::string("Внутреннее") : std::string("Внешнее");
  };
  TgarGridColumn* Author = Column("gvInnerAuthor", BookField::CreatorGuid, "Автор", 200, true);
  // The column is bound to the creator's guid, but the name comes from other fields of the same
  // row: cpcName_multilanguage, or cgName_multilanguage when the first is missing or empty.
  Author->OnGetDisplayText = [](const TgarGridDBDataController* C, int Row) {
    TDataSet* D = C->DataSet();
    if (!D) return std::string();
    auto Text = [&](const char* Name) {
      TField* F = D->FindField(Name);
      return F ? GetFieldValueTextIn(F, C->GetFieldValue(Row, F), HistoryDataLanguage()) : std::string();
    };
    std::string Name = Text("cpcName_multilanguage");
    if (Name.empty()) Name = Text("cgName_multilanguage");
    return Name;
  };
  Author->OnGetHint = [](const TgarGridDBDataController* C, int Row) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::cgDescription_multilanguage) : nullptr;
    return F ? GetFieldValueTextIn(F, C->GetFieldValue(Row, F), HistoryDataLanguage()) : std::string();
  };
  Column("gvInnerEvent", BookField::Event, "Событие", 60, false);
  Level->SetDataFrame(FHistory.get());
}

// Qt deletes the child grid in the base destructor, after FHistory is already gone, so the levels
// must let go of the frame first. An error on closing is swallowed because an exception that
// leaves a destructor ends the program.
TvkoOrderBookHistoryBox::~TvkoOrderBookHistoryBox() {
  TgarDataGridLevel::ReleaseDataFrames(this);
  try {
    FHistory->GetDataSet()->Close();
  } catch (...) {
  }
}

void TvkoOrderBookHistoryBox::SetConnectionBroker(TgarConnectionBroker* Broker) {
  FHistory->FrameDataSet()->SetConnectionBroker(Broker);
}

void TvkoOrderBookHistoryBox::ConnectLike(TgarCustomClientDataSet& Source) {
  ::ConnectLike(*FHistory->FrameDataSet(), Source);
}

// Closing comes first, so rows of the former book are not left on show under the new id. The
// history is not opened again here; the caller does that.
void TvkoOrderBookHistoryBox::SetOrderBookId(const Variant& Id) {
  CloseHistory();
  FOrderBookId = Id;
  FHistory->FrameDataSet()->Params().ParamByName(BookField::OrderBookId).SetValue(Id);
}

// Does nothing while the history is open, so fresh rows need a CloseHistory before it. The filter
// is applied before the widths are fitted.
void TvkoOrderBookHistoryBox::OpenHistory() {
  TgarFrameClientDataset* Events = FHistory->FrameDataSet();
  if (Events->Active()) return;
  Events->Params().ParamByName(BookField::OrderBookId).SetValue(FOrderBookId);
  FHistory->Open();
  ApplyFilter();
  // The lines' texts decide the widths: a long description no longer pushes the moment, the kind of
  // change and the author out of view.
  gvInner->FitColumnsToTexts(200, 480);
}

void TvkoOrderBookHistoryBox::CloseHistory() {
  TgarFrameClientDataset* Events = FHistory->FrameDataSet();
  if (Events->Active()) FHistory->Close();
}

// A closed page stays closed, as the next OpenHistory reads the current events anyway.
void TvkoOrderBookHistoryBox::RefreshHistory() {
  if (!IsOpen()) return;
  CloseHistory();
  OpenHistory();
}

bool TvkoOrderBookHistoryBox::IsOpen() const { return FHistory->GetDataSet()->Active(); }

// This pointer and the one from HistoryFrame stay the box's property and end with it.
TpulCustomClientDataSet* TvkoOrderBookHistoryBox::History() const { return FHistory->FrameDataSet(); }

TpulCustomDataFrame* TvkoOrderBookHistoryBox::HistoryFrame() const { return FHistory.get(); }

// May be called before the history is opened: the predicate is kept, and OpenHistory applies it
// again. An empty function shows all events.
void TvkoOrderBookHistoryBox::SetFilterDetailEvent(std::function<bool(int32_t DetailEvent)> Filter) {
  FFilter = std::move(Filter);
  ApplyFilter();
}

// Filtering is switched off before the handler is removed, and on only after it is set, so the
// dataset does not filter without one. The handler reads FFilter when it runs and holds no copy.
void TvkoOrderBookHistoryBox::ApplyFilter() {
  TgarFrameClientDataset* Events = FHistory->FrameDataSet();
  if (!FFilter) {
    Events->SetFiltered(false);
    Events->SetOnFilterRecord(nullptr);
    return;
  }
  Events->SetOnFilterRecord([this](TDataSet* D, bool& Accept) {
    Accept = FFilter(HistoryDetailEvent(VarToIntOrZero(D->FieldByName(BookField::Event)->Value())));
  });
  Events->SetFiltered(true);
}

void TvkoOrderBookHistoryBox::CalcFields(TpulCustomClientDataSet& DataSet) {
  const int32_t Event = VarToIntOrZero(DataSet.FieldByName(BookField::Event)->Value());
  // An event with a creator employee is internal; a Null there makes it external.
  DataSet.FieldByName(BookField::IsInternal)->SetValue(Variant(!DataSet.FieldByName(BookField::CreatorEmployeeId)->IsNull()));
  DataSet.FieldByName("Category")->SetValue(Variant(HistoryEventCategory(Event)));
  DataSet.FieldByName("DetailEvent")->SetValue(Variant(HistoryDetailEvent(Event)));
  // The description needs this event's nested rows, so a pass without them leaves the field as it
  // is.
  if (!DataSet.CalculatingByDetails()) return;
  // The parameters are the current event's nested rows in their order.
  std::vector<TvkoHistoryParamText> Params;
  TDataSet* Rows = nullptr;
  for (TDataSet* N : DataSet.NestedDataSets())
    if (N->Active() && AnsiSameText(N->Name(), ParamsField)) Rows = N;
  if (Rows)
    for (Rows->First(); !Rows->Eof(); Rows->Next()) {
      TvkoHistoryParamText P;
      P.ParamNo = VarToIntOrZero(Rows->FieldByName(BookField::ParamNo)->Value());
      TField* MLId = Rows->FindField(BookField::MLParamValueId);
      // A filled id marks a value kept in several languages, which is read as text in the data
      // language. Any other value goes on raw, for FormatHistoryDescription to put into words.
      if (MLId && !MLId->IsNull()) {
        P.IsML = true;
        P.Text = GetFieldTextIn(Rows->FieldByName(BookField::MLParamValue_multilanguage), HistoryDataLanguage());
      } else {
        P.Value = Rows->FieldByName(BookField::ParamValue)->Value();
      }
      Params.push_back(std::move(P));
    }
  DataSet.FieldByName("Description")->SetValue(Variant(FormatHistoryDescription(Event, Params)));
}

void RegisterOrderBookHistoryBox() {
  RegisterClass<TvkoOrderBookHistoryBox, QWidget, QWidget>("TvkoOrderBookHistoryBox");
}

void UnregisterOrderBookHistoryBox() { UnregisterClassFactory("TvkoOrderBookHistoryBox"); }
