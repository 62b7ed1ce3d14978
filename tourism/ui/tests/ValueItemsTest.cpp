// The plain value items driven through real editors and a grid: ages and percentages shown with
// their words and signs, typed values refused with the items' messages (the value kept), a GUID
// given one pair of braces, document numbers typed by comma, and the grid's render.
#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "testkit/pulGridTyping.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "runtime/pulSysUtils.h"
#include "tourism/ui/vkcIconImage.h"
#include "tourism/ui/vkcValueItems.h"

namespace {

// Members are destroyed in reverse order of declaration: Form and the editors parented to it go
// first, then the map, and last Owner, the object handed to the item factory. Keep that order when
// adding members, since the editors are created from the items' properties.
struct TValueItems : testing::Test {
  QObject Owner;
  std::map<std::string, TgarEditRepositoryItem*> Items;
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  void SetUp() override {
    // The items are given a fixed today, 16 December 2026, in place of the system clock. The birth
    // date case relies on it: 01.01.2027 must lie in the future on whatever day the test runs.
    CreateVkcValueItems(&Owner, Items, [] { return EncodeDate(2026, 12, 16); });
    new QVBoxLayout(Form.get());
  }
  // The names are the map's lower-case keys. A misspelt one makes at() throw, where operator[]
  // would add a null item and hand it on.
  TgarEditProperties* Props(const std::string& Name) { return Items.at(Name)->Properties(); }
  // Builds a new editor on each call, parented to Form and placed in its layout. A test that needs
  // the value of an earlier step must keep the returned pointer.
  TgarCustomTextEdit* Editor(const std::string& Name) {
    auto* E = dynamic_cast<TgarCustomTextEdit*>(Props(Name)->CreateEditor(Form.get()));
    Form->layout()->addWidget(E);
    return E;
  }
};

}  // namespace

// The rows depend on their order: a refused row expects the value accepted by the row above it. So
// "abc" leaves the GUID typed before, and sixteen digits leave the fifteen-digit number.
TEST_F(TValueItems, TypedValuesAreCheckedWithTheItemsMessages) {
  const struct {
    const char* Item;
    const char* Typed;
    const char* Refusal;
    const char* Stored;  // the value's text after the typing ("" for none)
  } Cases[] = {
      {"erguid", "{{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}}", "", "{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}"},
      {"erguid", "abc", "'{abc}' - неверное значение GUID", "{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}"},
      {"ercalculator", "123456789012345", "", "123456789012345"},
      {"ercalculator", "1234567890123456", "Слишком большое значение", "123456789012345"},
      {"erbirthdate", "01.05.1980", "", "01.05.1980"},
      {"erbirthdate", "01.01.2027", "Дата рождения туриста задана неверно", "01.05.1980"},
      {"erdocumentnumbersex", "1100, 1500, 2000", "", "1100,1500,2000"},
      {"erdocumentnumbersex", "11, двенадцать", "Ввод нескольких номеров документов возможен через запятую",
       "1100,1500,2000"},
  };
  // One editor per item for the whole run; a fresh editor for each row would have no earlier value
  // to keep when a text is refused.
  std::map<std::string, TgarCustomTextEdit*> Editors;
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Item) + " " + C.Typed);
    // E refers to the map's own slot, which operator[] creates as null on first use, so the
    // assignment below also stores the editor for the item's later rows.
    TgarCustomTextEdit*& E = Editors[C.Item];
    if (!E) E = Editor(C.Item);
    EXPECT_EQ(TypedTextRefusal(E, C.Typed), C.Refusal);
    const Variant V = E->EditValue();
    std::string Stored = Props(C.Item)->GetDisplayText(V);
    // The value must unpack to three ids, not merely look right as text. This holds for the
    // refused row too, because 1100, 1500 and 2000 are still stored.
    if (std::string(C.Item) == "erdocumentnumbersex") {
      EXPECT_EQ(UnpackIds(V).size(), 3u);
    }
    // The date is compared through a fixed pattern applied to the stored value, so the check does
    // not rest on how the item itself displays dates.
    if (std::string(C.Item) == "erbirthdate") Stored = FormatDateTime("dd.mm.yyyy", V.AsDateTime());
    EXPECT_EQ(Stored, C.Stored);
  }
  Form->resize(420, 200);
  Form->show();
  EXPECT_FALSE(RenderWidgetToPng(Form.get(), "TourismValueEditors").empty());
}

TEST_F(TValueItems, AGridShowsAgesPercentagesAndMissingSeatAgesInWords) {
  TpulClientDataSet D;
  D.FieldDefs().Add("Id", ftInteger);
  D.FieldDefs().Add("Age", ftInteger);
  D.FieldDefs().Add("NoSeatAge", ftInteger);
  D.FieldDefs().Add("Share", ftFloat);
  D.FieldDefs().Add("Change", ftFloat);
  D.CreateDataSet();
  // The rows cover the edges of each text: 21 and 5 take different Russian words and 0 becomes "до
  // года"; a null seat age is named, while a null share stays blank unlike a zero one; only a
  // positive change gets a plus sign.
  const struct {
    Variant Age, NoSeat, Share, Change;
    const char *AgeText, *NoSeatText, *ShareText, *ChangeText;
  } Rows[] = {
      {Variant(21), Variant(2), Variant(10), Variant(5), "21 года", "2", "10 %", "+5 %"},
      {Variant(5), Variant::Null(), Variant(0), Variant(-5), "5 лет", "(Нет)", "0 %", "-5 %"},
      {Variant(0), Variant(12), Variant::Null(), Variant(0), "до года", "12", "", "0 %"},
  };
  int Id = 0;
  for (const auto& R : Rows) {
    D.Append();
    D.FieldByName("Id")->SetAsInteger(++Id);
    D.FieldByName("Age")->SetValue(R.Age);
    D.FieldByName("NoSeatAge")->SetValue(R.NoSeat);
    D.FieldByName("Share")->SetValue(R.Share);
    D.FieldByName("Change")->SetValue(R.Change);
    D.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&D);
  auto* Grid = new TgarDataGrid(Form.get());
  Form->layout()->addWidget(Grid);
  auto* View = new TgarGridDBTableView;
  Grid->AddLevel()->SetView(View);
  View->AddColumn("Id");
  const std::pair<const char*, const char*> Columns[] = {
      {"Age", "eragetourist"}, {"NoSeatAge", "ernoseatage"}, {"Share", "erpercentvalue"}, {"Change", "erpercentchangevalue"}};
  // Holds the four checked columns without Id, so Cols[0] is the age, in the order of the pairs
  // above.
  std::vector<TgarGridColumn*> Cols;
  for (const auto& [Field, Item] : Columns) {
    TgarGridColumn* Col = View->AddColumn(Field);
    Col->Properties = Props(Item);
    Col->Width = 110;
    Cols.push_back(Col);
  }
  View->DataController()->SetDataSource(&Source);
  Form->resize(560, 220);
  Form->show();
  QApplication::processEvents();
  TgarGridDBDataController* Ctl = View->DataController();
  for (int Record = 0; Record < Ctl->RecordCount(); ++Record) {
    // The expected row is found by the record's own Id, not by its position in the grid. Ids were
    // given from 1, hence the index RowId - 1.
    const int RowId = VarToIntDef(Ctl->GetValue(Record, Ctl->ColumnByFieldName("Id")), 0);
    const auto& R = Rows[RowId - 1];
    EXPECT_EQ(Ctl->GetDisplayText(Record, Cols[0]), R.AgeText) << RowId;
    EXPECT_EQ(Ctl->GetDisplayText(Record, Cols[1]), R.NoSeatText) << RowId;
    EXPECT_EQ(Ctl->GetDisplayText(Record, Cols[2]), R.ShareText) << RowId;
    EXPECT_EQ(Ctl->GetDisplayText(Record, Cols[3]), R.ChangeText) << RowId;
  }
  EXPECT_FALSE(RenderWidgetToPng(Form.get(), "TourismValueItemsGrid").empty());
  // An age typed into its cell is taken as a number and shown with its word; beyond the range it is limited.
  ASSERT_TRUE(TypeIntoGridCell<TgarSpinEdit>(*View, GridCell(*View, 0, Cols[0]), "7"));
  EXPECT_EQ(Ctl->GetDisplayText(0, Cols[0]), "7 лет");
  // D and Source are locals that end with the test body, whereas Form is a fixture member and
  // would outlive them.
  Form.reset();  // the grid goes before the data it shows
}

// The items that show stored values: a moment stamped in UTC (a text in its place as it is, with
// no hint), an id list, a sales sum kept as a money key; the taxpayer numbers and the promo code
// take no more characters than they may hold.
TEST_F(TValueItems, StoredValuesAreShownAndTypedTextsKeepTheirLengths) {
  TpulClientDataSet Currencies;
  Currencies.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Currencies.FieldDefs().Add("ShortName", ftString, 10);
  Currencies.FieldDefs().Add("ISOCode", ftString, 3);
  Currencies.FieldDefs().Add("DigitsAfterDecimal", ftInteger);
  Currencies.FieldDefs().Add("DisplayDigitsAfterDecimal", ftInteger);
  Currencies.CreateDataSet();
  Currencies.Append();
  Currencies.FieldByName("Id")->SetAsInteger(1);
  Currencies.FieldByName("ShortName")->SetAsString("руб.");
  Currencies.FieldByName("ISOCode")->SetAsString("RUB");
  Currencies.FieldByName("DigitsAfterDecimal")->SetAsInteger(2);
  Currencies.FieldByName("DisplayDigitsAfterDecimal")->SetAsInteger(2);
  Currencies.Post();
  // The data set is registered by address and must be in place before the table below is built,
  // because the expected money text is formatted there for currency 1.
  RegisterVkcLookup("cdsCurrencyLookup", &Currencies);
  // A date-time counts days, with the time as a fraction: 10:30 adds 0.4375 to the whole number of
  // the date.
  const Variant Moment(TDateTime(EncodeDate(2027, 7, 1).Value + EncodeTime(10, 30, 0, 0).Value));
  const struct {
    const char* Item;
    Variant Value;
    std::string Text;
  } Cases[] = {
      {"ershowutcdatetime", Moment, FormatVariantDateTimeText(Moment, false)},
      {"ershowutcdatetime", Variant("нет данных"), "нет данных"},
      {"ershowutcdatetime", Variant(), ""},
      {"erintegernumberlist", IntegerArrayToBlobVariant({3, 5, 8}), "3,5,8"},
      {"erintegernumberlist", Variant(), ""},
      {"erbonusschemelevelsalessumdisplaytext", Variant(EncodeMoneyKey(1, Currency::FromDouble(150000))),
       FormatMoneyText(Variant(Currency::FromDouble(150000)), Variant(1), true, false)},
  };
  for (const auto& C : Cases) EXPECT_EQ(Props(C.Item)->GetDisplayText(C.Value), C.Text) << C.Item << " " << C.Text;
  // The expected texts for the moment and the sum come from formatting functions, so these two
  // checks pin literal parts of them: the date and the currency's short name.
  EXPECT_NE(FormatVariantDateTimeText(Moment, false).find("01.07.2027"), std::string::npos);
  // Cases[5] is the money row by position; a row inserted above it shifts this index.
  EXPECT_NE(Props("erbonusschemelevelsalessumdisplaytext")->GetDisplayText(Cases[5].Value).find("руб."), std::string::npos);
  // rfind from position 0 succeeds only when the hint starts with this text; what follows it is
  // not compared.
  EXPECT_EQ(UTCDateTimeHint(Moment).rfind("Время UTC/GMT (по Гринвичу): ", 0), 0u);
  EXPECT_EQ(UTCDateTimeHint(Variant("нет данных")), "");
  // Each editor is given five characters too many: for a limit of 12, seventeen sevens go in and
  // twelve must remain.
  for (const auto& [Item, Length] : {std::pair{"erjuridicaltin", 20}, std::pair{"erpersontin", 12}, std::pair{"erpromocode", 24}}) {
    TgarCustomTextEdit* E = Editor(Item);
    E->InnerEdit()->setText(QString(Length + 5, QChar('7')));
    EXPECT_EQ(E->InnerEdit()->text().size(), Length) << Item;
  }
  // Currencies is a local, so its registration is withdrawn before it is destroyed.
  UnregisterVkcLookup("cdsCurrencyLookup");
}

TEST_F(TValueItems, AnIconShowsItsFuchsiaTransparent) {
  // A red dot on fuchsia, stored as the record keeps it (the file's bytes).
  QImage Drawn(8, 8, QImage::Format_RGB32);
  // The RGB32 format has no alpha channel, so transparency found later must come from the icon
  // editor, not from the drawing.
  Drawn.fill(QColor(255, 0, 255));
  Drawn.setPixel(4, 4, qRgb(255, 0, 0));
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Drawn.save(&Buffer, "BMP"));
  auto* E = dynamic_cast<TvkcIconImage*>(Props("ericon")->CreateEditor(Form.get()));
  ASSERT_NE(E, nullptr);
  // The size check below expects the stored 8 by 8 pixels, so that the coordinates read there
  // match those drawn here.
  static_cast<TgarImageProperties*>(E->Properties())->SetStretch(false);
  Form->layout()->addWidget(E);
  // The length is passed explicitly because bitmap bytes contain zeros, at which a string built
  // from the pointer alone would end.
  E->SetEditValue(Variant::FromAnsi(std::string(Bytes.constData(), size_t(Bytes.size()))));
  const QImage Shown = E->Picture().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(Shown.size(), QSize(8, 8));
  EXPECT_EQ(qAlpha(Shown.pixel(0, 0)), 0) << "the fuchsia background";
  EXPECT_EQ(qAlpha(Shown.pixel(7, 3)), 0);
  EXPECT_EQ(Shown.pixel(4, 4), qRgba(255, 0, 0, 255)) << "the picture itself";
  // A null value must clear the picture shown before it.
  E->SetEditValue(Variant::Null());
  EXPECT_TRUE(E->Picture().isNull());
}
