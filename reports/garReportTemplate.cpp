/*
 * Turns the XML of a report template into the report model, rewrites two root attributes of such a
 * document, and merges a template over its base. Bytes first pass Parse, which bounds their size,
 * refuses a DTD and demands a Report root; reading then checks the shape of the tree before the
 * recursive readers walk datasets, pages, bands and objects. The element readers take attributes
 * through TAttrs and finish with Done, so a misspelt attribute is an error rather than a silent
 * default. Violations leave as EgarReportTemplateError. Merging works on two finished models and
 * pairs their datasets, pages, bands and objects by name.
 */
#include "reports/garReportTemplate.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QByteArray>
#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "runtime/pulBase64.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"

namespace {

// Lets unique_ptr free the whole tree, also when Fail throws halfway through reading. Nodes belong
// to the document, so no xmlNode pointer may outlive its TDoc.
struct TDocFree {
  void operator()(xmlDoc* D) const { xmlFreeDoc(D); }
};
using TDoc = std::unique_ptr<xmlDoc, TDocFree>;

// Libxml2 may hand back null for an empty value; it becomes an empty string here, so callers need
// no check of their own.
std::string Str(const xmlChar* S) { return S ? reinterpret_cast<const char*>(S) : std::string(); }
std::string NameOf(const xmlNode* N) { return Str(N->name); }

// Never returns, which is why value-returning callers can end on it without a return statement.
// The line number is added when a node is given and libxml2 recorded a line for it; zero means
// none is known.
[[noreturn]] void Fail(const std::string& Text, const xmlNode* N = nullptr) {
  if (N && N->line > 0)
    throw EgarReportTemplateError(
        Format("Шаблон отчета поврежден: %s (строка %d)", {Variant(Text), Variant(static_cast<int32_t>(N->line))}));
  throw EgarReportTemplateError("Шаблон отчета поврежден: " + Text);
}

// Libxml2 with no network, no entities from outside, no DTD; errors are ours to report.
TDoc Parse(const std::string& Bytes) {
  // Comes before the parser call, where the size is narrowed to int and memory is spent on the
  // tree.
  if (Bytes.size() > TgarReportLimits::MaxBytes) Fail("слишком большой шаблон");
  if (Bytes.empty()) Fail("пустой шаблон");
  xmlDoc* D = xmlReadMemory(Bytes.data(), static_cast<int>(Bytes.size()), "report.xml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!D) Fail("это не документ XML");
  // Ownership is taken before the next checks, so their exceptions release the document.
  TDoc Doc(D);
  // Custom entities can be declared only in a DTD, so past this line a document has just the
  // predefined entities and character references.
  if (D->intSubset || D->extSubset) Fail("шаблон с описанием типа документа (DTD) не принимается");
  const xmlNode* Root = xmlDocGetRootElement(D);
  if (!Root || NameOf(Root) != "Report") Fail("корневой элемент должен называться \"Report\"");
  return Doc;
}

// Child elements in document order. Text, comments and processing instructions are skipped, so
// indentation between elements does no harm.
std::vector<const xmlNode*> Elements(const xmlNode* N) {
  std::vector<const xmlNode*> R;
  for (const xmlNode* C = N->children; C; C = C->next)
    if (C->type == XML_ELEMENT_NODE) R.push_back(C);
  return R;
}

// Joins the text and CDATA of the node and its descendants. Libxml2 allocates the result, so it is
// copied and then released with xmlFree.
std::string Content(const xmlNode* N) {
  xmlChar* C = xmlNodeGetContent(N);
  std::string S = Str(C);
  xmlFree(C);
  return S;
}

// The attributes of one element, each taken once; what is left over is an unknown attribute.
class TAttrs {
public:
  explicit TAttrs(const xmlNode* N) : FNode(N) {
    for (const xmlAttr* A = N->properties; A; A = A->next) {
      // The value is a list of text and entity nodes; the last argument asks for it as one string
      // with the entities replaced.
      xmlChar* V = xmlNodeListGetString(N->doc, A->children, 1);
      FValues.emplace_back(Str(A->name), Str(V));
      xmlFree(V);
    }
  }
  bool Has(const char* Name) const {
    for (const auto& [K, V] : FValues)
      if (K == Name) return true;
    return false;
  }
  // Marks the name as used even when the attribute is absent, since Done compares against what was
  // asked for. An attribute that is present but empty returns the empty string, not Default.
  std::string Text(const char* Name, const std::string& Default = std::string()) {
    FUsed.insert(Name);
    for (const auto& [K, V] : FValues)
      if (K == Name) {
        if (V.size() > TgarReportLimits::MaxTextBytes) Fail(Format("слишком длинное значение атрибута \"%s\"", {Variant(Name)}), FNode);
        return V;
      }
    return Default;
  }
  // An absent and an empty attribute both give Default, which is not checked against Min and Max.
  // Both bounds are themselves allowed.
  double Number(const char* Name, double Default, double Min, double Max) {
    const std::string S = Text(Name);
    if (S.empty()) return Default;
    char* End = nullptr;
    const double V = std::strtod(S.c_str(), &End);
    // The whole string must be consumed: "12mm" stops at "m" and fails. The isfinite test catches
    // "nan", which would pass both comparisons below, and overflow such as "1e999".
    if (End == S.c_str() || *End || !std::isfinite(V))
      Fail(Format("атрибут \"%s\" не число: \"%s\"", {Variant(Name), Variant(S)}), FNode);
    if (V < Min || V > Max)
      Fail(Format("атрибут \"%s\" вне допустимых границ: %s", {Variant(Name), Variant(S)}), FNode);
    return V;
  }
  bool Flag(const char* Name) {
    const std::string S = Text(Name);
    if (S.empty() || S == "0" || S == "false") return false;
    if (S == "1" || S == "true") return true;
    Fail(Format("атрибут \"%s\" должен быть 0 или 1", {Variant(Name)}), FNode);
  }
  // Returns the position in Names, so the order of the list is part of the contract: with {"Left",
  // "Center", "Right"} the value "Right" gives 2. The comparison is case-sensitive.
  int Choice(const char* Name, std::initializer_list<const char*> Names, int Default) {
    const std::string S = Text(Name);
    if (S.empty()) return Default;
    int I = 0;
    for (const char* C : Names) {
      if (S == C) return I;
      ++I;
    }
    Fail(Format("недопустимое значение атрибута \"%s\": \"%s\"", {Variant(Name), Variant(S)}), FNode);
  }
  // Accepts #RRGGBB or #AARRGGBB and returns the alpha in the top byte. "#FF8000" has 7 characters
  // and becomes 0xFFFF8000, fully opaque; "#80FF8000" has 9 and stays 0x80FF8000.
  uint32_t Color(const char* Name, uint32_t Default) {
    const std::string S = Text(Name);
    if (S.empty()) return Default;
    // The length test also guarantees that S[0] exists and that at most eight digits follow, which
    // just fill the 32 bits of V.
    if ((S.size() != 7 && S.size() != 9) || S[0] != '#') Fail(Format("недопустимый цвет \"%s\"", {Variant(S)}), FNode);
    uint32_t V = 0;
    for (size_t I = 1; I < S.size(); ++I) {
      const char C = S[I];
      int D;
      if (C >= '0' && C <= '9') D = C - '0';
      else if (C >= 'a' && C <= 'f') D = C - 'a' + 10;
      else if (C >= 'A' && C <= 'F') D = C - 'A' + 10;
      else Fail(Format("недопустимый цвет \"%s\"", {Variant(S)}), FNode);
      V = V * 16 + static_cast<uint32_t>(D);
    }
    return S.size() == 7 ? 0xFF000000u | V : V;
  }
  // Every attribute must have been asked for.
  void Done() const {
    for (const auto& [K, V] : FValues)
      if (!FUsed.count(K)) Fail(Format("неизвестный атрибут \"%s\" элемента \"%s\"", {Variant(K), Variant(NameOf(FNode))}), FNode);
  }

private:
  const xmlNode* FNode;
  std::vector<std::pair<std::string, std::string>> FValues;
  std::set<std::string> FUsed;
};

[[noreturn]] void Unknown(const xmlNode* N) {
  Fail(Format("неизвестный элемент \"%s\"", {Variant(NameOf(N))}), N);
}

// Depth and element count over the whole document, before the model is built.
void CheckShape(const xmlNode* N, int Depth, size_t& Count) {
  if (Depth > TgarReportLimits::MaxDepth) Fail("слишком глубокая вложенность элементов", N);
  for (const xmlNode* C = N->children; C; C = C->next) {
    // Counts nodes of every type, text and comments included, so the indentation of a file uses up
    // part of MaxElements.
    if (++Count > TgarReportLimits::MaxElements) Fail("слишком много элементов");
    if (C->type == XML_ELEMENT_NODE) CheckShape(C, Depth + 1, Count);
  }
}

// Values already in F serve as defaults. A non-empty FontStyle sets both flags, so "B" also turns
// italic off; "BI" and "IB" mean the same, and any other letter is an error.
void ReadFont(TAttrs& A, TgarReportFont& F) {
  F.Family = A.Text("FontName", F.Family);
  F.Size = A.Number("FontSize", F.Size, 1, 200);
  const std::string Style = A.Text("FontStyle");
  if (!Style.empty()) {
    F.Bold = Style.find('B') != std::string::npos;
    F.Italic = Style.find('I') != std::string::npos;
    if (Style.find_first_not_of("BI") != std::string::npos) Fail("недопустимый стиль шрифта \"" + Style + "\"");
  }
}

TgarReportObject ReadObject(const xmlNode* N) {
  TgarReportObject O;
  const std::string Kind = NameOf(N);
  if (Kind == "Text") O.Kind = TgarReportObjectKind::Text;
  else if (Kind == "Line") O.Kind = TgarReportObjectKind::Line;
  else if (Kind == "Rect") O.Kind = TgarReportObjectKind::Rect;
  else if (Kind == "Picture") O.Kind = TgarReportObjectKind::Picture;
  else Unknown(N);
  TAttrs A(N);
  O.Name = A.Text("Name");
  const double M = TgarReportLimits::MaxPageSide;
  O.Left = A.Number("Left", 0, -M, M);
  O.Top = A.Number("Top", 0, -M, M);
  // A line may run left or up from its start, so it alone accepts a negative width or height.
  O.Width = A.Number("Width", 0, O.Kind == TgarReportObjectKind::Line ? -M : 0, M);
  O.Height = A.Number("Height", 0, O.Kind == TgarReportObjectKind::Line ? -M : 0, M);
  O.Color = A.Color("Color", O.Color);
  O.Fill = A.Color("Fill", O.Fill);
  O.LineWidth = A.Number("LineWidth", O.LineWidth, 0, 20);
  O.Frame = A.Flag("Frame");
  if (O.Kind == TgarReportObjectKind::Text) {
    O.HAlign = A.Choice("HAlign", {"Left", "Center", "Right"}, 0);
    O.VAlign = A.Choice("VAlign", {"Top", "Center", "Bottom"}, 1);
    O.WordWrap = A.Flag("WordWrap");
    O.CanGrow = A.Flag("CanGrow");
    O.DisplayFormat = A.Text("DisplayFormat");
    ReadFont(A, O.Font);
  }
  A.Done();
  // Checked before the content is taken, because Content would otherwise merge the text of nested
  // elements into the object's own.
  if (!Elements(N).empty()) Unknown(Elements(N).front());
  if (O.Kind == TgarReportObjectKind::Text) {
    O.Text = Content(N);
    if (O.Text.size() > TgarReportLimits::MaxTextBytes) Fail("слишком длинный текст", N);
  } else if (O.Kind == TgarReportObjectKind::Picture) {
    const std::string B64 = Content(N);
    // Base64 spends 4 characters on 3 bytes, so 3000 bytes need 4000 characters; the extra 4096
    // leave room for line breaks and padding. Testing the encoded length first avoids decoding an
    // oversized text.
    if (B64.size() > TgarReportLimits::MaxPictureBytes * 4 / 3 + 4096) Fail("слишком большой рисунок", N);
    std::vector<uint8_t> Bytes;
    if (!Base64DecodeString(B64, Bytes)) Fail("рисунок не в кодировке Base64", N);
    O.Picture.assign(Bytes.begin(), Bytes.end());
    // An empty picture is accepted and skips the format and size checks.
    if (!O.Picture.empty()) {
      // The picture's size is read from its header before anything decodes it.
      QByteArray Data = QByteArray::fromRawData(O.Picture.data(), static_cast<qsizetype>(O.Picture.size()));
      QBuffer Buffer(&Data);
      QImageReader Reader(&Buffer);
      // The format is detected from the bytes themselves, as the template gives no file name or
      // type.
      const QByteArray Format = Reader.format();
      if (Format != "png" && Format != "jpeg") Fail("рисунок должен быть PNG или JPEG", N);
      const QSize S = Reader.size();
      if (!S.isValid() || S.width() > TgarReportLimits::MaxPictureSide || S.height() > TgarReportLimits::MaxPictureSide)
        Fail("недопустимый размер рисунка", N);
    }
  } else if (!Content(N).empty() && Content(N).find_first_not_of(" \t\r\n") != std::string::npos) {
    Fail("у линий и прямоугольников нет текста", N);
  }
  return O;
}

// Kind is written only on success. Callers pass an uninitialised variable and must test the result
// before reading it.
bool BandKindOf(const std::string& Name, TgarReportBandKind& Kind) {
  static const std::pair<const char*, TgarReportBandKind> Kinds[] = {
      {"ReportTitle", TgarReportBandKind::ReportTitle},   {"PageHeader", TgarReportBandKind::PageHeader},
      {"PageFooter", TgarReportBandKind::PageFooter},     {"MasterData", TgarReportBandKind::MasterData},
      {"DetailData", TgarReportBandKind::DetailData},     {"GroupHeader", TgarReportBandKind::GroupHeader},
      {"GroupFooter", TgarReportBandKind::GroupFooter},   {"ReportSummary", TgarReportBandKind::ReportSummary}};
  for (const auto& [N, K] : Kinds)
    if (Name == N) {
      Kind = K;
      return true;
    }
  return false;
}

// Must list the same names as ReadObject: a name missing here is refused by ReadBand, and one
// missing there is refused by ReadObject.
bool IsObjectElement(const std::string& Name) {
  return Name == "Text" || Name == "Line" || Name == "Rect" || Name == "Picture";
}

// Calls itself for nested bands. Only data bands may hold groups and details, and a detail is a
// data band too, so details can nest further; group headers and footers hold objects alone.
TgarReportBand ReadBand(const xmlNode* N, TgarReportBandKind Kind) {
  TgarReportBand B;
  B.Kind = Kind;
  TAttrs A(N);
  B.Name = A.Text("Name");
  B.Height = A.Number("Height", 0, 0, TgarReportLimits::MaxPageSide);
  B.OnBeforePrint = A.Text("OnBeforePrint");
  B.StartNewPage = A.Flag("StartNewPage");
  B.Stretched = A.Flag("Stretched");
  const bool Data = Kind == TgarReportBandKind::MasterData || Kind == TgarReportBandKind::DetailData;
  if (Data) {
    B.DataSet = A.Text("DataSet");
    if (B.DataSet.empty()) Fail("у полосы данных не указан набор данных (DataSet)", N);
  }
  // Asked for on details alone, so MasterFields on a MasterData band is reported as an unknown
  // attribute.
  if (Kind == TgarReportBandKind::DetailData) B.MasterFields = A.Text("MasterFields");
  if (Kind == TgarReportBandKind::GroupHeader) {
    B.Condition = A.Text("Condition");
    if (B.Condition.empty()) Fail("у заголовка группы не указано условие (Condition)", N);
  }
  A.Done();
  for (const xmlNode* C : Elements(N)) {
    const std::string Name = NameOf(C);
    TgarReportBandKind Sub;
    if (IsObjectElement(Name)) B.Objects.push_back(ReadObject(C));
    else if (Data && BandKindOf(Name, Sub) && Sub == TgarReportBandKind::GroupHeader) B.Groups.push_back(ReadBand(C, Sub));
    else if (Data && BandKindOf(Name, Sub) && Sub == TgarReportBandKind::GroupFooter) B.GroupFooters.push_back(ReadBand(C, Sub));
    else if (Data && BandKindOf(Name, Sub) && Sub == TgarReportBandKind::DetailData) B.Details.push_back(ReadBand(C, Sub));
    else Unknown(C);
  }
  // Headers without a footer are allowed, footers without a header are not: two headers with one
  // footer pass, one header with two footers fails.
  if (B.GroupFooters.size() > B.Groups.size()) Fail("подвалов групп больше, чем заголовков", N);
  return B;
}

TgarReportPage ReadPage(const xmlNode* N) {
  TgarReportPage P;
  TAttrs A(N);
  const double M = TgarReportLimits::MaxPageSide;
  P.Name = A.Text("Name");
  P.Width = A.Number("Width", P.Width, 10, M);
  P.Height = A.Number("Height", P.Height, 10, M);
  P.LeftMargin = A.Number("LeftMargin", P.LeftMargin, 0, M);
  P.TopMargin = A.Number("TopMargin", P.TopMargin, 0, M);
  P.RightMargin = A.Number("RightMargin", P.RightMargin, 0, M);
  P.BottomMargin = A.Number("BottomMargin", P.BottomMargin, 0, M);
  A.Done();
  // Some printable area must remain. On a width of 210, margins of 105 and 105 add up to 210 and
  // are refused.
  if (P.LeftMargin + P.RightMargin >= P.Width || P.TopMargin + P.BottomMargin >= P.Height)
    Fail("поля страницы больше самой страницы", N);
  for (const xmlNode* C : Elements(N)) {
    TgarReportBandKind Kind;
    // Groups and details belong inside a data band, so directly under a page they count as unknown
    // elements.
    if (!BandKindOf(NameOf(C), Kind) || Kind == TgarReportBandKind::GroupHeader ||
        Kind == TgarReportBandKind::GroupFooter || Kind == TgarReportBandKind::DetailData)
      Unknown(C);
    P.Bands.push_back(ReadBand(C, Kind));
  }
  return P;
}

// The element name doubles as the class name and decides which attributes are legal.
TgarReportDataSetDecl ReadDataSet(const xmlNode* N) {
  TgarReportDataSetDecl D;
  D.ClassName = NameOf(N);
  TAttrs A(N);
  D.Name = A.Text("Name");
  if (D.Name.empty()) Fail("у набора данных нет имени", N);
  if (D.ClassName == "TgarFRXDBDataSet") {
    D.DataSet = A.Text("DataSet");
  } else if (D.ClassName == "TgarFRXClientDataSet") {
    // Two spellings are accepted. The inner call runs first as the default, so both names are
    // marked as used, and Clone wins when both are present. NestedDataSet below works the same
    // way.
    D.Clone = A.Text("Clone", A.Text("CloneName"));
    D.NestedDataSet = A.Text("NestedDataSet", A.Text("NestedDataSetName"));
    D.NestedFieldName = A.Text("NestedFieldName");
    D.ProviderGroup = A.Text("ProviderGroup");
    D.ProviderName = A.Text("ProviderName");
    D.IndexFieldNames = A.Text("IndexFieldNames");
    D.MasterFields = A.Text("MasterFields");
    D.Filter = A.Text("Filter");
    D.Filtered = A.Flag("Filtered");
    D.OnFilterRecord = A.Text("OnFilterRecord");
  } else {
    Unknown(N);
  }
  A.Done();
  for (const xmlNode* C : Elements(N)) {
    if (NameOf(C) != "Parameters" || D.ClassName != "TgarFRXClientDataSet") Unknown(C);
    // An empty reading followed by Done means that the element may carry no attributes.
    TAttrs None(C);
    None.Done();
    for (const xmlNode* I : Elements(C)) {
      if (NameOf(I) != "Item") Unknown(I);
      TAttrs P(I);
      TgarReportParam Param{P.Text("Name"), P.Text("DataType"), P.Text("Expression"), P.Text("Value")};
      P.Done();
      if (Param.Name.empty()) Fail("у параметра нет имени", I);
      D.Params.push_back(std::move(Param));
    }
  }
  return D;
}

}  // namespace

// The reverse of the table in BandKindOf; the spellings must agree. The final return serves values
// outside the enumeration.
const char* ReportBandKindName(TgarReportBandKind Kind) {
  switch (Kind) {
    case TgarReportBandKind::ReportTitle: return "ReportTitle";
    case TgarReportBandKind::PageHeader: return "PageHeader";
    case TgarReportBandKind::PageFooter: return "PageFooter";
    case TgarReportBandKind::MasterData: return "MasterData";
    case TgarReportBandKind::DetailData: return "DetailData";
    case TgarReportBandKind::GroupHeader: return "GroupHeader";
    case TgarReportBandKind::GroupFooter: return "GroupFooter";
    case TgarReportBandKind::ReportSummary: return "ReportSummary";
  }
  return "";
}

// Answers for Parse's checks alone: size, well-formed XML, no DTD, a Report root.
// ReadReportTemplate can still raise on bytes that pass here.
bool IsReportTemplate(const std::string& Bytes) {
  try {
    Parse(Bytes);
    return true;
  } catch (const EgarReportTemplateError&) {
    return false;
  }
}

TgarReportTemplate ReadReportTemplate(const std::string& Bytes) {
  TDoc Doc = Parse(Bytes);
  const xmlNode* Root = xmlDocGetRootElement(Doc.get());
  size_t Count = 0;
  // Must precede the readers below, which recurse without a depth limit of their own.
  CheckShape(Root, 1, Count);
  TgarReportTemplate T;
  TAttrs A(Root);
  T.Name = A.Text("Name");
  T.Language = A.Text("Language");
  T.FormatLanguage = A.Text("FormatLanguage");
  T.BaseTemplate = A.Text("BaseTemplate");
  // The value is not used; asking for it keeps Done from rejecting the attribute.
  A.Text("Version");
  A.Done();
  for (const xmlNode* C : Elements(Root)) {
    const std::string Name = NameOf(C);
    if (Name == "DataSets") {
      TAttrs None(C);
      None.Done();
      for (const xmlNode* D : Elements(C)) T.DataSets.push_back(ReadDataSet(D));
    } else if (Name == "Script") {
      TAttrs None(C);
      None.Done();
      if (!Elements(C).empty()) Unknown(Elements(C).front());
      // Several Script elements are joined in document order with nothing between them, and the
      // limit applies to the sum.
      T.Script += Content(C);
      if (T.Script.size() > TgarReportLimits::MaxScriptBytes) Fail("слишком длинный сценарий", C);
    } else if (Name == "Page") {
      if (T.Pages.size() >= TgarReportLimits::MaxPages) Fail("слишком много страниц", C);
      T.Pages.push_back(ReadPage(C));
    } else {
      Unknown(C);
    }
  }
  return T;
}

// Edits the parsed tree instead of writing out the model, so the rest of the document's content is
// carried over. The result is UTF-8 whatever encoding the input declared.
std::string RewriteReportTemplate(const std::string& Bytes, const std::string& BaseTemplate,
                                  const std::string& Language) {
  TDoc Doc = Parse(Bytes);
  xmlNode* Root = xmlDocGetRootElement(Doc.get());
  auto Set = [&](const char* Name, const std::string& Value) {
    const auto* N = reinterpret_cast<const xmlChar*>(Name);
    // An empty value removes the attribute; otherwise xmlSetProp adds it or replaces the old one.
    if (Value.empty()) {
      if (xmlAttr* A = xmlHasProp(Root, N)) xmlRemoveProp(A);
    } else {
      xmlSetProp(Root, N, reinterpret_cast<const xmlChar*>(Value.c_str()));
    }
  };
  Set("BaseTemplate", BaseTemplate);
  Set("Language", Language);
  xmlChar* Out = nullptr;
  int Size = 0;
  xmlDocDumpMemoryEnc(Doc.get(), &Out, &Size, "UTF-8");
  std::string R(reinterpret_cast<const char*>(Out), static_cast<size_t>(Size));
  xmlFree(Out);
  return R;
}

namespace {

// A named object replaces its namesake in place and so keeps its position in the list; unnamed
// ones are appended. Base [A, B] with own [B, unnamed] gives [A, own B, unnamed].
void MergeObjects(std::vector<TgarReportObject>& Into, const std::vector<TgarReportObject>& Own) {
  for (const TgarReportObject& O : Own) {
    bool Replaced = false;
    if (!O.Name.empty())
      for (TgarReportObject& I : Into)
        if (I.Name == O.Name) {
          I = O;
          Replaced = true;
          break;
        }
    if (!Replaced) Into.push_back(O);
  }
}

// Searches depth first: a band, then its groups, footers and details, then the next band. An empty
// name matches nothing, so unnamed bands are never paired. The pointer is valid only until the
// vector holding the band grows.
TgarReportBand* FindBand(std::vector<TgarReportBand>& Bands, const std::string& Name) {
  if (Name.empty()) return nullptr;
  for (TgarReportBand& B : Bands) {
    if (B.Name == Name) return &B;
    for (auto* List : {&B.Groups, &B.GroupFooters, &B.Details})
      if (TgarReportBand* F = FindBand(*List, Name)) return F;
  }
  return nullptr;
}

// The own band's properties win as a whole, while children are merged by name. A property left out
// is not inherited: an own band without Height was read as 0 and sets the height to 0. The name is
// not copied, as both callers paired the bands by it.
void MergeBand(TgarReportBand& Into, const TgarReportBand& Own) {
  // The inherited children are set aside while the properties are overwritten, and put back once
  // the own ones are merged in.
  std::vector<TgarReportObject> Objects = std::move(Into.Objects);
  std::vector<TgarReportBand> Groups = std::move(Into.Groups), Footers = std::move(Into.GroupFooters),
                              Details = std::move(Into.Details);
  Into.Kind = Own.Kind;
  Into.Height = Own.Height;
  Into.DataSet = Own.DataSet;
  Into.MasterFields = Own.MasterFields;
  Into.Condition = Own.Condition;
  Into.OnBeforePrint = Own.OnBeforePrint;
  Into.StartNewPage = Own.StartNewPage;
  Into.Stretched = Own.Stretched;
  MergeObjects(Objects, Own.Objects);
  Into.Objects = std::move(Objects);
  auto MergeList = [](std::vector<TgarReportBand>& Base, const std::vector<TgarReportBand>& Mine) {
    for (const TgarReportBand& B : Mine) {
      // The search covers this list and the bands nested in it, not the band's other two lists.
      if (TgarReportBand* F = FindBand(Base, B.Name)) MergeBand(*F, B);
      else Base.push_back(B);
    }
  };
  MergeList(Groups, Own.Groups);
  MergeList(Footers, Own.GroupFooters);
  MergeList(Details, Own.Details);
  Into.Groups = std::move(Groups);
  Into.GroupFooters = std::move(Footers);
  Into.Details = std::move(Details);
}

}  // namespace

// Starts from a copy of the base and lays the own template over it; neither argument is changed.
// The name falls back to the base when empty, but both languages and BaseTemplate come from the
// own template even when empty.
TgarReportTemplate MergeReportTemplates(const TgarReportTemplate& Base, const TgarReportTemplate& Own) {
  TgarReportTemplate R = Base;
  R.Name = Own.Name.empty() ? Base.Name : Own.Name;
  R.Language = Own.Language;
  R.FormatLanguage = Own.FormatLanguage;
  R.BaseTemplate = Own.BaseTemplate;
  for (const TgarReportDataSetDecl& D : Own.DataSets) {
    bool Replaced = false;
    for (TgarReportDataSetDecl& I : R.DataSets)
      if (AnsiSameText(I.Name, D.Name)) {
        I = D;
        Replaced = true;
      }
    if (!Replaced) R.DataSets.push_back(D);
  }
  // The own script goes last, because in JavaScript a later function declaration replaces an
  // earlier one of the same name. The line break keeps a closing "//" comment of the base from
  // swallowing the first own line.
  if (!Own.Script.empty()) R.Script += "\n" + Own.Script;
  for (const TgarReportPage& P : Own.Pages) {
    // The pointer stays valid because R.Pages grows only in the branch that leaves this round of
    // the loop.
    TgarReportPage* Into = nullptr;
    for (TgarReportPage& I : R.Pages)
      if (!P.Name.empty() && I.Name == P.Name) Into = &I;
    if (!Into) {
      R.Pages.push_back(P);
      continue;
    }
    Into->Width = P.Width;
    Into->Height = P.Height;
    Into->LeftMargin = P.LeftMargin;
    Into->TopMargin = P.TopMargin;
    Into->RightMargin = P.RightMargin;
    Into->BottomMargin = P.BottomMargin;
    for (const TgarReportBand& B : P.Bands) {
      // Own bands without a counterpart go after the inherited ones.
      if (TgarReportBand* F = FindBand(Into->Bands, B.Name)) MergeBand(*F, B);
      else Into->Bands.push_back(B);
    }
  }
  // Checked again because unmatched pages add up: two templates within the limit can exceed it
  // together.
  if (R.Pages.size() > TgarReportLimits::MaxPages) throw EgarReportTemplateError("Шаблон отчета поврежден: слишком много страниц");
  return R;
}
