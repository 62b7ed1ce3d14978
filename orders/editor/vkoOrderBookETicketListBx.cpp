/*
 * Shows the tickets of a book in a grid and turns a row into a file, opened or saved.
 * SetUpETicketList supplies the book and the ticket frame; until then passenger texts are empty
 * and the commands do nothing. The constructor wires callbacks that work out passenger, passport
 * and route from the row's keys while the grid paints. OpenTicket and SaveTicketsToFolder take
 * records from the grid, then find the ticket's bytes by Id on a clone of the ticket dataset, so
 * the grid's own row is not moved.
 */
#include "orders/editor/vkoOrderBookETicketListBx.h"
#include "orders/editor/vkoGridViews.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulFieldText.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoETicketFiles.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "runtime/pulExceptions.h"
#include "tourism/common/vkcCommonLookups.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

TpulLanguageId DataLanguage() { return DataLanguageHook() ? DataLanguageHook()() : DefaultLanguageId(); }

// Reads by the grid's record index. A missing dataset or field gives Null rather than an
// exception, so a callback can run while no frame is bound.
Variant Cell(const TgarGridDBDataController* C, int Record, const char* Name) {
  TField* F = C->DataSet() ? C->DataSet()->FindField(Name) : nullptr;
  return F ? C->GetFieldValue(Record, F) : Variant::Null();
}

std::string CellText(const TgarGridDBDataController* C, int Record, const char* Name) {
  const Variant V = Cell(C, Record, Name);
  return VarIsEmptyValue(V) ? std::string() : VarToStr(V);
}

}  // namespace

// The function-local static is created on first use and shared by all boxes. While it holds no
// function, SaveTicketsToFolder asks with QFileDialog.
std::function<std::string(const std::string& Start)>& TvkoOrderBookETicketListBox::ChooseFolderHook() {
  static std::function<std::string(const std::string&)> Hook;
  return Hook;
}

// While it is empty, the folder is opened through QDesktopServices.
std::function<void(const std::string& Folder)>& TvkoOrderBookETicketListBox::OpenFolderHook() {
  static std::function<void(const std::string&)> Hook;
  return Hook;
}

TvkoOrderBookETicketListBox::TvkoOrderBookETicketListBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoOrderBookETicketListBox");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  dgvETicket = AddLevelGrid(this, "dgETicket", "dgvETicket", dgETicket, true);
  dgvETicket->SetMultiSelect(true);
  Layout->addWidget(dgETicket);
  auto Column = [this](const char* Name, const char* Field, const char* Caption, int Width, bool Visible) {
    return AddShownColumn(dgvETicket, Name, Field, Caption, Width, Visible);
  };
  // Passenger and document are two columns over the same TouristId; each replaces the key with a
  // text of its own. The default order comes from the SortIndex values: departure first (0),
  // passenger next (1), order number last (2).
  TgarGridColumn* Passenger = Column("dgvETicketFIO", BookField::TouristId, "Пассажир", 230, true);
  Passenger->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  Passenger->SortIndex = 1;
  Passenger->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) { return PassengerName(Cell(C, R, BookField::TouristId)); };
  TgarGridColumn* Document = Column("dgvETicketDocument", BookField::TouristId, "Документ", 130, true);
  Document->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  Document->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) -> std::string {
    // Painting has to cope with a box without a book, with closed tourists and with a tourist that
    // is not found: each of these leaves the cell empty.
    if (!FBook.Assigned()) return {};
    TDataSet* Tourists = GetOrderBookDataFrameAccess(FBook.Get())->GetTouristDataFrame()->GetDataSet();
    Variant Passport;
    if (!Tourists || !Tourists->Active() ||
        !dynamic_cast<TpulCustomClientDataSet*>(Tourists)->LookupValues(BookField::Id, Cell(C, R, BookField::TouristId), BookField::PassportData, 0, Passport))
      return {};
    return VarIsEmptyValue(Passport) ? std::string() : VarToStr(Passport);
  };
  TgarGridColumn* Departure = Column("dgvETicketDepartureDateTime", BookField::DepartureDateTime, "Отправление", 140, true);
  Departure->SortIndex = 0;
  TgarGridColumn* Route = Column("dgvETicketCarrierId", BookField::CarrierId, "Маршрут", 300, true);
  Route->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  Route->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    // Without the tourism lookups (no carriers and ports to name) the trip's number alone.
    if (!FindVkcLookup("cdsPartnerLookup") || !FindVkcLookup("cdsPortLookup")) return CellText(C, R, "Number") + ",";
    return CellText(C, R, "Number") + "," +
           FormatTripRouteText(Cell(C, R, BookField::CarrierId), Cell(C, R, BookField::DeparturePortId), Cell(C, R, BookField::ArrivalPortId), Variant::Null(),
                               Variant::Null(), true, DataLanguage());
  };
  TgarGridColumn* Order = Column("dgvETicketOrderNumber", BookField::OrderNumber, "№ заказа", 70, true);
  Order->SortIndex = 2;
  TgarGridColumn* Number = Column("dgvETicketTicketNumber", BookField::TicketNumber, "№ билета", 140, true);
  Column("dgvETicketId", BookField::Id, "Id", 50, false);
  Column("dgvETicketDeparturePortId", BookField::DeparturePortId, "DeparturePortId", 50, false);
  Column("dgvETicketArrivalPortId", BookField::ArrivalPortId, "ArrivalPortId", 50, false);
  TgarGridColumn* Trip = Column("dgvETicketNumber", BookField::Number, "Рейс", 70, false);
  Column("dgvETicketTicketFormat", BookField::TicketFormat, "Формат", 50, false);
  Column("dgvETicketReservationNumber", BookField::ReservationNumber, "№ брони", 80, false);
  // A ticket's number is the link to its file; a ticket the carrier could not issue reads as a red
  // "(Ошибка)" that opens the carrier's error text.
  static const TgarContentStyle LinkStyle{0xFF0645AD, 0, false, false, true, false};
  // The styles are static because the grid is given a pointer to them, which has to outlive the
  // call that returned it.
  static const TgarContentStyle ErrorStyle{0xFFD00000, 0, false, false, true, false};
  for (TgarGridColumn* C : {Number, Trip}) {
    C->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Field is captured by value for each column, so one loop body serves both the ticket number
    // and the trip number; the row's TicketFormat decides whether the value or the error mark is
    // shown.
    C->OnGetDisplayText = [Field = C->FieldName](const TgarGridDBDataController* Ctl, int R) {
      if (TicketCellKind(CellText(Ctl, R, "TicketFormat")) == TvkoTicketCell::ErrorLink) return std::string(STicketError);
      return CellText(Ctl, R, Field.c_str());
    };
    C->OnGetContentStyle = [](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn*) -> const TgarContentStyle* {
      switch (TicketCellKind(CellText(Ctl, R, "TicketFormat"))) {
        case TvkoTicketCell::Link: return &LinkStyle;
        case TvkoTicketCell::ErrorLink: return &ErrorStyle;
        case TvkoTicketCell::Plain: break;
      }
      return nullptr;
    };
  }
  connect(dgvETicket, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) {
    // A position among the visible columns is not a fixed identity, so the clicked column is
    // recognised by its name.
    const TgarGridColumn* C = dgvETicket->ColumnAtVisibleIndex(Index.column());
    if (C && C->Name == "dgvETicketTicketNumber") OpenTicket();
  });
}

// The grid lets go of the ticket frame before the widgets are destroyed; the frame is not owned by
// this box.
TvkoOrderBookETicketListBox::~TvkoOrderBookETicketListBox() { TgarDataGridLevel::ReleaseDataFrames(this); }

// Tickets is kept as a bare pointer, so the frame has to live for as long as the box uses it.
void TvkoOrderBookETicketListBox::SetUpETicketList(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* Tickets) {
  FBook.Reset(Book);
  FTickets = Tickets;
  dgETicket->Levels().front()->SetDataFrame(dynamic_cast<TgarCustomDataFrame*>(Tickets));
}

TDataSet* TvkoOrderBookETicketListBox::Tickets() const { return FTickets ? FTickets->GetDataSet() : nullptr; }

std::string TvkoOrderBookETicketListBox::PassengerName(const Variant& TouristId) {
  if (!FBook.Assigned() || VarIsEmptyValue(TouristId)) return {};
  auto* Tourists = dynamic_cast<TpulCustomClientDataSet*>(GetOrderBookDataFrameAccess(FBook.Get())->GetTouristDataFrame()->GetDataSet());
  Variant Name;
  // The name is stored in several languages; the field is passed along with the value, and
  // DataLanguage chooses which text comes out.
  if (!Tourists || !Tourists->Active() || !Tourists->LookupValues(BookField::Id, TouristId, BookField::FullName_multilanguage, 0, Name)) return {};
  return GetFieldValueTextIn(Tourists->FindField(BookField::FullName_multilanguage), Name, DataLanguage());
}

void TvkoOrderBookETicketListBox::OpenTicket() {
  TgarGridDBDataController* C = dgvETicket->DataController();
  const int Record = dgvETicket->FocusedRecordIndex();
  auto* Data = dynamic_cast<TpulCustomClientDataSet*>(Tickets());
  if (Record < 0 || !Data || !FBook.Assigned()) return;
  const std::string Format = CellText(C, Record, "TicketFormat");
  // A row without a format has no file to open.
  if (Format.empty()) return;
  auto Ticket = std::dynamic_pointer_cast<IvkoOrderBookTicket>(FBook.Get());
  TvkoClone Clone(*Data);
  // The bytes come from the clone's row found by Id. A ticket no longer in the dataset, or a book
  // that does not offer IvkoOrderBookTicket, ends the command silently.
  if (Ticket && Clone->Locate(BookField::Id, Cell(C, Record, BookField::Id), 0)) Ticket->ShowTicketFile(Format, Clone->FieldByName(BookField::TicketData));
}

void TvkoOrderBookETicketListBox::SaveTicketsToFolder() {
  namespace fs = std::filesystem;
  auto* Data = dynamic_cast<TpulCustomClientDataSet*>(Tickets());
  if (!Data || !Data->Active()) return;
  std::string Start = FLastFolder;
  if (Start.empty()) Start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  const std::string Folder =
      ChooseFolderHook() ? ChooseFolderHook()(Start)
                         : QFileDialog::getExistingDirectory(this, "Выберите папку для сохранения электронных билетов:",
                                                             QString::fromStdString(Start))
                               .toStdString();
  if (Folder.empty()) return;
  // The folder is remembered as soon as it is chosen, so the next save starts there even if a
  // write below fails.
  FLastFolder = Folder;
  TgarGridDBDataController* C = dgvETicket->DataController();
  // The selection is collected first and written afterwards, so nothing done while writing files
  // can disturb the walk over the grid.
  std::vector<int> Records;
  ForEachSelectedRecordIndex(
      dgvETicket,
      [&](TgarGridDBDataController*, int Record, int) {
        Records.push_back(Record);
        return false;
      },
      true);
  TvkoClone Clone(*Data);
  for (int Record : Records) {
    const std::string Format = CellText(C, Record, "TicketFormat");
    if (!IsSavedTicketFormat(Format)) continue;
    // The callback tells whether a candidate name is taken. symlink_status looks at the link
    // itself, so a link with a missing target counts as taken, and so does a path whose state
    // cannot be determined; only a name reported as not found is free.
    const std::string Path =
        FreeETicketPath(Folder, ETicketBaseName(PassengerName(Cell(C, Record, BookField::TouristId)), CellText(C, Record, "TicketNumber")),
                        Format, [](const std::string& P) {
                          std::error_code Error;
                          return fs::symlink_status(P, Error).type() != fs::file_type::not_found;
                        });
    // A name taken a thousand times over: the ticket is given up.
    if (Path.empty() || !Clone->Locate(BookField::Id, Cell(C, Record, BookField::Id), 0)) continue;
    const std::string Bytes = TicketDataBytes(Clone->FieldByName(BookField::TicketData));
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    if (!Out) throw Exception("Не удалось создать файл " + Path);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // Closing flushes the buffer, so a disk that fills up may show only now; the check after it
    // turns that into an error instead of leaving a short file unnoticed.
    Out.close();
    if (!Out) throw Exception("Не удалось записать файл " + Path);
  }
  if (MessageFormPosHelp("Электронные билеты сохранены. Открыть папку с билетами?", mtWarning, MsgDlgButtons({mbOK, mbCancel}), 0,
                         -1, -1, "") != mrOk)
    return;
  if (OpenFolderHook()) OpenFolderHook()(Folder);
  else QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Folder)));
}
