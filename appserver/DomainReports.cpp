// Demo print forms of the print store: a base template in the templates category that the others
// inherit, and on the hotels list (the desktop's "Отели") a list report by city, a tour voucher, an
// invoice and a summary. Templates are the report layer's XML (reports/REPORTS.md).
#include <cstdio>
#include <string>
#include <vector>

#include "appserver/AppServerCatalog.h"
#include "AppServerPrintSchema.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"

namespace {

// Builds the SQL that fills the print store with six demo forms, whose report XML is held here as
// raw string literals. The Forms table ties each template to its id, category, GUID and two names;
// DemoData walks it and has DemoPrintFormSql write one insert per row, with names and templates
// turned into blob literals. ReportsDomain hands the joined text over with the print schema, while
// DemoReportTemplate gives the bare XML by position in the same table. The derived templates
// depend on the first row, since they refer to the base by its GUID or its Russian name.
const char* const TemplatesCategory = "{6C9E2D44-BA96-4B41-82F0-479AEEF78EF8}";
// Shared by the forms with ids 2 to 5, so a changed value moves all four to another category at
// once.
const char* const HotelsCategory = "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E301}";
// The order books list "Заказы".
const char* const OrderBooksCategory = "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E62}";
// Not a field of TDemoForm: DemoPrintFormSql writes this one value into every row it builds, so a
// form of another technology would need a new parameter there.
const char* const ReportTechnology = "{CECC9DFB-FF71-45B7-97D5-200A5994F237}";

// The page is 210 wide with margins of 15 and 10, which leaves 185 for content; the rule here and
// the full-width rows of the derived forms add up to that. Derived templates repeat the names
// Main, Head and Title to put their own caption in the empty Title, so renaming one here breaks
// that tie. The rule lies at 14 in a header 16 high; forms that add column captions to Head start
// them at 17 and raise its height to 24.
const char* const BaseTemplate = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Базовый шаблон">
  <Page Name="Main" Width="210" Height="297" LeftMargin="15" TopMargin="10" RightMargin="10" BottomMargin="10">
    <PageHeader Name="Head" Height="16">
      <Rect Name="Logo" Left="0" Top="1" Width="12" Height="12" Fill="#FF1F4E8C" Color="#FF1F4E8C"/>
      <Text Name="LogoText" Left="0" Top="1" Width="12" Height="12" FontSize="11" FontStyle="B" Color="#FFFFFFFF" HAlign="Center">ВТ</Text>
      <Text Name="Company" Left="14" Top="0" Width="110" Height="7" FontSize="12" FontStyle="B" Color="#FF1F4E8C">Велмар тур</Text>
      <Text Name="Address" Left="14" Top="7" Width="110" Height="5" FontSize="7" Color="#FF505050">Туроператор · Москва, ул. Тверская, 1 · +7 495 000-00-00</Text>
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right" WordWrap="1"></Text>
      <Line Name="Rule" Left="0" Top="14" Width="185" Height="0" LineWidth="0.5" Color="#FF1F4E8C"/>
    </PageHeader>
    <PageFooter Name="Foot" Height="8">
      <Line Left="0" Top="1" Width="185" Height="0" LineWidth="0.2" Color="#FF808080"/>
      <Text Name="Printed" Left="0" Top="2" Width="120" Height="5" FontSize="7" Color="#FF505050">Напечатал: [AS_Session_Lookup('UserName')]</Text>
      <Text Name="PageNo" Left="125" Top="2" Width="60" Height="5" FontSize="7" HAlign="Right">Страница [Page] из [TotalPages]</Text>
    </PageFooter>
  </Page>
</Report>
)XML";

// The list by city: the base named by its name (stored back by its GUID once loaded and saved).
const char* const HotelList = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Отели по городам" FormatLanguage="RUS" BaseTemplate="Базовый шаблон">
  <DataSets>
    <TgarFRXClientDataSet Name="Hotels" Clone="vkc_Hotel_View" IndexFieldNames="city;name"/>
  </DataSets>
  <Page Name="Main">
    <PageHeader Name="Head" Height="24">
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right" WordWrap="1">Отели по городам</Text>
      <Text Name="H1" Left="0" Top="17" Width="12" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Код</Text>
      <Text Name="H2" Left="12" Top="17" Width="100" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Отель</Text>
      <Text Name="H3" Left="112" Top="17" Width="25" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Звёзды</Text>
      <Text Name="H4" Left="137" Top="17" Width="48" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Right">Цена за ночь, руб.</Text>
    </PageHeader>
    <MasterData Name="Rows" DataSet="Hotels" Height="6">
      <GroupHeader Name="City" Condition="Hotels.city" Height="8">
        <Text Left="0" Top="1" Width="185" Height="6" FontSize="10" FontStyle="B" Color="#FF1F4E8C">[Hotels.city]</Text>
      </GroupHeader>
      <GroupFooter Name="CityTotal" Height="8">
        <Text Left="12" Top="0" Width="125" Height="6" FontStyle="I">Итого по городу: [COUNT()]</Text>
        <Text Left="137" Top="0" Width="48" Height="6" FontStyle="B" HAlign="Right" DisplayFormat="#,##0.00">[SUM(Hotels.price)]</Text>
      </GroupFooter>
      <Text Left="0" Width="12" Height="6" Frame="1">[Hotels.id]</Text>
      <Text Left="12" Width="100" Height="6" Frame="1">[Hotels."name"]</Text>
      <Text Left="112" Width="25" Height="6" Frame="1" HAlign="Center">[StarsText(Hotels.stars)]</Text>
      <Text Left="137" Width="48" Height="6" Frame="1" HAlign="Right" DisplayFormat="#,##0.00">[Hotels.price]</Text>
    </MasterData>
    <ReportSummary Name="Total" Height="12">
      <Text Left="12" Top="3" Width="125" Height="7" FontStyle="B">Всего отелей: [COUNT()]</Text>
      <Text Left="137" Top="3" Width="48" Height="7" FontStyle="B" HAlign="Right" DisplayFormat="#,##0.00">[SUM(Hotels.price)]</Text>
    </ReportSummary>
  </Page>
  <Script>
    function StarsText(n) { var s = ''; for (var i = 0; i &lt; n; i++) s += '★'; return s; }
  </Script>
</Report>
)XML";

// One voucher per hotel record. The band is 120 high and the page has 297 - 20 - 16 - 8 = 253 left
// between header and footer, so two vouchers would fit on a sheet if StartNewPage were dropped.
// The stay is fixed at 7 nights in two places, the Decline call and the price product, which must
// change together: a price of 3500 prints as 24500 for the stay. StarsText is repeated here
// because the base template has no script, and its less-than sign is escaped because the script is
// XML text.
const char* const VoucherTemplate = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Ваучер на проживание" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <Page Name="Main">
    <PageHeader Name="Head" Height="16">
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Ваучер</Text>
    </PageHeader>
    <MasterData Name="Voucher" DataSet="vkc_Hotel_View" Height="120" StartNewPage="1">
      <Rect Left="0" Top="4" Width="185" Height="110" LineWidth="0.6" Color="#FF1F4E8C"/>
      <Text Left="5" Top="8" Width="175" Height="10" FontSize="16" FontStyle="B" HAlign="Center">ВАУЧЕР № [FormatFloatF('000000', vkc_Hotel_View.id)]</Text>
      <Text Left="5" Top="20" Width="175" Height="6" HAlign="Center" FontStyle="I">на размещение в гостинице</Text>
      <Text Left="10" Top="34" Width="45" Height="7" FontStyle="B">Гостиница:</Text>
      <Text Left="55" Top="34" Width="125" Height="7">[vkc_Hotel_View."name"] [StarsText(vkc_Hotel_View.stars)]</Text>
      <Text Left="10" Top="43" Width="45" Height="7" FontStyle="B">Город:</Text>
      <Text Left="55" Top="43" Width="125" Height="7">[vkc_Hotel_View.city]</Text>
      <Text Left="10" Top="52" Width="45" Height="7" FontStyle="B">Продолжительность:</Text>
      <Text Left="55" Top="52" Width="125" Height="7">[Decline(7, 'ночь|ночи|ночей')]</Text>
      <Text Left="10" Top="61" Width="45" Height="7" FontStyle="B">Стоимость:</Text>
      <Text Left="55" Top="61" Width="125" Height="7">[FormatFloatF('#,##0.00', vkc_Hotel_View.price * 7)] руб. ([FormatFloatF('#,##0.00', vkc_Hotel_View.price)] руб. за ночь)</Text>
      <Line Left="10" Top="95" Width="70" Height="0"/>
      <Text Left="10" Top="96" Width="70" Height="5" FontSize="7" HAlign="Center">подпись туроператора</Text>
      <Line Left="110" Top="95" Width="70" Height="0"/>
      <Text Left="110" Top="96" Width="70" Height="5" FontSize="7" HAlign="Center">М. П.</Text>
    </MasterData>
  </Page>
  <Script>function StarsText(n) { var s = ''; for (var i = 0; i &lt; n; i++) s += '★'; return s; }</Script>
</Report>
)XML";

// The column captions sit at the bottom of the title band, 32 + 7 = 39, which is the band's
// height, so they join the first row without a gap. Captions and cells share the widths 10 + 115 +
// 15 + 45 = 185 and have to be changed in pairs. The 7 nights appear as plain text in a cell, in
// the row's sum and in the total: prices of 1000 and 2500 give rows of 7000 and 17500 and a total
// of 24500.
const char* const Invoice = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Счёт на оплату" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <Page Name="Main">
    <PageHeader Name="Head" Height="16">
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Счёт</Text>
    </PageHeader>
    <ReportTitle Name="InvoiceTitle" Height="39">
      <Text Left="0" Top="2" Width="185" Height="10" FontSize="15" FontStyle="B">Счёт на оплату № 2025-001</Text>
      <Text Left="0" Top="13" Width="185" Height="6">Поставщик: ООО «Велмар тур», ИНН 7700000000, р/с 40702810000000000001</Text>
      <Text Left="0" Top="19" Width="185" Height="6">Покупатель: ООО «Агентство путешествий»</Text>
      <Text Left="0" Top="32" Width="10" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">№</Text>
      <Text Left="10" Top="32" Width="115" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Услуга</Text>
      <Text Left="125" Top="32" Width="15" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Ночей</Text>
      <Text Left="140" Top="32" Width="45" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Right">Сумма, руб.</Text>
    </ReportTitle>
    <MasterData Name="Lines" DataSet="vkc_Hotel_View" Height="7">
      <Text Left="0" Width="10" Height="7" Frame="1" HAlign="Center">[Line]</Text>
      <Text Left="10" Width="115" Height="7" Frame="1">Проживание: [vkc_Hotel_View."name"], [vkc_Hotel_View.city]</Text>
      <Text Left="125" Width="15" Height="7" Frame="1" HAlign="Center">7</Text>
      <Text Left="140" Width="45" Height="7" Frame="1" HAlign="Right" DisplayFormat="#,##0.00">[vkc_Hotel_View.price * 7]</Text>
    </MasterData>
    <ReportSummary Name="Total" Height="30">
      <Text Left="100" Top="2" Width="40" Height="7" FontStyle="B" HAlign="Right">Итого:</Text>
      <Text Left="140" Top="2" Width="45" Height="7" FontStyle="B" HAlign="Right" DisplayFormat="#,##0.00">[SUM(vkc_Hotel_View.price * 7)]</Text>
      <Text Left="0" Top="12" Width="185" Height="7">Всего наименований [COUNT()]. Без НДС.</Text>
      <Text Left="0" Top="21" Width="185" Height="7" FontStyle="B">Руководитель ____________ Бухгалтер ____________</Text>
    </ReportSummary>
  </Page>
</Report>
)XML";

// Rows come from Top, a clone of the hotel view with its own order by price and its own filter.
// Expensive, in spite of its name, tests the stars and not the price, which is what the printed
// heading promises; the two must be kept in step. The count and the average are taken over Top, so
// with hotels of 3, 4 and 5 stars at 1000, 3000 and 5000 the form shows 2 hotels and an average of
// 4000.
const char* const Summary = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Сводка по отелям" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <DataSets>
    <TgarFRXClientDataSet Name="Top" Clone="vkc_Hotel_View" IndexFieldNames="price" OnFilterRecord="Expensive"/>
  </DataSets>
  <Script>function Expensive(DataSet, Accept) { return DataSet.stars &gt;= 4; }</Script>
  <Page Name="Main">
    <PageHeader Name="Head" Height="16">
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Сводка</Text>
    </PageHeader>
    <ReportTitle Name="SummaryTitle" Height="14">
      <Text Left="0" Top="2" Width="185" Height="9" FontSize="13" FontStyle="B">Отели 4 и 5 звёзд по цене</Text>
    </ReportTitle>
    <MasterData Name="Rows" DataSet="Top" Height="6">
      <Text Left="0" Width="120" Height="6">[Top."name"] ([Top.city])</Text>
      <Text Left="120" Width="20" Height="6" HAlign="Center">[Top.stars]*</Text>
      <Text Left="140" Width="45" Height="6" HAlign="Right" DisplayFormat="#,##0.00">[Top.price]</Text>
    </MasterData>
    <ReportSummary Name="Total" Height="20">
      <Text Left="0" Top="3" Width="120" Height="6" FontStyle="B">Отелей: [COUNT()]</Text>
      <Text Left="0" Top="9" Width="120" Height="6">Средняя цена за ночь:</Text>
      <Text Left="140" Top="9" Width="45" Height="6" FontStyle="B" HAlign="Right" DisplayFormat="#,##0.00">[AVG(Top.price)]</Text>
    </ReportSummary>
  </Page>
</Report>
)XML";

// The order books of the list by status: a group a status with its books and tourists; the
// customer's and the author's names in cells that grow with them.
const char* const OrderBookSummary = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Сводка по заявкам" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <DataSets>
    <TgarFRXClientDataSet Name="Books" Clone="vko_OrderBook_View" IndexFieldNames="Status;DocNumber"/>
  </DataSets>
  <Script>var Statuses = {1: 'Бронь', 2: 'Выписан счёт', 3: 'Предоплачено', 4: 'Оплачено', 5: 'Аннулировано без штрафа',
  6: 'Счет (достаточно средств в кошельке)', 7: 'Предоплачено и закрыто', 8: 'Оплачено и закрыто', 9: 'Запрос наличия',
  10: 'Отмена запроса наличия', 12: 'Выписан счёт', 13: 'Предоплачено', 16: 'Счет (достаточно средств в кошельке)',
  17: 'Предоплачено и закрыто'};
function StatusText(Status) { return Statuses[Status] || ('Статус ' + Status); }</Script>
  <Page Name="Main">
    <PageHeader Name="Head" Height="24">
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Сводка по заявкам</Text>
      <Text Name="H1" Left="0" Top="17" Width="16" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6">№</Text>
      <Text Name="H2" Left="16" Top="17" Width="44" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Даты тура</Text>
      <Text Name="H3" Left="60" Top="17" Width="48" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Заказчик</Text>
      <Text Name="H4" Left="108" Top="17" Width="57" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Создал</Text>
      <Text Name="H5" Left="165" Top="17" Width="20" Height="6" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Right">Туристов</Text>
    </PageHeader>
    <ReportTitle Name="SummaryTitle" Height="12">
      <Text Left="0" Top="2" Width="185" Height="8" FontSize="13" FontStyle="B">Заявки по статусам</Text>
    </ReportTitle>
    <MasterData Name="Rows" DataSet="Books" Height="6" Stretched="1">
      <GroupHeader Name="Status" Condition="Books.Status" Height="8">
        <Text Left="0" Top="1" Width="185" Height="7" FontStyle="B" Color="#FF1F4E8C">Статус: [StatusText(Books.Status)]</Text>
      </GroupHeader>
      <GroupFooter Name="StatusTotal" Height="8">
        <Text Left="60" Top="0" Width="105" Height="6" FontStyle="I">Заявок со статусом: [COUNT()]</Text>
        <Text Left="165" Top="0" Width="20" Height="6" FontStyle="B" HAlign="Right">[SUM(Books.TouristCount)]</Text>
      </GroupFooter>
      <Text Left="0" Width="16" Height="6" Frame="1">[Books.DocNumber]</Text>
      <Text Left="16" Width="44" Height="6" Frame="1" DisplayFormat="dd.mm.yyyy">[Books.BeginDate] – [Books.EndDate]</Text>
      <Text Left="60" Width="48" Height="6" Frame="1" WordWrap="1" CanGrow="1">[Books.LastName] [Books.FirstName] [Books.MiddleName]</Text>
      <Text Left="108" Width="57" Height="6" Frame="1" WordWrap="1" CanGrow="1">[Books.CreatorName]</Text>
      <Text Left="165" Width="20" Height="6" Frame="1" HAlign="Right">[Books.TouristCount]</Text>
    </MasterData>
    <ReportSummary Name="Total" Height="14">
      <Text Left="0" Top="3" Width="120" Height="6" FontStyle="B">Всего заявок: [COUNT()]</Text>
      <Text Left="120" Top="3" Width="45" Height="6" FontStyle="B" HAlign="Right">Туристов:</Text>
      <Text Left="165" Top="3" Width="20" Height="6" FontStyle="B" HAlign="Right">[SUM(Books.TouristCount)]</Text>
    </ReportSummary>
  </Page>
</Report>
)XML";

// Gives the bytes as an SQL blob literal, so quotes, line breaks and zero bytes in them cannot end
// or cut the statement. "AB" becomes X'4142' and an empty string becomes X'', an empty blob and
// not NULL.
std::string Hex(const std::string& Bytes) {
  std::string R = "X'";
  // Two hex digits and the terminating zero.
  char B[3];
  // The bytes must be read as unsigned: where plain char is signed, the byte D0 of a Cyrillic
  // letter would be widened to FFFFFFD0 and cut to FF by the three-byte buffer.
  for (unsigned char C : Bytes) {
    std::snprintf(B, sizeof B, "%02X", C);
    R += B;
  }
  return R + "'";
}

// A name as the print store keeps what the client sends: the bytes of a value with an entry per
// language (Russian and English), which the client's print tree shows in the user's language.
std::string Name(const char* Russian, const char* English) {
  // Both texts go into the same value, which is what makes it one name with two entries. The
  // literals are UTF-8 and are widened first.
  Variant V;
  SetMLText(V, LanguageCodeToId("RUS"), Utf8ToWide(Russian));
  SetMLText(V, LanguageCodeToId("EN"), Utf8ToWide(English));
  std::string Bytes;
  // What is stored is the serialized value and not the text, so the name column cannot be compared
  // with a plain string in SQL.
  MLVariantBytes(V, Bytes);
  return Hex(Bytes);
}

// One row of Forms. The rows are filled by position, and four neighbouring fields have the same
// pointer type, so fields swapped here would still compile and put values into the wrong columns.
// The pointers refer to string literals and own nothing.
struct TDemoForm {
  // Key of the stored row and not the position in Forms: the form with id 1 is at index 0.
  int Id;
  const char* Category;
  // Identifies the template to others; the base's GUID is repeated inside the XML of four of the
  // derived forms.
  const char* TemplateGUID;
  const char* Russian;
  const char* English;
  const char* Template;
};

// Ids and GUIDs must stay unique, since a repeated key would make a later insert replace an
// earlier form. The order counts too, because DemoReportTemplate takes a position: a new row goes
// at the end if the existing indexes are to keep their meaning. The base's GUID and Russian name
// must match the BaseTemplate attributes in the XML above.
const TDemoForm Forms[] = {
    {1, TemplatesCategory, "{B0A5E000-0000-4000-8000-000000000001}", "Базовый шаблон", "Base template", BaseTemplate},
    {2, HotelsCategory, "{B0A5E000-0000-4000-8000-000000000002}", "Отели по городам", "Hotels by city", HotelList},
    {3, HotelsCategory, "{B0A5E000-0000-4000-8000-000000000003}", "Ваучер на проживание", "Accommodation voucher", VoucherTemplate},
    {4, HotelsCategory, "{B0A5E000-0000-4000-8000-000000000004}", "Счёт на оплату", "Invoice", Invoice},
    {5, HotelsCategory, "{B0A5E000-0000-4000-8000-000000000005}", "Сводка по отелям", "Hotel summary", Summary},
    {6, OrderBooksCategory, "{B0A5E000-0000-4000-8000-000000000006}", "Сводка по заявкам", "Order book summary",
     OrderBookSummary},
};

// Joins the statements in table order, the base first. Each ends with a semicolon and a line
// break, so they need no separator. None of the demo forms is marked as the default.
std::string DemoData() {
  std::string Sql;
  for (const TDemoForm& F : Forms)
    Sql += DemoPrintFormSql(F.Id, F.Category, F.TemplateGUID, F.Russian, F.English, F.Template, false);
  return Sql;
}

}  // namespace

// Outside the unnamed namespace, so that other code can store a form in the same way. The text
// arguments must not be null, as strings are built from them. The statement is only returned here,
// not run.
std::string DemoPrintFormSql(int Id, const char* Category, const char* TemplateGUID, const char* Russian,
                             const char* English, const char* Template, bool IsDefault) {
  // The 13 values follow the order of the 13 columns, so a new column needs its value at the same
  // place. A row with a clashing key is replaced, which lets the script run again but also
  // discards changes made to that stored form. Version, date and author are constants, so equal
  // arguments give an equal statement.
  return "INSERT OR REPLACE INTO as_printform (id, folderid, category, technology, templateguid, name, template, "
         "version, changed, author, visible, flag, isdefault) VALUES (" +
         std::to_string(Id) + ", NULL, '" + Category + "', '" + ReportTechnology + "', '" + TemplateGUID + "', " +
         Name(Russian, English) + ", " + Hex(Template) + ", 1, 46000.5, 'admin', 1, 0, " + (IsDefault ? "1" : "0") + ");\n";
}

// Index counts from 0, so 0 is the base template and 5 the order book summary. Any other index
// gives null, which lets a caller step upwards until the forms run out. The text is a literal that
// the caller must not free.
const char* DemoReportTemplate(int Index) {
  // The size is cast to int to keep the comparison signed.
  return Index >= 0 && Index < static_cast<int>(std::size(Forms)) ? Forms[Index].Template : nullptr;
}

// The demo rows go into as_printform, so the schema has to be applied before them.
TAppServerDomain ReportsDomain() {
  TAppServerDomain d;
  d.Name = "Reports";
  d.Schema = AppServerPrintSchema;
  // The text is built anew on each call, hex dumps of all the templates included.
  d.DemoData = DemoData();
  return d;
}
