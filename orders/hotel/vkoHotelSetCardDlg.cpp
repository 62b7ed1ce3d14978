/*
 * Shows a read-only card of a hotel set: its texts, check-in and check-out hours, age rules and a
 * grid of its packets. The constructor builds the labels and an in-memory dataset that the grid
 * reads through a data source. Fill then takes the values from a loader and rewrites both, so it
 * can be called again for another set. The free functions turn raw hours, method codes and ages
 * into the texts shown.
 */
#include "orders/hotel/vkoHotelSetCardDlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceNames.h"

namespace {

// A record's multi-language name in the user's language (empty when the list lacks it).
std::string NameOf(TpulCustomClientDataSet* List, const Variant& Id, const char* Field) {
  Variant Name;
  if (!List || VarIsEmptyValue(Id) || !List->FindField(Field)) return {};
  // The lookup is opened on first use and left open for later calls.
  if (!List->Active()) List->Open();
  if (!List->LookupValues("Id", Id, Field, 0, Name) || VarIsEmptyValue(Name)) return {};
  return WideToUtf8(GetMLText(Name, VkcCurrentLanguage()));
}

std::string HourText(double Time) {
  // Only the fraction of the day counts, so 0.5 and 1.5 both print as 12:00. In the format below
  // "nn" stands for minutes.
  const double Day = Time - std::floor(Time);
  return FormatDateTime("hh:nn", TDateTime(Day));
}

}  // namespace

std::string HotelSetCheckOutText(double CheckOutTime) {
  const std::string Hour = HourText(CheckOutTime);
  return std::floor(CheckOutTime) > 0 ? Hour + " (на следующий день)" : Hour;
}

// A null method reads as 0 and, like an unknown code, gives an empty text.
std::string TouristAgeMethodText(const Variant& Method) {
  switch (VarToIntOrZero(Method)) {
    case 1: return "На начало поездки";
    case 2: return "До конца поездки";
    case 3: return "В год поездки";
    default: return {};
  }
}

// A null upper age means that tourists without a seat are not taken. A null lower age reads as 0,
// so null and 5 give "от 0 до 5 лет".
std::string NoSeatAgeText(const Variant& InitialAge, const Variant& NoSeatAge) {
  if (VarIsEmptyValue(NoSeatAge)) return "не принимаются";
  return "от " + std::to_string(VarToIntOrZero(InitialAge)) + " до " + std::to_string(VarToIntOrZero(NoSeatAge)) + " лет";
}

TvkoHotelSetCardDialog::TvkoHotelSetCardDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoHotelSetCardDialog");
  setWindowTitle("Набор услуг");
  resize(520, 440);
  dsPackets.FieldDefs().Add("AbodePacketId", ftInteger);
  dsPackets.FieldDefs().Add("ShortName", ftString, 255);
  dsPackets.FieldDefs().Add("Name", ftString, 255);
  // Creates the dataset in memory from the field definitions, which must therefore all be added
  // before this call. It is then open for Fill to append to.
  dsPackets.CreateDataSet();
  // The source has no owner, so the destructor deletes it.
  FSource = new TDataSource;
  FSource->SetDataSet(&dsPackets);

  auto* Main = new QVBoxLayout(ClientArea());
  Main->setContentsMargins(6, 6, 6, 6);
  auto* Form = new QFormLayout();
  // Adds one captioned row and returns its label, empty until Fill. The text can be selected with
  // the mouse, so a user can copy a code or name.
  auto Value = [this, Form](const char* Name, const char* Caption) {
    auto* L = new QLabel(ClientArea());
    L->setObjectName(Name);
    L->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Form->addRow(Caption, L);
    return L;
  };
  lCodeValue = Value("lCodeValue", "Код:");
  lNameValue = Value("lNameValue", "Название:");
  lHotelValue = Value("lHotelValue", "Объект размещения:");
  lCheckInValue = Value("lCheckInValue", "Расчетный час заезда:");
  lCheckOutValue = Value("lCheckOutValue", "Расчетный час выезда:");
  lAgeMethodValue = Value("lAgeMethodValue", "Определение возраста:");
  lNoSeatValue = Value("lNoSeatValue", "Принимаются туристы без места:");
  Main->addLayout(Form);

  auto* Packets = new QGroupBox("Пакеты", ClientArea());
  Packets->setObjectName("gbPackets");
  auto* PL = new QVBoxLayout(Packets);
  gvPackets = new TgarGridDBTableView(Packets);
  gvPackets->setObjectName("gvPackets");
  gvPackets->OptionsData.Editing = false;
  gvPackets->OptionsData.Inserting = false;
  gvPackets->OptionsData.Deleting = false;
  gvPacketsShortName = gvPackets->AddColumn("ShortName", "gvPacketsShortName");
  gvPacketsShortName->Caption = "Пакет";
  gvPacketsShortName->Width = 120;
  gvPacketsShortName->Editing = false;
  gvPacketsName = gvPackets->AddColumn("Name", "gvPacketsName");
  gvPacketsName->Caption = "Название";
  gvPacketsName->Width = 300;
  gvPacketsName->Editing = false;
  gvPackets->DataController()->SetDataSource(FSource);
  PL->addWidget(gvPackets);
  // The stretch of 1 gives the spare height to the packet grid when the dialog is enlarged.
  Main->addWidget(Packets, 1);

  // A card to look at: it closes, nothing to confirm.
  bOK->setText("Закрыть");
  bCancel->hide();
}

TvkoHotelSetCardDialog::~TvkoHotelSetCardDialog() {
  // The grid is a child widget and outlives this body, since Qt deletes children in the base
  // destructor. It must let go of the source before the source is deleted, or it would keep a
  // dangling pointer.
  gvPackets->DataController()->SetDataSource(nullptr);
  delete FSource;
}

// The loader must already hold the set and its stay, because the hours and the packets are read
// from it. Only the code, name and hotel come from Texts.
void TvkoHotelSetCardDialog::Fill(TvkcHotelSetLoad& Loader, const TvkoHotelSetCardTexts& Texts) {
  lCodeValue->setText(QString::fromStdString(Texts.Code));
  lNameValue->setText(QString::fromStdString(Texts.Name));
  lHotelValue->setText(QString::fromStdString(Texts.Hotel));
  // The hours in force on the stay's first day.
  const double Begin = Loader.BeginDate();
  lCheckInValue->setText(QString::fromStdString(HourText(Loader.GetCheckInTime(Begin))));
  lCheckOutValue->setText(QString::fromStdString(HotelSetCheckOutText(Loader.GetCheckOutTime(Begin))));
  lAgeMethodValue->setText(QString::fromStdString(TouristAgeMethodText(Loader.GetTouristAgeMethod())));
  lNoSeatValue->setText(QString::fromStdString(NoSeatAgeText(Loader.GetInitialAge(), Loader.GetNoSeatAge())));
  // The grid is held still until EnableControls, so it does not follow each appended record.
  dsPackets.DisableControls();
  // Drops the packets of an earlier Fill, which would otherwise stay above the new ones.
  dsPackets.EmptyDataSet();
  for (int32_t Id : Loader.GetAbodePacketIds()) {
    dsPackets.Append();
    dsPackets.FieldByName("AbodePacketId")->SetValue(Variant(Id));
    dsPackets.FieldByName("ShortName")->SetValue(Variant(ReferenceNameOf("cdsAbodePacketLookup", Variant(Id))));
    // NameOf accepts a missing lookup or name and returns an empty text, so the packet still gets
    // its row.
    dsPackets.FieldByName("Name")->SetValue(Variant(NameOf(FindVkcLookup("cdsAbodePacketLookup"), Variant(Id), "Name_MultiLanguage")));
    dsPackets.Post();
  }
  // Appending leaves the cursor on the last packet; this brings the grid back to the top.
  dsPackets.First();
  dsPackets.EnableControls();
}
