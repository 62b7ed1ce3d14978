// The order book's printing on the stand-in: demo print forms of the order book document (a
// voucher per order kind over the print data the editor offers, "cdsAbodeOrder" ..., the payment
// scheme of the book's invoices and the book itself, the agent's report) and the documents
// register's summary agent report over the invoices of a group print ("cdsInvoice"), and the history event of a document issue
// (call 391), written for a book the session may read.
#include <string>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "appserver/OrderBookAccess.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

// The letterhead of a book's forms names the seller, the organisation of the book (the base
// template's is the operator's own).
#define SELLER_LETTERHEAD                                                                                          \
  "<Text Name=\"Company\" Left=\"14\" Top=\"0\" Width=\"110\" Height=\"7\" FontSize=\"12\" FontStyle=\"B\" " \
  "Color=\"#FF1F4E8C\">[vkc_Org_Lookup(vko_OrderBook_Lookup(null, 'OrgId'), 'ShortName')]</Text>"

// A row of the payment scheme (cdsOrdersPaymentSchemeResult) and the words of its payment kinds, as the
// forms that print the scheme share them.
#define PAYMENT_SCHEME_CELLS                                                                                              \
  "<Text Left=\"0\" Width=\"25\" Height=\"7\" Frame=\"1\" HAlign=\"Center\">[cdsOrdersPaymentSchemeResult.OrderNumber]</Text>" \
  "<Text Left=\"25\" Width=\"60\" Height=\"7\" Frame=\"1\">[SumTypeText(cdsOrdersPaymentSchemeResult.PaymentSumType)]</Text>" \
  "<Text Left=\"85\" Width=\"50\" Height=\"7\" Frame=\"1\" HAlign=\"Right\" DisplayFormat=\"#,##0.00\">"               \
  "[cdsOrdersPaymentSchemeResult.Summ]</Text>"                                                                                  \
  "<Text Left=\"135\" Width=\"50\" Height=\"7\" Frame=\"1\" HAlign=\"Center\">"                                         \
  "[vkc_Currency_Lookup(cdsOrdersPaymentSchemeResult.CurrencyId, 'ShortName')]</Text>"
// Codes 1 and 2 have words of their own; whatever else arrives, an empty value included, falls
// through to the last branch and prints as payment on the spot. PAYMENT_SCHEME_CELLS calls this
// function, so a form that uses those cells has to paste this macro into its Script element too.
// The text holds no angle bracket or ampersand, which lets it stand in the XML unescaped.
#define SUM_TYPE_TEXT "function SumTypeText(t) { return t == 1 ? 'Полная оплата' : t == 2 ? 'Предоплата' : 'Оплата на месте'; }"

// The order book document's print categories (the client declares its items with these ids).
const char* const AbodeCategory = protOrderBook::apOrderBookAbodeOrder.GUID;
// These constants point at the protocol's own GUID text and copy nothing. They are used in the
// Forms table of PrintFormsDemoData, where the category ties a form to the document item it is
// offered for.
const char* const TranspCategory = protOrderBook::apOrderBookTranspOrder.GUID;
const char* const TransferCategory = protOrderBook::apOrderBookTransferOrder.GUID;
const char* const ServiceCategory = protOrderBook::apOrderBookService.GUID;
const char* const CustomCategory = protOrderBook::apOrderBookCustomOrder.GUID;
// Two forms share this category: BookInvoice, which is its default, and PaymentScheme, which is
// not.
const char* const InvoiceCategory = protOrderBook::apOrderBookInvoice.GUID;
const char* const SubAgentCategory = protOrderBook::apSubAgentReport.GUID;
const char* const BookCategory = protOrderBook::apOrderBookPrint.GUID;
// The form of this category reads the register's cdsInvoice rows and looks up nothing in a current
// book, unlike the forms of the other categories.
const char* const SummaryAgentCategory = protOrderBook::apReportExecutionAgent.GUID;

// The frame of every voucher: the seller's letterhead, a title and the book's number.
std::string Voucher(const char* Name, const char* Title, const char* DataSet, const std::string& Body,
                    const std::string& Detail = {}, const std::string& Head = {}) {
  // Pieces joined by plus are run-time values, while SELLER_LETTERHEAD is glued to its
  // neighbouring literals by the preprocessor. Nothing is escaped, so Body, Detail and Head must
  // arrive as finished markup. DataSet is also used for the OrderNumber, Phone and eMail fields,
  // so a data set without them does not fit this frame. Head goes before the page because it
  // carries the DataSets and Script elements; Detail goes inside the master band so that its rows
  // belong to the current order.
  return std::string(R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name=")XML") + Name + R"XML(" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
)XML" + Head + R"XML(  <Page Name="Main">
    <PageHeader Name="Head" Height="16">
      )XML" SELLER_LETTERHEAD R"XML(
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Ваучер</Text>
    </PageHeader>
    <MasterData Name="Voucher" DataSet=")XML" + DataSet + R"XML(" Height="62" StartNewPage="1">
      <Rect Left="0" Top="2" Width="185" Height="58" LineWidth="0.6" Color="#FF1F4E8C"/>
      <Text Left="5" Top="5" Width="175" Height="9" FontSize="15" FontStyle="B" HAlign="Center">ВАУЧЕР № [vko_OrderBook_Lookup(null, 'DocNumber')]/[)XML" +
         DataSet + R"XML(.OrderNumber]</Text>
      <Text Left="5" Top="15" Width="175" Height="6" HAlign="Center" FontStyle="I">)XML" + Title + R"XML(</Text>
)XML" + Body + R"XML(      <Text Left="10" Top="50" Width="60" Height="5" FontSize="8">Телефон: [)XML" + DataSet + R"XML(.Phone]</Text>
      <Text Left="75" Top="50" Width="105" Height="5" FontSize="8">E-mail: [)XML" + DataSet + R"XML(.eMail]</Text>
)XML" + Detail + R"XML(    </MasterData>
  </Page>
</Report>
)XML";
}

// One row of a voucher: a bold caption and, beside it, the value at the same Top. Rows are 6 high
// and share the band with fixed texts: the title ends at 21 and the phone line starts at 50, so
// Top has to lie between 21 and 44, and two rows need tops at least 6 apart. The accommodation
// voucher uses 22, 28, 34 and 40, which ends at 46.
std::string Line(int Top, const char* Caption, const std::string& Expression) {
  // Expression is inserted as given, so the caller writes the square brackets round each computed
  // part; this lets one value mix several of them with plain text, as the two dates of a stay do.
  return "      <Text Left=\"10\" Top=\"" + std::to_string(Top) + "\" Width=\"50\" Height=\"6\" FontStyle=\"B\">" + Caption +
         "</Text>\n      <Text Left=\"60\" Top=\"" + std::to_string(Top) + "\" Width=\"120\" Height=\"6\">" + Expression +
         "</Text>\n";
}

// The detail band with one row per tourist, for data sets that have Id, TouristId, PasportName and
// BirthDate. The name comes from the script function TouristName, so a voucher that uses this band
// must also pass BOOK_TOURISTS as its Head. The columns join without gaps: 10 plus 10 is 20, plus
// 75 is 95, plus 55 is 150, and the last one ends at 180, level with the values made by Line.
std::string Tourists(const char* DataSet) {
  // The explicit std::string makes the first plus a string concatenation; two character pointers
  // could not be added.
  return std::string("      <DetailData Name=\"Tourists\" DataSet=\"") + DataSet +
         "\" Height=\"6\">\n"
         "        <Text Left=\"10\" Width=\"10\" Height=\"6\" Frame=\"1\" HAlign=\"Center\">[" + DataSet +
         ".Id]</Text>\n"
         "        <Text Left=\"20\" Width=\"75\" Height=\"6\" Frame=\"1\">[TouristName(" + DataSet +
         ".TouristId)]</Text>\n"
         "        <Text Left=\"95\" Width=\"55\" Height=\"6\" Frame=\"1\">Паспорт: [" + DataSet +
         ".PasportName]</Text>\n"
         "        <Text Left=\"150\" Width=\"30\" Height=\"6\" Frame=\"1\" DisplayFormat=\"dd.mm.yyyy\">[" + DataSet +
         ".BirthDate]</Text>\n"
         "      </DetailData>\n";
}

// The book's tourists by their Id, for the names of the tourists a print row lists by TouristId.
#define BOOK_TOURISTS                                                                                              \
  "  <DataSets>\n    <TgarFRXClientDataSet Name=\"BookTourist\" NestedDataSet=\"vko_OrderBook\" "                \
  "NestedFieldName=\"vko_Tourist\"/>\n  </DataSets>\n"                                                              \
  "  <Script>function TouristName(id) { return GetMultiLanguageText(BookTourist.PeekLookup('Id', id, "            \
  "'FullName_multilanguage')); }\n"                                                                                 \
  "function TouristNames(ds) { var s = ''; ds.First(); while (!ds.Eof) { var n = TouristName(ds.TouristId); "       \
  "if (n) s += (s ? ', ' : '') + n; ds.Next(); } return s; }</Script>\n"

// The detail rows here are rooms, not tourists, so the band is written out instead of coming from
// Tourists. TouristNames walks cdsAbodeOrderTourist from its first row to the end, skips empty
// names and joins the rest with a comma, which puts all the names of a room into one cell. The
// voucher strings are built during static initialisation, so PrintFormsDemoData must not be called
// from the static initialiser of another source.
const std::string AbodeVoucher = Voucher(
    "Ваучер на проживание", "на размещение в гостинице", "cdsAbodeOrder",
    Line(22, "Гостиница:", "[vkc_Hotel_Lookup_Multilang(cdsAbodeOrder.HotelId, 'Name_multilanguage')]") +
        Line(28, "Заезд:", "[FormatDateTimeF('dd.mm.yyyy', cdsAbodeOrder.BeginDate)] — [FormatDateTimeF('dd.mm.yyyy', cdsAbodeOrder.EndDate)]") +
        Line(34, "Ночей:", "[cdsAbodeOrder.DaysCount]") + Line(40, "Номеров:", "[cdsAbodeOrder.RoomCountText]"),
    "      <DetailData Name=\"Rooms\" DataSet=\"cdsAbodeOrderRoom\" Height=\"6\">\n"
    "        <Text Left=\"10\" Width=\"40\" Height=\"6\" Frame=\"1\">Номер [cdsAbodeOrderRoom.RoomId] [cdsAbodeOrderRoom.DesiredRoomNumber]</Text>\n"
    "        <Text Left=\"50\" Width=\"130\" Height=\"6\" Frame=\"1\">Туристы: [TouristNames(cdsAbodeOrderTourist)]</Text>\n"
    "      </DetailData>\n",
    BOOK_TOURISTS);

// In these date formats nn stands for minutes, since mm already means the month. Three rows 7
// apart, at 24, 31 and 38, end at 44 and stay clear of the phone line at 50.
const std::string TranspVoucher = Voucher(
    "Ваучер на перевозку", "на перевозку", "cdsTranspOrder",
    Line(24, "Отправление:", "[FormatDateTimeF('dd.mm.yyyy hh:nn', cdsTranspOrder.DepartureDateTime)]") +
        Line(31, "Прибытие:", "[FormatDateTimeF('dd.mm.yyyy hh:nn', cdsTranspOrder.ArrivalDateTime)]") +
        Line(38, "Мест:", "[cdsTranspOrder.SeatQuantity]"),
    Tourists("cdsTranspOrderTourist"), BOOK_TOURISTS);

// BOOK_TOURISTS has to accompany Tourists here as well: without it the script has no TouristName
// and no BookTourist data set to search.
const std::string TransferVoucher = Voucher(
    "Ваучер на трансфер", "на трансфер", "cdsTransferOrder",
    Line(24, "Трансфер:", "[cdsTransferOrder.TransferTypeText]") +
        Line(31, "Отправление:", "[FormatDateTimeF('dd.mm.yyyy hh:nn', cdsTransferOrder.DepartureDateTime)]"),
    Tourists("cdsTransferOrderTourist"), BOOK_TOURISTS);

// No tourist is named on this voucher, so Head is left at its empty default and the report has
// neither extra data sets nor a script. The services are listed by their ServiceId with the
// ordered amount, in columns 100 and 70 wide that end at 180 like the rows above them.
const std::string ServiceVoucher = Voucher(
    "Ваучер на услугу", "на дополнительную услугу", "cdsServiceOrder",
    Line(24, "Номер ваучера:", "[cdsServiceOrder.DisplayVoucherNumber]"),
    "      <DetailData Name=\"Services\" DataSet=\"cdsServiceOrderService\" Height=\"6\">\n"
    "        <Text Left=\"10\" Width=\"100\" Height=\"6\" Frame=\"1\">Услуга [cdsServiceOrderService.ServiceId]</Text>\n"
    "        <Text Left=\"110\" Width=\"70\" Height=\"6\" Frame=\"1\" HAlign=\"Right\">[cdsServiceOrderService.OrderAmount]</Text>\n"
    "      </DetailData>\n");

// Both Detail and Head stay empty, so the band holds just the frame, the voucher number row and
// the contact line.
const std::string CustomVoucher = Voucher("Ваучер произвольного заказа", "на произвольный заказ", "cdsCustomOrder",
                                          Line(24, "Номер ваучера:", "[cdsCustomOrder.DisplayVoucherNumber]"));

// The text is complete at compile time, macros included, so a character pointer is enough and the
// form goes into the Plain field of TForm. The title's column heads must keep the geometry of
// PAYMENT_SCHEME_CELLS: lefts 0, 25, 85 and 135 with widths 25, 60, 50 and 50, closing at 185.
// Moving a column in the macro means moving its head here and on the second page of BookInvoice.
const char* const PaymentScheme = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Схема оплаты заявки" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <Page Name="Main">
    <PageHeader Name="Head" Height="16">
      )XML" SELLER_LETTERHEAD R"XML(
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Счет</Text>
    </PageHeader>
    <ReportTitle Name="InvoiceTitle" Height="24">
      <Text Left="0" Top="2" Width="185" Height="10" FontSize="15" FontStyle="B">Счет за заявку № [vko_OrderBook_Lookup(null, 'DocNumber')]</Text>
      <Text Left="0" Top="16" Width="25" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Заказ</Text>
      <Text Left="25" Top="16" Width="60" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Оплата</Text>
      <Text Left="85" Top="16" Width="50" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Right">Сумма</Text>
      <Text Left="135" Top="16" Width="50" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Валюта</Text>
    </ReportTitle>
    <MasterData Name="Lines" DataSet="cdsOrdersPaymentSchemeResult" Height="7">
      )XML" PAYMENT_SCHEME_CELLS R"XML(
    </MasterData>
  </Page>
  <Script>)XML" SUM_TYPE_TEXT R"XML(</Script>
</Report>
)XML";

// The customer invoices of the book (annulled ones left out): their lines and totals.
const char* const BookInvoice = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Счет за заявку" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <DataSets>
    <TgarFRXClientDataSet Name="Invoice" NestedDataSet="vko_OrderBook" NestedFieldName="vko_BaseDocument"
        Filter="DocumentType = 1 and DocumentStatus &lt;&gt; 6" Filtered="1"/>
    <TgarFRXClientDataSet Name="InvoiceLine" NestedDataSet="Invoice" NestedFieldName="vko_BaseDocumentItem"/>
  </DataSets>
  <Page Name="Main">
    <PageHeader Name="Head" Height="16">
      )XML" SELLER_LETTERHEAD R"XML(
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Счет</Text>
    </PageHeader>
    <ReportTitle Name="InvoiceTitle" Height="12">
      <Text Left="0" Top="2" Width="185" Height="10" FontSize="15" FontStyle="B">Счет за заявку № [vko_OrderBook_Lookup(null, 'DocNumber')]</Text>
    </ReportTitle>
    <MasterData Name="Invoices" DataSet="Invoice" Height="22">
      <Text Left="0" Top="2" Width="185" Height="7" FontSize="11" FontStyle="B">Счет № [Invoice.DocNumber] от [FormatDateTimeF('dd.mm.yyyy', Invoice.CreationTime)]</Text>
      <Text Left="0" Top="14" Width="15" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">№</Text>
      <Text Left="15" Top="14" Width="110" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Заказ</Text>
      <Text Left="125" Top="14" Width="15" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Кол.</Text>
      <Text Left="140" Top="14" Width="45" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Right">Сумма</Text>
      <DetailData Name="Lines" DataSet="InvoiceLine" OnBeforePrint="FirstOfLine" Height="7">
        <Text Left="0" Width="15" Height="7" Frame="1" HAlign="Center">[InvoiceLine.NumberPosition]</Text>
        <Text Left="15" Width="110" Height="7" Frame="1">Заказ [InvoiceLine.OrderNumber]: [OrderTypeText(InvoiceLine.OrderType)]</Text>
        <Text Left="125" Width="15" Height="7" Frame="1" HAlign="Center">[InvoiceLine.Quantity]</Text>
        <Text Left="140" Width="45" Height="7" Frame="1" HAlign="Right" DisplayFormat="#,##0.00">[InvoiceLine.Worth]</Text>
      </DetailData>
    </MasterData>
    <ReportSummary Name="Totals" Height="16">
      <Text Left="90" Top="2" Width="50" Height="7" FontStyle="B" HAlign="Right">Итого:</Text>
      <Text Left="140" Top="2" Width="45" Height="7" FontStyle="B" HAlign="Right" DisplayFormat="#,##0.00">[SUM(Invoice.Total)]</Text>
      <Text Left="90" Top="9" Width="50" Height="7" HAlign="Right">Предоплата:</Text>
      <Text Left="140" Top="9" Width="45" Height="7" HAlign="Right" DisplayFormat="#,##0.00">[SUM(Invoice.PrepayValue)]</Text>
    </ReportSummary>
  </Page>
  <Page Name="Scheme">
    <ReportTitle Name="SchemeTitle" Height="18">
      <Text Left="0" Top="2" Width="185" Height="7" FontSize="11" FontStyle="B">Схема оплаты заявки</Text>
      <Text Left="0" Top="10" Width="25" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Заказ</Text>
      <Text Left="25" Top="10" Width="60" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6">Оплата</Text>
      <Text Left="85" Top="10" Width="50" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Right">Сумма</Text>
      <Text Left="135" Top="10" Width="50" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Валюта</Text>
    </ReportTitle>
    <MasterData Name="SchemeLines" DataSet="cdsOrdersPaymentSchemeResult" Height="7">
      )XML" PAYMENT_SCHEME_CELLS R"XML(
    </MasterData>
  </Page>
  <Script>)XML" SUM_TYPE_TEXT R"XML(
// A line of an invoice prints once, however often the nested lines pass under it.
var PrintedLines = {};
function FirstOfLine() { var k = Invoice.Id + ':' + InvoiceLine.NumberPosition + ':' + InvoiceLine.OrderNumber; if (PrintedLines[k]) return false; PrintedLines[k] = true; return true; }
function OrderTypeText(t) { return t == 101 ? 'проживание' : t == 102 ? 'перевозка' : t == 103 ? 'трансфер' : t == 104 ? 'услуги' : 'произвольный заказ'; }</Script>
</Report>
)XML";

// The book itself: its orders and its tourists.
const char* const BookPrint = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Заявка" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <DataSets>
    <TgarFRXClientDataSet Name="BookOrder" NestedDataSet="vko_OrderBook" NestedFieldName="vko_AllOrder"/>
    <TgarFRXClientDataSet Name="BookTourist" NestedDataSet="vko_OrderBook" NestedFieldName="vko_Tourist"/>
  </DataSets>
  <Page Name="Main">
    <PageHeader Name="Head" Height="16">
      )XML" SELLER_LETTERHEAD R"XML(
      <Text Name="Title" Left="125" Top="0" Width="60" Height="12" FontSize="9" HAlign="Right">Заявка</Text>
    </PageHeader>
    <ReportTitle Name="BookTitle" Height="30">
      <Text Left="0" Top="2" Width="185" Height="10" FontSize="15" FontStyle="B">Заявка № [vko_OrderBook_Lookup(null, 'DocNumber')]</Text>
      <Text Left="0" Top="13" Width="185" Height="6">Даты тура: [FormatDateTimeF('dd.mm.yyyy', vko_OrderBook_Lookup(null, 'BeginDate'))] — [FormatDateTimeF('dd.mm.yyyy', vko_OrderBook_Lookup(null, 'EndDate'))]</Text>
      <Text Left="0" Top="22" Width="185" Height="7" FontSize="11" FontStyle="B">Заказы</Text>
    </ReportTitle>
    <MasterData Name="Orders" DataSet="BookOrder" Height="7">
      <Text Left="0" Width="15" Height="7" Frame="1" HAlign="Center">[BookOrder.OrderNumber]</Text>
      <Text Left="15" Width="140" Height="7" Frame="1">[BookOrder."Order"]</Text>
      <Text Left="155" Width="30" Height="7" Frame="1" HAlign="Center">[FormatDateTimeF('dd.mm.yyyy', BookOrder.BeginDate)]</Text>
    </MasterData>
  </Page>
  <Page Name="Tourists">
    <ReportTitle Name="TouristsTitle" Height="10">
      <Text Left="0" Top="2" Width="185" Height="7" FontSize="11" FontStyle="B">Туристы</Text>
    </ReportTitle>
    <MasterData Name="TouristRows" DataSet="BookTourist" Height="7">
      <Text Left="0" Width="15" Height="7" Frame="1" HAlign="Center">[Line]</Text>
      <Text Left="15" Width="100" Height="7" Frame="1">[BookTourist.FullName_multilanguage]</Text>
      <Text Left="115" Width="40" Height="7" Frame="1">[BookTourist.PassportData]</Text>
      <Text Left="155" Width="30" Height="7" Frame="1" HAlign="Center">[FormatDateTimeF('dd.mm.yyyy', BookTourist.BirthDate)]</Text>
    </MasterData>
  </Page>
</Report>
)XML";

// The agent's report of one book's invoice.
const char* const AgentReport = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Отчет агента" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <Page Name="Main">
    <ReportTitle Name="AgentTitle" Height="30">
      <Text Left="0" Top="2" Width="185" Height="10" FontSize="15" FontStyle="B">Отчет агента по заявке № [vko_OrderBook_Lookup(null, 'DocNumber')]</Text>
      <Text Left="0" Top="16" Width="185" Height="7">Агент сообщает о выполнении поручения по заявке и о причитающемся вознаграждении.</Text>
    </ReportTitle>
  </Page>
</Report>
)XML";

// One report over the invoices of a group print (the register offers "cdsInvoice").
const char* const SummaryAgentReport = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1" Name="Отчет агента (сводная) форма" FormatLanguage="RUS" BaseTemplate="{B0A5E000-0000-4000-8000-000000000001}">
  <Page Name="Main">
    <ReportTitle Name="SummaryTitle" Height="24">
      <Text Left="0" Top="2" Width="185" Height="10" FontSize="15" FontStyle="B">Сводный отчет агента</Text>
      <Text Left="0" Top="16" Width="45" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Счет</Text>
      <Text Left="45" Top="16" Width="45" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Заявка</Text>
      <Text Left="90" Top="16" Width="95" Height="7" FontStyle="B" Frame="1" Fill="#FFE8EEF6" HAlign="Center">Покупатель</Text>
    </ReportTitle>
    <MasterData Name="Invoices" DataSet="cdsInvoice" Height="7">
      <Text Left="0" Width="45" Height="7" Frame="1" HAlign="Center">Счет № [cdsInvoice.DocNumber]</Text>
      <Text Left="45" Width="45" Height="7" Frame="1" HAlign="Center">[cdsInvoice.OrderBookId]</Text>
      <Text Left="90" Width="95" Height="7" Frame="1">[cdsInvoice.PartnerId]</Text>
    </MasterData>
  </Page>
</Report>
)XML";

// One row of the demo form table. Exactly one of Template and Plain is set in each row: Template
// for the vouchers assembled at run time, Plain for the literal reports. The struct owns none of
// its pointers; they refer to constants that live as long as the program.
struct TForm {
  int Id;
  const char* Category;
  // In the table below, the tail of each GUID repeats the row's Id, as 101 and the ending 0101.
  // The ending 0001 belongs to the base template that the reports inherit from, so a form must not
  // take it.
  const char* TemplateGUID;
  const char* Russian;
  const char* English;
  // Taken in preference to Plain whenever it is not null.
  const std::string* Template;
  const char* Plain;
  // Rows that leave out the last initialiser get true. A second form of a category has to say
  // false, as the payment scheme with Id 110 does beside the invoice with Id 106.
  bool IsDefault = true;
};

// Turns the table into one SQL text, a piece from DemoPrintFormSql for each form, which
// ExtendOrderBookPrinting adds to the demo data of the Reports domain.
std::string PrintFormsDemoData() {
  // A new demo form is a new row here, with an Id and a GUID not used by another row. Ids need not
  // be in order: 110 stands before 108.
  const TForm Forms[] = {
      {101, AbodeCategory, "{B0A5E000-0000-4000-8000-000000000101}", "Ваучер на проживание", "Accommodation voucher", &AbodeVoucher, nullptr},
      {102, TranspCategory, "{B0A5E000-0000-4000-8000-000000000102}", "Ваучер на перевозку", "Transport voucher", &TranspVoucher, nullptr},
      {103, TransferCategory, "{B0A5E000-0000-4000-8000-000000000103}", "Ваучер на трансфер", "Transfer voucher", &TransferVoucher, nullptr},
      {104, ServiceCategory, "{B0A5E000-0000-4000-8000-000000000104}", "Ваучер на услугу", "Service voucher", &ServiceVoucher, nullptr},
      {105, CustomCategory, "{B0A5E000-0000-4000-8000-000000000105}", "Ваучер произвольного заказа", "Custom order voucher", &CustomVoucher, nullptr},
      {106, InvoiceCategory, "{B0A5E000-0000-4000-8000-000000000106}", "Счет за заявку", "Order book invoice", nullptr, BookInvoice},
      {107, BookCategory, "{B0A5E000-0000-4000-8000-000000000107}", "Заявка", "Order book", nullptr, BookPrint},
      {110, InvoiceCategory, "{B0A5E000-0000-4000-8000-000000000110}", "Схема оплаты заявки", "Payment scheme", nullptr, PaymentScheme, false},
      {108, SubAgentCategory, "{B0A5E000-0000-4000-8000-000000000108}", "Отчет агента", "Agent report", nullptr, AgentReport},
      {109, SummaryAgentCategory, "{B0A5E000-0000-4000-8000-000000000109}", "Отчет агента (сводная) форма", "Summary agent report",
       nullptr, SummaryAgentReport},
  };
  std::string Sql;
  // Nothing is put between the pieces, so each one has to end its own statement. A row with both
  // Template and Plain null would hand a null template text on.
  for (const TForm& F : Forms)
    Sql += DemoPrintFormSql(F.Id, F.Category, F.TemplateGUID, F.Russian, F.English, F.Template ? F.Template->c_str() : F.Plain,
                            F.IsDefault);
  return Sql;
}

// Only the document issue is written from outside a save; the parameter is its voucher numbers.
Variant WriteHistoryEvent(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& BookId, const Variant& Event,
                          const Variant& Param) {
  // An event that cannot be read as a number becomes 0 and is refused like every other code but
  // 3382. This check and the next two need no database, so a malformed request ends before any
  // lock is taken.
  if (VarToIntDef(Event, 0) != 3382) throw Exception("Недопустимое событие истории заявки");
  if (VarIsEmptyValue(BookId)) throw Exception("Не указана заявка");
  // The caller passes a raw pointer that is null when the call has no session; it must be refused
  // here because the next line dereferences it.
  if (!Session) throw Exception("as_AccessDenied");
  // The result is not looked at, so a refusal can only come as an exception. It runs before the
  // book's existence is tested and before this function takes the database lock.
  CheckOrderBookAccess(Db, *Session, BookId, true);
  const std::string Text = VarToStr(Param);
  // Held until the function returns, so the existence check, both inserts and the reading of the
  // new Id form one uninterrupted sequence among the users of this lock.
  std::lock_guard Guard(Db.Lock());
  // Tested before Begin, so raising here leaves no transaction to undo.
  if (Db.Query("SELECT Id FROM vko_orderbook WHERE Id = :book", {{"book", BookId}}).Rows.empty())
    throw Exception("Заявка не найдена");
  // Stands outside the try block: if starting the transaction fails, there is nothing to roll
  // back.
  Db.Begin();
  try {
    // The code is written as a literal, which matches the check at the top that admits no other
    // event. The time is stored in UTC, and the event starts as unread.
    Db.Execute("INSERT INTO vko_orderbookhistory (OrderBookId, Event, EventDateTime, IsRead) VALUES (:book, 3382, :now, 0)",
               {{"book", BookId}, {"now", Variant(NowUTC())}});
    // Finds the row just inserted as the highest Id among this book's events: with 7 and 9 there
    // before and 12 given to the new row, the answer is 12. This relies on growing ids and on the
    // lock, which keeps another holder from adding an event in between. After the insert the book
    // has at least one row, so the maximum is not null.
    const Variant Id = Db.Query("SELECT MAX(Id) FROM vko_orderbookhistory WHERE OrderBookId = :book", {{"book", BookId}}).Rows[0][0];
    // Without voucher numbers the event is still recorded, only without a parameter row. When
    // there is text, it becomes parameter number 1 of the event.
    if (!Text.empty())
      Db.Execute("INSERT INTO vko_orderbookhistoryparam (OrderBookHistoryId, ParamNo, ParamValue) VALUES (:id, 1, :text)",
                 {{"id", Id}, {"text", Variant(Text.substr(0, 255))}});
    // Inside the try block, so that a failing commit also reaches the rollback.
    Db.Commit();
    return Id;
  } catch (...) {
    // Removes the event together with its parameter, so a failed second insert leaves no event
    // without its text. The bare throw then passes on the original exception with its type and
    // message.
    Db.Rollback();
    throw;
  }
}

}  // namespace

// Adds to domains that are already in the catalog and creates none. Where DomainToExtend returns
// null, that half is skipped without an error, and the two halves do not depend on each other.
void ExtendOrderBookPrinting(TAppServerCatalog& Catalog) {
  // Appended, so the demo data the domain already has stays and runs ahead of the forms.
  if (TAppServerDomain* Reports = Catalog.DomainToExtend("Reports")) Reports->DemoData += PrintFormsDemoData();
  if (TAppServerDomain* Book = Catalog.DomainToExtend(protOrderBook::Module)) {
    // The earlier registration is copied before the member is overwritten; without this copy the
    // calls the domain already registers would be lost.
    auto Previous = Book->RegisterCalls;
    // Captured by value, because the lambda is stored in the domain and runs after this function
    // has returned and its locals are gone.
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      // A domain may have had no registration, and calling an empty function object would raise.
      // The earlier calls are registered first, then the one below.
      if (Previous) Previous(Calls);
      // Link data, the book, the event, the parameter's text; the event's Id.
      Calls.Register(protOrderBook::WriteHistoryEvent, [](TAppServerCall& C) {
        // The link data in Args[0] is not used. The session goes on as a plain pointer that may be
        // null, a case WriteHistoryEvent refuses itself, and the Id it returns is the answer of
        // the call.
        return WriteHistoryEvent(C.Server.Database(), C.Session.get(), C.Args[1], C.Args[2], C.Args[3]);
      });
    };
  }
}
