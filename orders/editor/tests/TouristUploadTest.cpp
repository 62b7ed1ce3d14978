// The tourist list upload: the file reader, the birth-date check and the pairing dialog.
#include <QPixmap>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QTableView>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridFieldValue.h"
#include "orders/editor/vkoOrderBookUploadingTouristsDataDlg.h"
#include "orders/editor/vkoTouristUpload.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"

namespace {

const char* const Header = "ФИО;Паспорт;Дата;Телефон;Почта\r\n";

std::string Names(const TvkoTouristFile& F) {
  std::string Out;
  for (const TvkoUploadedTourist& T : F.Rows) Out += std::to_string(T.RowId) + ":" + T.FullName + "|";
  return Out;
}

}  // namespace

TEST(TouristUpload, FilesAreReadLineByLine) {
  struct Case {
    const char* Lines;  // after the header
    const char* Names;
    const char* Warning;
  };
  const Case Cases[] = {
      {"", "", ""},
      // Blank lines and lines of only separators and blanks take no row number.
      {"Иванов Иван\r\n\r\n ; ;\r\nПетров;1\r\n", "1:Иванов Иван|2:Петров|", ""},
      // Runs of blanks become one blank, the ends are kept; LF and CR end lines too.
      {"Иванов   Иван  Петрович\n  Сидоров\rОрлов;", "1:Иванов Иван Петрович|2: Сидоров|3:Орлов|", ""},
      {"Иванов;1;01.01.2000;;;лишнее", "1:Иванов|", "\nКоличество столбцов в шаблоне не должно превышать 5."},
      {"Один Два Три Четыре", "1:Один Два Три Четыре|", "\nФИО содержит более 3 слов. Данные будут обрезаны."},
      {"Иванов;123456789012345678901", "1:Иванов|", "\nПревышена длина некоторых полей. Данные обрезаны."},
  };
  for (const Case& C : Cases) {
    const TvkoTouristFile F = ReadTouristFile(Utf8ToAnsi(std::string(Header) + C.Lines));
    EXPECT_EQ(Names(F), C.Names) << C.Lines;
    EXPECT_EQ(F.Warning(), C.Warning) << C.Lines;
  }
  // The first line is the header whatever it holds; a value is cut to its kept length.
  const TvkoTouristFile F = ReadTouristFile(Utf8ToAnsi("Иванов;1\r\nПетров;123456789012345678901;01.02.2003;+7;a@b.ru"));
  ASSERT_EQ(F.Rows.size(), 1u);
  EXPECT_EQ(F.Rows[0].PassportData, "12345678901234567890");
  EXPECT_EQ(F.Rows[0].BirthDate, "01.02.2003");
  EXPECT_EQ(F.Rows[0].EMail, "a@b.ru");
  // The template holds the header alone, in Windows-1251 with CR LF.
  EXPECT_EQ(TouristTemplateFileName(0), "orderbook_data_0.csv");
  const std::string Bytes = TouristTemplateBytes();
  EXPECT_EQ(Bytes.substr(Bytes.size() - 2), "\r\n");
  EXPECT_EQ(AnsiToUtf8(Bytes).rfind("ФИО (max 3 слова, т.е. 2 пробела. Все на одном языке);", 0), 0u);
  EXPECT_TRUE(ReadTouristFile(Bytes).Rows.empty());
}

TEST(TouristUpload, BirthDatesAreChecked) {
  TDateTime Now;
  ASSERT_TRUE(TryEncodeDate(2026, 12, 16, Now));
  const struct {
    const char* Text;
    const char* Error;
  } Cases[] = {
      {"", ""},
      {"16.12.2026", ""},
      {"31.02.2000", " Дата 31.02.2000 не существует"},
      {"1.2.2000", " Неправильный формат даты рождения. Введите дату в формате дд.мм.гггг."},
      {"01.02.20001", " Неправильный формат даты рождения. Введите дату в формате дд.мм.гггг."},
      {"17.12.2026", " Дата рождения туриста задана неверно."},
  };
  for (const auto& C : Cases) EXPECT_EQ(TouristBirthDateError(C.Text, Now), C.Error) << C.Text;
}

namespace {

struct TDialogTest : ::testing::Test {
  TvkoOrderBookUploadingTouristsDataDialog Dialog;
  TpulClientDataSet Tourists;
  TpulLanguageId Ru = LanguageCodeToId("RUS");

  // The book's three tourists, the second the customer, and three file tourists.
  void SetUp() override {
    Tourists.FieldDefs().Add("Id", ftInteger);
    Tourists.FieldDefs().Add("FullName_multilanguage", ftBlob);
    Tourists.FieldDefs().Add("PassportData", ftString, 40);
    Tourists.FieldDefs().Add("BirthDate", ftDateTime);
    Tourists.FieldDefs().Add("IsCustomer", ftBoolean);
    Tourists.FieldDefs().Add("IsAvoided", ftBoolean);
    Tourists.CreateDataSet();
    const char* Book[] = {"Книгин Первый", "Покупатель Главный", "Книгин Третий"};
    for (int I = 0; I < 3; ++I) {
      Tourists.Append();
      Tourists.FieldByName("Id")->SetValue(Variant(100 + I));
      Variant Name;
      SetMLText(Name, Ru, Utf8ToWide(Book[I]));
      Tourists.FieldByName("FullName_multilanguage")->SetValue(Name);
      Tourists.FieldByName("IsCustomer")->SetValue(Variant(I == 1));
      Tourists.FieldByName("IsAvoided")->SetValue(Variant(I == 2));
      Tourists.Post();
    }
    Dialog.resize(1100, 420);
    Dialog.LoadOrderBookTourists(Tourists, Ru);
    Dialog.LoadFileTourists(ReadTouristFile(Utf8ToAnsi(std::string(Header) +
                                                       "Файлов Первый;4510 1;01.02.1990\r\n"
                                                       "Файлов Второй;4510 2;31.02.2000\r\n"
                                                       "Файлов Третий;4510 3;03.04.1985;+7 900;f3@example.ru\r\n")));
    Dialog.UpdateOKButton();
  }
  // Per pair row: "Id book/file mark" with the row numbers of the halves ("-" for none).
  std::string Rows() {
    std::string Out;
    auto Number = [&](int32_t Id, const char* F) {
      const Variant V = Field(Id, F);
      return VarIsEmptyValue(V) ? std::string("-") : VarToStr(V);
    };
    for (int32_t Id : Dialog.PairIds(false))
      Out += std::to_string(Id) + " " + Number(Id, "OrderBookRowId") + "/" + Number(Id, "FromFileRowId") +
             (VarToBoolOrFalse(Field(Id, "DoLoad")) ? " +" : "") + "; ";
    return Out;
  }
  Variant Field(int32_t Id, const char* Name) {
    TDataSet& D = Dialog.dsTouristsOrderBookAndFromFile;
    return D.Locate("Id", Variant(Id), 0) ? D.FieldByName(Name)->Value() : Variant::Null();
  }
};

}  // namespace

TEST_F(TDialogTest, TouristsArePairedByPositionAroundTheCustomer) {
  // The customer keeps no file tourist; the file's tourists after it move down a row. The
  // second file tourist's birth date does not exist: its row is not marked.
  EXPECT_EQ(Rows(), "1 1/1 +; 2 2/-; 3 3/2; 4 -/3 +; ");
  EXPECT_EQ(VarToStr(Field(3, "ErrorFromFileBirthDate")), " Дата 31.02.2000 не существует");
  EXPECT_EQ(VarToStr(Field(1, "OrderBookFullName")), "Книгин Первый");
  EXPECT_EQ(VarToStr(Field(4, "FromFileEMail")), "f3@example.ru");
  EXPECT_TRUE(VarToBoolOrFalse(Field(3, "TouristIsAvoided")));
  EXPECT_TRUE(Dialog.bOK->isEnabled());
  Dialog.SetCaption(Variant(1520), "/tmp/туристы.csv");
  EXPECT_EQ(Dialog.windowTitle().toStdString(), "Загрузка данных туристов. Заявка № 1520 , файл: туристы.csv");
  Dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "OrderBookUploadingTouristsData").empty());

  // The corrected date lets the row be marked; the customer's row never is.
  TDataSet& D = Dialog.dsTouristsOrderBookAndFromFile;
  ASSERT_TRUE(D.Locate("Id", Variant(3), 0));
  D.Edit();
  D.FieldByName("FromFileBirthDate")->SetValue(Variant(std::string("28.02.2000")));
  D.Post();
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "1 1/1 +; 2 2/-; 3 3/2 +; 4 -/3 +; ");
  ASSERT_TRUE(D.Locate("Id", Variant(2), 0));
  D.Edit();
  EXPECT_THROW(D.FieldByName("DoLoad")->SetValue(Variant(true)), Exception);
  D.Cancel();
  Dialog.MarkAll(true);
  EXPECT_FALSE(Dialog.bOK->isEnabled());
  Dialog.MarkAll(false);
  EXPECT_EQ(Rows(), "1 1/1 +; 2 2/-; 3 3/2 +; 4 -/3 +; ");
}

TEST_F(TDialogTest, ThePairingIsChangedHalfByHalf) {
  using D = TvkoOrderBookUploadingTouristsDataDialog;
  // The book halves of rows 1 and 3 exchanged, whole (the tourist's key goes with its name); both
  // rows must be ticked again.
  Dialog.ChangePairing(D::phBook, 1, Variant(3));
  EXPECT_EQ(Rows(), "1 3/1; 2 2/-; 3 1/2; 4 -/3 +; ");
  EXPECT_EQ(VarToIntOrZero(Field(1, "OrderBookTouristId")), 102);
  EXPECT_EQ(VarToStr(Field(3, "OrderBookFullName")), "Книгин Первый");
  // The customer is not offered, and its row does not change.
  Dialog.ChangePairing(D::phBook, 1, Variant(2));
  Dialog.ChangePairing(D::phFile, 2, Variant(3));
  EXPECT_EQ(Rows(), "1 3/1; 2 2/-; 3 1/2; 4 -/3 +; ");
  // No file tourist for row 4: its file half goes to a new row and the empty row goes.
  Dialog.ChangePairing(D::phFile, 4, Variant::Null());
  EXPECT_EQ(Rows(), "1 3/1; 2 2/-; 3 1/2; 5 -/3; ");
  // The file tourist of row 5 taken by row 1: row 1's goes to row 5.
  Dialog.ChangePairing(D::phFile, 1, Variant(3));
  EXPECT_EQ(Rows(), "1 3/3; 2 2/-; 3 1/2; 5 -/1; ");
  EXPECT_FALSE(Dialog.bOK->isEnabled());
  // The grid's pick goes the same way, once the cell's value is written.
  TDataSet& Pairs = Dialog.dsTouristsOrderBookAndFromFile;
  ASSERT_TRUE(Pairs.Locate("Id", Variant(1), 0));
  Pairs.Edit();
  Pairs.FieldByName("OrderBookRowId")->SetValue(Variant(1));
  Pairs.Post();
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "1 1/3; 2 2/-; 3 3/2; 5 -/1; ");
}

namespace {

// The grid's cell of a pair row (by its Id) in a column.
QModelIndex Cell(TvkoOrderBookUploadingTouristsDataDialog& D, int32_t Id, const TgarGridColumn* Column) {
  TgarGridDBDataController* Ctl = D.gvTourists->DataController();
  for (int R = 0; R < Ctl->RecordCount(); ++R)
    if (VarToIntOrZero(GridFieldValue(Ctl, R, "Id")) == Id) return Ctl->IndexOfRecord(R, Ctl->IndexOfColumn(Column));
  return {};
}

// Opens a cell's drop-down: its rows as "name|passport|birth date; ".
std::string DropDown(TvkoOrderBookUploadingTouristsDataDialog& D, int32_t Id, const TgarGridColumn* Column, QComboBox** Opened) {
  const QModelIndex At = Cell(D, Id, Column);
  D.gvTourists->setCurrentIndex(At);
  static_cast<QAbstractItemView*>(D.gvTourists)->edit(At);
  auto* Box = D.gvTourists->findChild<QComboBox*>("LookupEditor");
  if (!Box) return "no drop-down";
  *Opened = Box;
  std::string Out;
  const QAbstractItemModel* M = Box->model();
  for (int R = 0; R < M->rowCount(); ++R) {
    for (int K = 0; K < M->columnCount(); ++K) Out += (K ? "|" : "") + M->index(R, K).data().toString().toStdString();
    Out += "; ";
  }
  return Out;
}

}  // namespace

TEST_F(TDialogTest, TheDropDownsOfferTheTouristsThatMayBePaired) {
  Dialog.show();
  QApplication::processEvents();
  // The book's list leaves out the customer and shows the passport and birth date beside the name.
  QComboBox* Box = nullptr;
  EXPECT_EQ(DropDown(Dialog, 1, Dialog.dgvOrderBookRowId, &Box), "||; Книгин Первый||; Книгин Третий||; ");
  ASSERT_NE(Box, nullptr);
  ASSERT_EQ(Box->model()->columnCount(), 3);
  EXPECT_EQ(Box->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Ф.И.О.");
  EXPECT_EQ(Box->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Паспортные данные");
  EXPECT_EQ(Box->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Дата рождения");
  Dialog.gvTourists->closePersistentEditor(Cell(Dialog, 1, Dialog.dgvOrderBookRowId));
  QApplication::processEvents();

  // The file's list leaves out a row without a name; the picture shows it open.
  TvkoOrderBookUploadingTouristsDataDialog Nameless;
  Nameless.resize(1100, 420);
  Nameless.LoadOrderBookTourists(Tourists, Ru);
  Nameless.LoadFileTourists(ReadTouristFile(Utf8ToAnsi(std::string(Header) +
                                                       "Файлов Первый;4510 1;01.02.1990\r\n"
                                                       ";4510 2;02.03.1991\r\n"
                                                       "Файлов Третий;4510 3;03.04.1985\r\n")));
  Nameless.show();
  QApplication::processEvents();
  EXPECT_EQ(DropDown(Nameless, 1, Nameless.dgvFromFileRowId, &Box),
            "||; Файлов Первый|4510 1|01.02.1990; Файлов Третий|4510 3|03.04.1985; ");
  Box->showPopup();
  QApplication::processEvents();
  QWidget* Popup = Box->view()->window();
  ASSERT_TRUE(Popup->isVisible());
  QPixmap Shot = Nameless.grab();
  {
    QPainter P(&Shot);
    const QRect At = Nameless.gvTourists->visualRect(Cell(Nameless, 1, Nameless.dgvFromFileRowId));
    P.drawPixmap(Nameless.gvTourists->viewport()->mapTo(&Nameless, At.bottomLeft()), Popup->grab());
  }
  QLabel Picture;
  Picture.setPixmap(Shot);
  Picture.resize(Shot.size());
  EXPECT_FALSE(RenderWidgetToPng(&Picture, "OrderBookUploadingTouristsDataDropDown").empty());
  Box->hidePopup();
}

TEST_F(TDialogTest, TheCustomersRowAndTheRowsInErrorRefuseTheirCells) {
  TgarGridDBDataController* Ctl = Dialog.gvTourists->DataController();
  TgarGridColumn* Passport = Ctl->ColumnByName("dgvPassportDataFromFile");
  ASSERT_NE(Passport, nullptr);
  // Row 1 may be ticked and edited; the customer's row 2 neither; row 3 (a birth date that does
  // not exist) is edited but not ticked.
  const struct {
    int32_t Id;
    bool Checkable, Editable;
  } Cases[] = {{1, true, true}, {2, false, false}, {3, false, true}, {4, true, true}};
  for (const auto& C : Cases) {
    EXPECT_EQ(bool(Ctl->flags(Cell(Dialog, C.Id, Dialog.dgvDoLoad)) & Qt::ItemIsUserCheckable), C.Checkable) << C.Id;
    EXPECT_EQ(bool(Ctl->flags(Cell(Dialog, C.Id, Passport)) & Qt::ItemIsEditable), C.Editable) << C.Id;
    EXPECT_EQ(bool(Ctl->flags(Cell(Dialog, C.Id, Dialog.dgvFromFileRowId)) & Qt::ItemIsEditable), C.Id != 2) << C.Id;
  }
  // The customer's row shows the customer's picture (no check box), the others nothing.
  TgarGridColumn* Customer = Ctl->ColumnByName("dgvOrderBookIsCustomer");
  ASSERT_NE(Customer, nullptr);
  for (int32_t Id : {1, 2}) {
    EXPECT_FALSE(Ctl->data(Cell(Dialog, Id, Customer), Qt::CheckStateRole).isValid()) << Id;
    const QVariant Picture = Ctl->data(Cell(Dialog, Id, Customer), Qt::DecorationRole);
    EXPECT_EQ(Picture.canConvert<QPixmap>() && !Picture.value<QPixmap>().isNull(), Id == 2) << Id;
  }
  EXPECT_EQ(Ctl->data(Cell(Dialog, 2, Customer), Qt::ToolTipRole).toString().toStdString(), "Покупатель");
  // A data band's cell holds the book's value above the file's.
  EXPECT_EQ(Passport->Caption, "В заявке\nВ файле");
  EXPECT_EQ(Ctl->data(Cell(Dialog, 3, Passport), Qt::DisplayRole).toString().toStdString(), "\n4510 2");
  EXPECT_EQ(Ctl->data(Cell(Dialog, 2, Dialog.dgvFromFileRowId), Qt::ToolTipRole).toString().toStdString(),
            "Является покупателем. Невозможно заменить информацией из файла.");
  EXPECT_EQ(Ctl->data(Cell(Dialog, 3, Dialog.dgvBirthDateFromFile), Qt::ToolTipRole).toString().toStdString(),
            "Загрузка данных из строки невозможна. \n Дата 31.02.2000 не существует");
}
