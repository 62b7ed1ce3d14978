/*
 * Draws chosen cells of a grid view as links, and shows a referenced record in a window of its
 * own. The manager wraps the columns' style events for the look and filters the viewport's mouse
 * events for the cursor and the click; both sides ask the caller's IsLink, and LinkClick decides
 * what a click does. ShowRecordCard does not depend on the manager: it finds the record in a
 * lookup dataset, copies its values as text and puts the dataset back where it stood. Keys of
 * other records are replaced by names through a repository item found from the field and dataset
 * names.
 */
#include "tourism/ui/vkcHyperLinks.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cctype>
#include <cstring>

#include "clientdata/DB.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcLookupItems.h"

// The loop wraps the columns that exist now, so the columns and their own style events must be set
// up first. A column added later gets no link look, and a style event assigned later replaces the
// wrapper; clicks work in both cases, since LinkAt asks FIsLink and not the style.
TvkcGridHyperLinkManager::TvkcGridHyperLinkManager(TgarGridDBTableView* View, TIsLink IsLink, TLinkClick LinkClick)
    : QObject(View), FView(View), FIsLink(std::move(IsLink)), FLinkClick(std::move(LinkClick)) {
  // Without tracking Qt sends mouse moves only while a button is held, and the hand would not
  // appear on a plain hover.
  View->viewport()->setMouseTracking(true);
  View->viewport()->installEventFilter(this);
  TgarGridDBDataController* C = View->DataController();
  for (int I = 0; I < C->ColumnCount(); ++I) {
    TgarGridColumn* Column = C->Column(I);
    auto Previous = Column->OnGetContentStyle;
    Column->OnGetContentStyle = [this, Previous](const TgarGridDBDataController* Controller, int Record,
                                                 const TgarGridColumn* Col) -> const TgarContentStyle* {
      // The earlier event runs first because its answer decides whether a link keeps its look. The
      // grey is recognised by address, so that event must return the shared srInactive itself, not
      // a copy. A kept cell looks unlike a link but still reacts as one.
      const TgarContentStyle* Own = Previous ? Previous(Controller, Record, Col) : nullptr;
      // An inactive record's link keeps its grey, a struck-out one its line; any other link cell is
      // drawn as a link.
      const bool Kept = Own && (Own == &VkcStyles().srInactive || Own->StrikeOut);
      // Going through GetRowContentStyle leaves the focused cell its selection colours even when
      // it is a link.
      if (FView && FIsLink && FIsLink(FView, Record, Col) && !Kept)
        return GetRowContentStyle(Controller, Record, Col, &VkcStyles().srHyperLink);
      return Own;
    };
  }
}

// Record and Column are written before the last test, so they may hold values although the result
// is false; use them only after true.
bool TvkcGridHyperLinkManager::LinkAt(const QPoint& Position, int& Record, const TgarGridColumn*& Column) const {
  if (!FView) return false;
  const QModelIndex I = FView->indexAt(Position);
  if (!I.isValid()) return false;
  TgarGridDBDataController* C = FView->DataController();
  if (I.data(TgarGridDBDataController::RowKindRole).toInt() != int(rkData)) return false;
  Record = I.data(TgarGridDBDataController::RecordIndexRole).toInt();
  Column = I.column() < C->ColumnCount() ? C->Column(I.column()) : nullptr;
  return Column && FIsLink && FIsLink(FView, Record, Column);
}

// Does not test that the cell is a link: eventFilter calls it after LinkAt has said so, and
// another caller must check for itself.
void TvkcGridHyperLinkManager::Click(int Record, const TgarGridColumn* Column) {
  if (FView && FLinkClick) FLinkClick(FView, Record, Column);
}

// Returns false on every path, so the view still gets the event and does its own focusing and
// selecting.
bool TvkcGridHyperLinkManager::eventFilter(QObject* Watched, QEvent* Event) {
  if (!FView || Watched != FView->viewport()) return false;
  if (Event->type() == QEvent::MouseMove || Event->type() == QEvent::MouseButtonRelease) {
    auto* M = static_cast<QMouseEvent*>(Event);
    int Record = -1;
    const TgarGridColumn* Column = nullptr;
    const bool Link = LinkAt(M->position().toPoint(), Record, Column);
    FView->viewport()->setCursor(Link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A single click on a link opens it (the press still focuses the cell).
    if (Link && Event->type() == QEvent::MouseButtonRelease && M->button() == Qt::LeftButton) Click(Record, Column);
  } else if (Event->type() == QEvent::Leave) {
    FView->viewport()->unsetCursor();
  }
  return false;
}

namespace {

// The captions of the fields a card or a list shows, and the lookup items that name referenced records.
const std::pair<const char*, const char*> Captions[] = {
    {"Id", "Код записи"},           {"ShortName", "Код"},
    {"Name", "Название"},           {"Name_MultiLanguage", "Название"},
    {"TypeId", "Тип"},              {"TownId", "Город"},
    {"CID", "Внешний код"},         {"Phone", "Телефон"},
    {"EMail", "Электронная почта"}, {"WebSite", "Веб-страница"},
    {"WebLink", "Веб-страница"},    {"IsServiceProvider", "Поставщик услуг"},
    {"IsServiceConsumer", "Покупатель услуг"}, {"Inactive", "Не используется"},
    {"ExternalOwned", "Владелец - внешний клиент"}, {"CategoryId", "Категория"},
    {"SupplierId", "Поставщик"},    {"OrgId", "Организация"},
    {"ParentId", "Входит в"},       {"GroupId", "Группа"},
    {"HotelStatusId", "Статус"},    {"RootOrgId", "Главная организация"},
    {"OrgType", "Тип организации"}, {"DefaultCurrencyId", "Валюта"},
    {"EventSetId", "Набор событий"}, {"CalendarId", "Календарь"},
    {"TIN", "ИНН"},                 {"KPP", "КПП"},
    {"BIC", "БИК"},                 {"CorrAccount", "Корр. счет"},
    {"Number", "Номер"},            {"CarrierId", "Перевозчик"},
    {"DepartureTownId", "Откуда"},  {"ArrivalTownId", "Куда"},
    {"TransportTypeId", "Вид транспорта"}, {"Description", "Описание"},
    {"RoomTypeId", "Тип номера"},   {"HotelId", "Объект размещения"},
    {"PromoCode", "Промокод"},      {"VerificationMethod", "Способ проверки"},
    {"BaseTariffId", "Базовый тариф"}, {"BeginDate", "Дата с"},
    {"EndDate", "Дата по"},         {"OvernightQuantity", "Ночей"},
    {"SalesSumValue", "Сумма продаж"}, {"CommissionTariffId", "Тариф комиссии"},
    {"DiscountTariffId", "Тариф скидки"}, {"InteractionName", "Взаимодействие"},
};

// The text of the record a field refers to (TownId 8: "Сочи"); empty when no item names it.
std::string ReferencedText(const std::string& ListName, const std::string& Field, const Variant& Value) {
  // The placeholder "(Удалено)" counts as no name, which makes the card fall back to the raw key
  // instead of hiding it.
  TvkcCommonRepository* R = FindVkcRepository();
  TgarEditRepositoryItem* Item = R && !VarIsEmptyValue(Value) ? FindReferencedItem(*R, ListName, Field) : nullptr;
  const std::string Text = Item ? Item->Properties()->GetDisplayText(Value) : std::string();
  return Text == "(Удалено)" ? std::string() : Text;
}

}  // namespace

std::string VkcFieldCaption(const std::string& Field) {
  for (const auto& [Name, Caption] : Captions)
    if (AnsiSameText(Name, Field)) return Caption;
  return Field;
}

// The item of that entity: named as the field (erTownLookup), with the list's entity before or
// after it (a hotel's TypeId: erHotelTypeLookup, its GroupId: erGroupHotelLookup), or as the
// field's last word (DeparturePortId: erPortLookup).
TgarEditRepositoryItem* FindReferencedItem(TvkcCommonRepository& R, const std::string& ListName, const std::string& Field) {
  // The bare "Id" is the record's own key and refers to nothing else, hence the length test before
  // the suffix test.
  if (Field.size() <= 2 || !AnsiSameText(Field.substr(Field.size() - 2), "Id")) return nullptr;
  const std::string Stem = Field.substr(0, Field.size() - 2);
  // "cdsHotelActiveLookup" becomes "Hotel". The longer tail is tried first; with "Lookup" first
  // the entity would come out as "HotelActive".
  std::string Entity = ListName.rfind("cds", 0) == 0 ? ListName.substr(3) : ListName;
  for (const char* Tail : {"ActiveLookup", "Lookup"})
    if (const size_t At = Entity.rfind(Tail); At != std::string::npos && At + std::strlen(Tail) == Entity.size()) {
      Entity.resize(At);
      break;
    }
  // Walks back to the last capital letter: for "DeparturePort" Word stops at 10, just past the
  // "P", and the last word is "Port". A stem without capitals is taken whole.
  size_t Word = Stem.size();
  while (Word > 0 && !std::isupper(static_cast<unsigned char>(Stem[Word - 1]))) --Word;
  const std::string Last = Word > 0 ? Stem.substr(Word - 1) : Stem;
  // The order is the priority, the first existing item wins. TypeId of a hotel list tries
  // erTypeLookup, erHotelTypeLookup, erTypeHotelLookup and erTypeLookup again.
  for (const std::string& Name : {Stem, Entity + Stem, Stem + Entity, Last})
    if (TgarEditRepositoryItem* Item = Name.empty() ? nullptr : R.FindItem("er" + Name + "Lookup")) return Item;
  return nullptr;
}

// The window is not modal: the call returns while it is open. It deletes itself on closing, so the
// caller must neither delete it nor use the pointer after that.
QDialog* ShowRecordCard(QWidget* Parent, const std::string& Caption, TDataSet& Lookup, const std::string& KeyField,
                        const Variant& Key) {
  auto* Card = new QDialog(Parent);
  Card->setObjectName("vkcRecordCard");
  Card->setAttribute(Qt::WA_DeleteOnClose);
  // The card only shows the record: its title says so, nothing in it can be changed.
  Card->setWindowTitle(QString::fromStdString(Caption + " " + VkcRecordCardViewOnlyMark));
  auto* Form = new QFormLayout(Card);
  // A lookup opened here stays open afterwards.
  if (!Lookup.Active()) Lookup.Open();
  TDataSet* D = &Lookup;
  const TBookmark Saved = D->GetBookmark();
  // Views bound to the same dataset would follow Locate to the card's record; the controls stay
  // off until the old position is restored. No path may leave the function between here and
  // EnableControls.
  D->DisableControls();
  if (D->Locate(KeyField, Key, 0)) {
    for (int Index = 0; Index < D->Fields().Count(); ++Index) {
      TField* F = D->Fields()[Index];
      if (F->DataType() == ftDataSet) continue;
      std::string Text;
      // A null field keeps its row with an empty value. The order of the tests matters: a
      // multi-language value is reduced to the current language first, and the raw text is the
      // last resort when no item names the key.
      if (!F->IsNull()) {
        if (AnsiLowerCase(F->FieldName()).find("multilanguage") != std::string::npos)
          Text = WideToUtf8(GetMLText(F->AsVariant(), VkcCurrentLanguage()));
        else if (F->DataType() == ftBoolean)
          Text = F->AsBoolean() ? "Да" : "Нет";
        else if (std::string Named = ReferencedText(D->Name(), F->FieldName(), F->AsVariant()); !Named.empty())
          Text = Named;
        else
          Text = F->AsString();
      }
      auto* Value = new QLineEdit(QString::fromStdString(Text), Card);
      Value->setReadOnly(true);
      // Named after the field, so that a value's editor can be found by field name.
      Value->setObjectName(QString::fromStdString(F->FieldName()));
      Value->setMinimumWidth(320);
      Form->addRow(QString::fromStdString(VkcFieldCaption(F->FieldName()) + ":"), Value);
    }
  } else {
    Form->addRow(new QLabel(QString::fromUtf8("(Удалено)"), Card));
  }
  if (D->BookmarkValid(Saved)) D->GotoBookmark(Saved);
  D->EnableControls();
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, Card);
  Buttons->button(QDialogButtonBox::Close)->setText(QString::fromUtf8("Закрыть"));
  QObject::connect(Buttons, &QDialogButtonBox::rejected, Card, &QDialog::close);
  Form->addRow(Buttons);
  Card->show();
  return Card;
}
