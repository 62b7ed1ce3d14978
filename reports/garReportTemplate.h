// The report template: the program's own XML format for print forms (reports/REPORTS.md), its
// in-memory model, the reader that checks every element, attribute and size before anything is
// laid out, and the merging of a template with the base template it inherits from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/pulExceptions.h"

// A template that cannot be read: damaged, hostile or too large. The text says what and where.
class EgarReportTemplateError : public Exception {
public:
  using Exception::Exception;
};

enum class TgarReportBandKind {
  ReportTitle,
  PageHeader,
  PageFooter,
  MasterData,
  DetailData,
  GroupHeader,
  GroupFooter,
  ReportSummary,
};
const char* ReportBandKindName(TgarReportBandKind Kind);

enum class TgarReportObjectKind { Text, Line, Rect, Picture };

struct TgarReportFont {
  std::string Family = "DejaVu Sans";
  double Size = 9;  // points
  bool Bold = false;
  bool Italic = false;
  bool operator==(const TgarReportFont&) const = default;
};

// Sizes and positions are millimetres, relative to the band (objects) or the page (bands).
struct TgarReportObject {
  TgarReportObjectKind Kind = TgarReportObjectKind::Text;
  std::string Name;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Text;           // literal text with [expressions]
  int HAlign = 0;             // 0 left, 1 centre, 2 right
  int VAlign = 1;             // 0 top, 1 centre, 2 bottom
  bool WordWrap = false;
  bool CanGrow = false;       // in a stretched band: taller to show all of its text
  bool Frame = false;         // a border around the object
  TgarReportFont Font;
  uint32_t Color = 0xFF000000;  // ARGB of text and lines
  uint32_t Fill = 0;            // ARGB of the background; 0 none
  double LineWidth = 0.2;       // mm
  std::string DisplayFormat;    // numbers: "#,##0.00"; dates: "dd.mm.yyyy"
  std::string Picture;          // the picture's PNG or JPEG bytes
};

struct TgarReportBand {
  TgarReportBandKind Kind = TgarReportBandKind::MasterData;
  std::string Name;
  double Height = 0;
  std::string DataSet;         // data bands: the report dataset's name
  std::string MasterFields;    // detail bands: "detail=master;..." linking to the enclosing band's row
  std::string Condition;       // group headers: the expression whose change starts a group
  std::string OnBeforePrint;   // a script function; false skips the band
  bool StartNewPage = false;
  bool Stretched = false;      // grows with the texts that may grow (CanGrow)
  std::vector<TgarReportObject> Objects;
  // Data bands: their group headers and footers (outermost first) and detail bands.
  std::vector<TgarReportBand> Groups;
  std::vector<TgarReportBand> GroupFooters;
  std::vector<TgarReportBand> Details;
};

struct TgarReportPage {
  std::string Name;
  double Width = 210, Height = 297;
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
  std::vector<TgarReportBand> Bands;  // title, headers, footers, data bands, summary in document order
};

struct TgarReportParam {
  std::string Name, DataType, Expression, Value;
};

// A report dataset declared by the template.
struct TgarReportDataSetDecl {
  std::string ClassName;  // TgarFRXClientDataSet or TgarFRXDBDataSet
  std::string Name;
  // TgarFRXDBDataSet: the offered dataset it presents (by name; empty: the same name).
  std::string DataSet;
  // TgarFRXClientDataSet
  std::string Clone, NestedDataSet, NestedFieldName, ProviderGroup, ProviderName, IndexFieldNames, MasterFields,
      Filter, OnFilterRecord;
  bool Filtered = false;
  std::vector<TgarReportParam> Params;
};

struct TgarReportTemplate {
  std::string Name;
  std::string Language;        // empty: the session's
  std::string FormatLanguage;  // empty: the session's
  std::string BaseTemplate;    // a base template's GUID in braces, or its name
  std::vector<TgarReportDataSetDecl> DataSets;
  std::string Script;
  std::vector<TgarReportPage> Pages;
};

// Limits a template must keep (a template names no more than this).
struct TgarReportLimits {
  static constexpr size_t MaxBytes = 16u << 20;
  static constexpr int MaxDepth = 24;
  static constexpr size_t MaxElements = 200000;
  static constexpr size_t MaxTextBytes = 65536;
  static constexpr size_t MaxScriptBytes = 1u << 20;
  static constexpr size_t MaxPictureBytes = 4u << 20;
  static constexpr int MaxPictureSide = 8000;  // pixels
  static constexpr double MaxPageSide = 2000;  // mm
  static constexpr size_t MaxPages = 64;
};

// Reads a template; raises EgarReportTemplateError (nothing else) for input it refuses.
TgarReportTemplate ReadReportTemplate(const std::string& Bytes);

// Whether the bytes look like a template of this format (a root element "Report").
bool IsReportTemplate(const std::string& Bytes);

// The template's bytes with the root's BaseTemplate and Language attributes replaced (an empty
// value removes the attribute); everything else is kept as it was.
std::string RewriteReportTemplate(const std::string& Bytes, const std::string& BaseTemplate,
                                  const std::string& Language);

// Merges a template over its base: the base's pages, bands and objects, where the template's bands
// (by name) replace attributes and add or replace objects (by name); bands and pages it adds are
// appended; datasets of both (the template's replacing same-named ones); scripts joined.
TgarReportTemplate MergeReportTemplates(const TgarReportTemplate& Base, const TgarReportTemplate& Own);
