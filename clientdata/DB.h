// The dataset layer every view and editor is written against: typed fields with display
// and edit texts, field definitions, parameters, the dataset with its states and events,
// bookmarks, and data sources with data links (how data-aware controls follow a dataset).
//
// A concrete dataset (the client dataset, or a test table) supplies the record source
// through the protected Internal* operations; TDataSet keeps the state machine, the
// current record buffer, the events and the notifications.
//
//   auto& id = *ds.FieldByName("Id");          // names ignore letter case
//   ds.Edit(); ds.FieldByName("Name")->SetAsString("Рим"); ds.Post();
//   for (ds.First(); !ds.Eof(); ds.Next()) total += ds.FieldByName("Sum")->AsCurrency();
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

class TDataSet;
class TDataSource;
class TDataLink;
class TField;
class TFields;
class TDataSetField;

// ---- errors ----------------------------------------------------------------------------

class EDatabaseError : public Exception {
public:
  using Exception::Exception;
};

// Raises EDatabaseError; the message is prefixed by "<name>: " when the component is named.
[[noreturn]] void DatabaseError(const std::string& Message, const TDataSet* Component = nullptr);
[[noreturn]] void DatabaseError(const std::string& Message, const TField* Component);
// The same with Message as a format pattern (the platform's Format) and its arguments.
[[noreturn]] void DatabaseErrorFmt(const std::string& Message, std::initializer_list<Variant> Args,
                                   const TDataSet* Component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const std::string& Message, std::initializer_list<Variant> Args,
                                   const TField* Component);

// ---- enumerations (ordinals as the wire formats carry them) ----------------------------

enum TFieldType : uint8_t {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};
const char* FieldTypeName(TFieldType Type);
bool IsBlobType(TFieldType Type);

enum TFieldKind : uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState : uint8_t {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
  dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TDataEvent : uint8_t {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
  deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

// Provider flags of a field (what the server may use it for).
enum TProviderFlag : uint8_t { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = uint8_t;

enum TLocateOption : uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = uint8_t;

enum TFilterOption : uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = uint8_t;

enum TDataAction : uint8_t { daFail, daAbort, daRetry };

enum TParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// A record's place, opaque to everybody but the dataset that made it. Empty: none.
using TBookmark = std::string;

// ---- field definitions ------------------------------------------------------------------

enum TFieldAttribute : uint8_t {
  faHiddenCol = 1, faReadonly = 2, faRequired = 4, faLink = 8, faUnNamed = 16, faFixed = 32
};
using TFieldAttributes = uint8_t;

class TFieldDefs;

class TFieldDef {
public:
  TFieldDef(TFieldDefs* Owner, std::string Name, TFieldType DataType, int32_t Size, bool Required,
            int32_t FieldNo);
  ~TFieldDef();
  const std::string& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  int32_t Size() const { return FSize; }
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t V) { FPrecision = V; }
  bool Required() const { return (FAttributes & faRequired) != 0; }
  TFieldAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TFieldAttributes V) { FAttributes = V; }
  int32_t FieldNo() const { return FFieldNo; }
  bool InternalCalcField() const { return FInternalCalcField; }
  void SetInternalCalcField(bool V) { FInternalCalcField = V; }
  TProviderFlags ProviderFlags() const { return FProviderFlags; }
  void SetProviderFlags(TProviderFlags V) { FProviderFlags = V; }
  // Definitions of the columns of a nested dataset (or an ADT).
  TFieldDefs& ChildDefs();
  bool HasChildDefs() const;
  // The list that holds this definition.
  TFieldDefs* Collection() const { return FOwner; }

private:
  TFieldDefs* FOwner;
  std::string FName;
  TFieldType FDataType;
  int32_t FSize;
  int32_t FPrecision = 0;
  TFieldAttributes FAttributes = 0;
  int32_t FFieldNo;
  bool FInternalCalcField = false;
  TProviderFlags FProviderFlags = 0;
  std::unique_ptr<TFieldDefs> FChildDefs;
};

class TFieldDefs {
public:
  TFieldDefs() = default;
  // FieldNo 0: the next number.
  TFieldDef& Add(const std::string& Name, TFieldType DataType, int32_t Size = 0, bool Required = false,
                 int32_t FieldNo = 0);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TFieldDef& operator[](int Index) const { return *FItems.at(size_t(Index)); }
  // Case-insensitive; -1 / nullptr when absent.
  int IndexOf(const std::string& Name) const;
  TFieldDef* Find(const std::string& Name) const;
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool V) { FUpdated = V; }

private:
  std::vector<std::unique_ptr<TFieldDef>> FItems;
  bool FUpdated = false;
};

// ---- fields -----------------------------------------------------------------------------

// A column of a dataset. Values live in the dataset's record buffers; a field reads and
// writes the buffer of the dataset's current state.
class TField {
  friend class TDataSet;

public:
  TField(TFieldType DataType, int32_t Size = 0);
  virtual ~TField();
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  // Identity and shape.
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& V) { FFieldName = V; }
  const std::string& DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const std::string& V) { FDisplayLabel = V; }
  // The name the column had at the server ("table.column"); empty when the same.
  const std::string& Origin() const { return FOrigin; }
  void SetOrigin(const std::string& V) { FOrigin = V; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType V) { FDataType = V; }
  int32_t Size() const { return FSize; }
  virtual void SetSize(int32_t V) { FSize = V; }
  virtual int32_t DataSize() const;
  // A fresh field of this field's own class (size and type as the class makes them).
  virtual std::unique_ptr<TField> NewInstance() const;
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind V);
  int32_t FieldNo() const { return FFieldNo; }
  void SetFieldNo(int32_t V) { FFieldNo = V; }
  int Index() const;  // position among the dataset's fields
  // Moves the field to another position among its dataset's fields.
  void SetIndex(int Value);
  TDataSet* DataSet() const { return FDataSet; }
  // Attaches the field to a dataset (which then owns it) or detaches it (nullptr).
  void SetDataSet(TDataSet* V);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V) { FReadOnly = V; }
  bool Required() const { return FRequired; }
  void SetRequired(bool V) { FRequired = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  TProviderFlags ProviderFlags() const { return FProviderFlags; }
  void SetProviderFlags(TProviderFlags V) { FProviderFlags = V; }
  int32_t DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth(); }
  void SetDisplayWidth(int32_t V) { FDisplayWidth = V; }
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& V) { FDisplayFormat = V; }
  const std::string& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const std::string& V) { FEditFormat = V; }
  bool Calculated() const { return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc; }
  bool Lookup() const { return FFieldKind == fkLookup; }
  bool IsBlob() const { return IsBlobType(FDataType); }
  virtual bool CanModify() const;

  // Lookup fields: the value of LookupResultField in the LookupDataSet record whose
  // LookupKeyFields equal this dataset's KeyFields.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* V) { FLookupDataSet = V; }
  const std::string& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const std::string& V) { FKeyFields = V; }
  const std::string& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const std::string& V) { FLookupKeyFields = V; }
  const std::string& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const std::string& V) { FLookupResultField = V; }
  // A cached lookup keeps the values it found by key (a lookup list) instead of searching
  // each time; RefreshLookupList forgets them.
  bool LookupCache() const { return FLookupCache; }
  void SetLookupCache(bool V) { FLookupCache = V; RefreshLookupList(); }
  void RefreshLookupList() { FLookupList.clear(); }
  // The cached value for a key (searching the lookup dataset once per key).
  Variant LookupListValueOfKey(const Variant& Key);

  // Values. Reading a field of a closed dataset or without a record gives Null.
  bool IsNull() const;
  Variant Value() const { return GetAsVariant(); }
  void SetValue(const Variant& V) { SetAsVariant(V); }
  Variant AsVariant() const { return GetAsVariant(); }
  void SetAsVariant(const Variant& V);
  std::string AsString() const { return GetAsString(); }
  void SetAsString(const std::string& V) { SetAsStringValue(V); }
  int32_t AsInteger() const { return GetAsInteger(); }
  void SetAsInteger(int32_t V) { SetAsIntegerValue(V); }
  int64_t AsLargeInt() const { return GetAsLargeInt(); }
  void SetAsLargeInt(int64_t V) { SetAsVariant(Variant(int64_t(V))); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double V) { SetAsFloatValue(V); }
  Currency AsCurrency() const { return GetAsCurrency(); }
  void SetAsCurrency(Currency V) { SetAsVariant(Variant(V)); }
  bool AsBoolean() const { return GetAsBoolean(); }
  void SetAsBoolean(bool V) { SetAsVariant(Variant(V)); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  void SetAsDateTime(TDateTime V) { SetAsVariant(Variant(V)); }
  // The value as a list of several fields carries it (a multi-language field: wide form).
  virtual Variant ListValue() const { return GetAsVariant(); }
  // The value the field had when the record was read (old-value state).
  Variant OldValue() const;
  virtual void Clear();

  // Texts: DisplayText for showing, Text for editing; SetText parses an edited text.
  std::string DisplayText() const { return GetDisplayOrEditText(true); }
  std::string Text() const { return GetDisplayOrEditText(false); }
  void SetText(const std::string& V);

  // Focuses the control showing this field (data links answer deFocusControl).
  void FocusControl();
  // Checks a value about to be written (OnValidate); raising keeps the old value.
  void Validate(const Variant& V);

  // Events.
  std::function<void(TField* Sender)> OnChange;
  std::function<void(TField* Sender)> OnValidate;
  std::function<void(TField* Sender, std::string& Text, bool DisplayText)> OnGetText;
  std::function<void(TField* Sender, const std::string& Text)> OnSetText;

  // The dataset's buffer protocol (TDataSet and its descendants).
  bool GetData(Variant& Value) const;   // false: no data (Null)
  void SetData(const Variant& Value);   // writes the buffer and notifies
  int BufferSlot() const { return FBufferSlot; }
  void SetBufferSlot(int V) { FBufferSlot = V; }

protected:
  virtual Variant GetAsVariant() const;
  virtual std::string GetAsString() const;
  virtual int32_t GetAsInteger() const;
  virtual int64_t GetAsLargeInt() const;
  virtual double GetAsFloat() const;
  virtual Currency GetAsCurrency() const;
  virtual bool GetAsBoolean() const;
  virtual TDateTime GetAsDateTime() const;
  virtual void SetAsStringValue(const std::string& V);
  virtual void SetAsIntegerValue(int32_t V) { SetAsVariant(Variant(V)); }
  virtual void SetAsFloatValue(double V) { SetAsVariant(Variant(V)); }
  // Converts a value to what the buffer stores for this field; raises EDatabaseError with
  // a clear text for a value of the wrong kind. Null and Empty never reach it.
  virtual Variant ConvertValue(const Variant& V) const;
  virtual void SetVarValue(const Variant& V);
  virtual std::string GetText(bool DisplayText) const;
  virtual int32_t GetDefaultWidth() const { return FSize > 0 ? FSize : 10; }
  [[noreturn]] void ConvertError(const Variant& V, const char* What) const;

private:
  std::string GetDisplayOrEditText(bool Display) const;

  std::string FFieldName, FDisplayLabel, FOrigin, FDisplayFormat, FEditFormat;
  TFieldType FDataType;
  int32_t FSize;
  TFieldKind FFieldKind = fkData;
  int32_t FFieldNo = 0;
  TDataSet* FDataSet = nullptr;
  bool FReadOnly = false, FRequired = false, FVisible = true;
  TProviderFlags FProviderFlags = pfInUpdate | pfInWhere;
  int32_t FDisplayWidth = 0;
  int FBufferSlot = -1;
  TDataSet* FLookupDataSet = nullptr;
  std::string FKeyFields, FLookupKeyFields, FLookupResultField;
  bool FLookupCache = false;
  std::vector<std::pair<Variant, Variant>> FLookupList;
};

class TStringField : public TField {
public:
  explicit TStringField(int32_t Size = 20) : TField(ftString, Size) {}
  bool FixedChar() const { return FFixedChar; }
  void SetFixedChar(bool V) { FFixedChar = V; }
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool V) { FTransliterate = V; }

protected:
  TStringField(TFieldType Type, int32_t Size) : TField(Type, Size) {}
  Variant ConvertValue(const Variant& V) const override;

private:
  bool FFixedChar = false, FTransliterate = true;
};

class TWideStringField : public TStringField {
public:
  explicit TWideStringField(int32_t Size = 20) : TStringField(ftWideString, Size) {}
  std::u16string AsWideString() const;
  void SetAsWideString(const std::u16string& V) { SetAsVariant(Variant(V)); }

protected:
  Variant GetAsVariant() const override;
  Variant ConvertValue(const Variant& V) const override;
};

class TGuidField : public TStringField {
public:
  TGuidField() : TStringField(ftGuid, 38) {}

protected:
  Variant ConvertValue(const Variant& V) const override;
};

class TNumericField : public TField {
public:
  using TField::TField;

protected:
  std::string GetText(bool DisplayText) const override;
  void SetAsStringValue(const std::string& V) override;
};

class TIntegerField : public TNumericField {
public:
  TIntegerField() : TNumericField(ftInteger) {}

protected:
  TIntegerField(TFieldType Type) : TNumericField(Type) {}
  Variant ConvertValue(const Variant& V) const override;
  int32_t GetDefaultWidth() const override { return 11; }
};
class TSmallintField : public TIntegerField {
public:
  TSmallintField() : TIntegerField(ftSmallint) {}

protected:
  Variant ConvertValue(const Variant& V) const override;
};
class TWordField : public TIntegerField {
public:
  TWordField() : TIntegerField(ftWord) {}

protected:
  Variant ConvertValue(const Variant& V) const override;
};
class TAutoIncField : public TIntegerField {
public:
  TAutoIncField() : TIntegerField(ftAutoInc) {}
};
class TLargeintField : public TNumericField {
public:
  TLargeintField() : TNumericField(ftLargeint) {}

protected:
  Variant ConvertValue(const Variant& V) const override;
  int32_t GetDefaultWidth() const override { return 15; }
};
class TFloatField : public TNumericField {
public:
  TFloatField() : TNumericField(ftFloat) {}
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t V) { FPrecision = V; }

protected:
  TFloatField(TFieldType Type) : TNumericField(Type) {}
  Variant ConvertValue(const Variant& V) const override;

private:
  int32_t FPrecision = 15;
};
class TCurrencyField : public TFloatField {
public:
  TCurrencyField() : TFloatField(ftCurrency) {}
};
// Fixed-point numbers kept as Currency (four decimals).
class TBCDField : public TNumericField {
public:
  explicit TBCDField(TFieldType Type = ftBCD) : TNumericField(Type) {}
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t V) { FPrecision = V; }

protected:
  Variant ConvertValue(const Variant& V) const override;

private:
  int32_t FPrecision = 18;
};
class TFMTBCDField : public TBCDField {
public:
  TFMTBCDField() : TBCDField(ftFMTBcd) {}
};

class TBooleanField : public TField {
public:
  TBooleanField() : TField(ftBoolean) {}

protected:
  Variant ConvertValue(const Variant& V) const override;
  std::string GetText(bool DisplayText) const override;
  void SetAsStringValue(const std::string& V) override;
};

class TDateTimeField : public TField {
public:
  TDateTimeField() : TField(ftDateTime) {}

protected:
  explicit TDateTimeField(TFieldType Type) : TField(Type) {}
  Variant ConvertValue(const Variant& V) const override;
  std::string GetText(bool DisplayText) const override;
  void SetAsStringValue(const std::string& V) override;
};
class TDateField : public TDateTimeField {
public:
  TDateField() : TDateTimeField(ftDate) {}
};
class TTimeField : public TDateTimeField {
public:
  TTimeField() : TDateTimeField(ftTime) {}
};
class TSQLTimeStampField : public TDateTimeField {
public:
  TSQLTimeStampField() : TDateTimeField(ftTimeStamp) {}
};

// Bytes of fixed or varying length, kept as a variant byte array.
class TVarBytesField : public TField {
public:
  explicit TVarBytesField(int32_t Size = 16, TFieldType Type = ftVarBytes) : TField(Type, Size) {}

protected:
  Variant ConvertValue(const Variant& V) const override;
  std::string GetText(bool DisplayText) const override;
};
class TBytesField : public TVarBytesField {
public:
  explicit TBytesField(int32_t Size = 16) : TVarBytesField(Size, ftBytes) {}
};

// Blobs keep their bytes as an ANSI-string variant (the raw bytes).
class TBlobField : public TField {
public:
  explicit TBlobField(TFieldType Type = ftBlob) : TField(Type, 0) {}
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool V) { FTransliterate = V; }
  bool GraphicHeader() const { return FGraphicHeader; }
  void SetGraphicHeader(bool V) { FGraphicHeader = V; }
  // The raw bytes of the blob; empty when null.
  std::string BlobBytes() const;
  void SetBlobBytes(const std::string& Bytes);
  int64_t BlobSize() const { return int64_t(BlobBytes().size()); }

protected:
  Variant ConvertValue(const Variant& V) const override;
  std::string GetText(bool DisplayText) const override;
  std::string GetAsString() const override;
  void SetAsStringValue(const std::string& V) override;

private:
  bool FTransliterate = false, FGraphicHeader = true;
};
class TMemoField : public TBlobField {
public:
  TMemoField() : TBlobField(ftMemo) { SetTransliterate(true); }

protected:
  explicit TMemoField(TFieldType Type) : TBlobField(Type) { SetTransliterate(true); }
  std::string GetText(bool DisplayText) const override;
};
class TGraphicField : public TBlobField {
public:
  TGraphicField() : TBlobField(ftGraphic) {}
};

class TVariantField : public TField {
public:
  TVariantField() : TField(ftVariant) {}

protected:
  Variant ConvertValue(const Variant& V) const override { return V; }
};

// A column holding a nested dataset: its rows are the detail records of the current record.
class TDataSetField : public TField {
public:
  TDataSetField() : TField(ftDataSet) {}
  ~TDataSetField() override;
  TDataSet* NestedDataSet() const { return FNestedDataSet; }
  void SetNestedDataSet(TDataSet* V) { FNestedDataSet = V; }
  bool CanModify() const override { return false; }

protected:
  std::string GetText(bool) const override { return "(DATASET)"; }

private:
  TDataSet* FNestedDataSet = nullptr;
};

// A value computed over the dataset's records by an aggregate expression ("SUM(Price)"), kept
// apart from the record fields (the dataset's AggFields); its value is the dataset's, Null while
// the aggregate is not computed. Read-only.
class TAggregateField : public TField {
public:
  TAggregateField();
  std::unique_ptr<TField> NewInstance() const override { return std::make_unique<TAggregateField>(); }
  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& V);
  bool Active() const { return FActive; }
  void SetActive(bool V);
  int32_t GroupingLevel() const { return FGroupingLevel; }
  void SetGroupingLevel(int32_t V);
  const std::string& IndexName() const { return FIndexName; }
  void SetIndexName(const std::string& V) { FIndexName = V; }
  bool CanModify() const override { return false; }

private:
  void Changed();
  std::string FExpression, FIndexName;
  bool FActive = false;
  int32_t FGroupingLevel = 0;
};

// A fresh field of the class that fits a data type (nullptr for ftUnknown).
std::unique_ptr<TField> CreateFieldOfType(TFieldType Type, int32_t Size = 0);

// The fields of a dataset, owned by it; lookups by name ignore letter case.
class TFields {
public:
  int Count() const { return int(FItems.size()); }
  TField* operator[](int Index) const { return FItems.at(size_t(Index)).get(); }
  TField* FindField(const std::string& Name) const;
  TField* FieldByName(const std::string& Name) const;  // raises when absent
  TField* FieldByNumber(int32_t FieldNo) const;
  int IndexOf(const TField* Field) const;
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  friend class TDataSet;
  friend class TField;
  std::vector<std::unique_ptr<TField>> FItems;
  TDataSet* FDataSet = nullptr;
};

// ---- parameters -------------------------------------------------------------------------

class TParams;

class TParam {
public:
  TParam(TParams* Owner, std::string Name, TFieldType DataType = ftUnknown, TParamType ParamType = ptInput);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& V) { FName = V; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType V) { FDataType = V; }
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType V) { FParamType = V; }
  int32_t Size() const { return FSize; }
  void SetSize(int32_t V) { FSize = V; }
  int32_t Precision() const { return FPrecision; }
  void SetPrecision(int32_t V) { FPrecision = V; }
  int32_t NumericScale() const { return FNumericScale; }
  void SetNumericScale(int32_t V) { FNumericScale = V; }
  bool Bound() const { return FBound; }
  void SetBound(bool V) { FBound = V; }
  bool IsNull() const { return FValue.IsEmpty() || FValue.IsNull(); }

  const Variant& Value() const { return FValue; }
  // Sets the value; an unknown data type is taken from the value's kind.
  void SetValue(const Variant& V);
  void Clear() { FValue = Variant::Null(); }
  std::string AsString() const { return IsNull() ? std::string() : FValue.AsString(); }
  void SetAsString(const std::string& V) { SetTyped(ftString, Variant(V)); }
  int32_t AsInteger() const { return IsNull() ? 0 : FValue.AsInteger(); }
  void SetAsInteger(int32_t V) { SetTyped(ftInteger, Variant(V)); }
  double AsFloat() const { return IsNull() ? 0.0 : FValue.AsDouble(); }
  void SetAsFloat(double V) { SetTyped(ftFloat, Variant(V)); }
  bool AsBoolean() const { return IsNull() ? false : FValue.AsBoolean(); }
  void SetAsBoolean(bool V) { SetTyped(ftBoolean, Variant(V)); }
  TDateTime AsDateTime() const { return IsNull() ? TDateTime(0.0) : FValue.AsDateTime(); }
  void SetAsDateTime(TDateTime V) { SetTyped(ftDateTime, Variant(V)); }
  // Takes a field's type, size and value (nothing for a null field pointer).
  void AssignFieldValue(const TField* Field, const Variant& Value);
  void AssignField(const TField* Field);
  void Assign(const TParam& Source);
  // The list that holds this parameter.
  TParams* Collection() const { return FOwner; }

private:
  void SetTyped(TFieldType Type, const Variant& V);

  TParams* FOwner;
  std::string FName;
  TFieldType FDataType;
  TParamType FParamType;
  int32_t FSize = 0, FPrecision = 0, FNumericScale = 0;
  bool FBound = false;
  Variant FValue;
};

class TParams {
public:
  TParams() = default;
  TParams(const TParams& Other) { Assign(Other); }
  TParams& operator=(const TParams& Other) { Assign(Other); return *this; }
  int Count() const { return int(FItems.size()); }
  TParam& operator[](int Index) const { return *FItems.at(size_t(Index)); }
  TParam& CreateParam(TFieldType DataType, const std::string& Name, TParamType ParamType);
  TParam& AddParam(const std::string& Name) { return CreateParam(ftUnknown, Name, ptInput); }
  TParam* FindParam(const std::string& Name) const;  // case-insensitive
  TParam& ParamByName(const std::string& Name) const;  // raises when absent
  void RemoveParam(TParam* Param);
  void Clear() { FItems.clear(); }
  void Assign(const TParams& Source);
  void AssignValues(const TParams& Source);
  // One name gives that value; "A;B" gives a variant array of the values.
  Variant ParamValues(const std::string& Names) const;
  void SetParamValues(const std::string& Names, const Variant& Values);
  bool IsEqual(const TParams& Other) const;
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<std::unique_ptr<TParam>> FItems;
};

// ---- data sources and links ---------------------------------------------------------------

// A data-aware object (control, master link) that follows a dataset through a data source.
class TDataLink {
public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* V);
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  // Starts editing the dataset when the source allows it; False when it cannot.
  bool Edit();
  // Asks the link to write its pending value into the dataset (before a post).
  void UpdateRecord();

protected:
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*Distance*/) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* /*Field*/) {}
  virtual void UpdateData() {}
  virtual void CheckBrowseMode() {}
  virtual void FocusControl(TField* /*Field*/) {}

private:
  friend class TDataSource;
  void DataEvent(TDataEvent Event, intptr_t Info);
  void UpdateState();
  void SetActive(bool V);
  void SetEditing(bool V);

  TDataSource* FDataSource = nullptr;
  bool FActive = false, FEditing = false, FReadOnly = false, FUpdating = false;
};

// The link of a control that shows and edits one field: it finds the field by name when
// the dataset opens, tells the control when the value, the record or the editing state
// change, and writes the control's value back before the dataset posts.
class TFieldDataLink : public TDataLink {
public:
  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& V);
  TField* Field() const { return FField; }
  bool CanModify() const;
  // The control's value differs from the field's (set by the control while the user types).
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  void Reset();

  std::function<void(TFieldDataLink* Sender)> OnDataChange, OnUpdateData, OnActiveChange, OnEditingChange;

protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void EditingChanged() override;
  void UpdateData() override;
  void FocusControl(TField* Field) override;

public:
  std::function<void(TFieldDataLink* Sender)> OnFocusControl;

private:
  void UpdateField();
  std::string FFieldName;
  TField* FField = nullptr;
  bool FModified = false;
};

// The link of a detail dataset to its master: it finds the master's link fields by name when
// the master opens and tells the detail when the master's record (or one of those fields)
// changes and when the link goes.
class TMasterDataLink : public TDataLink {
public:
  const std::string& FieldNames() const { return FFieldNames; }
  void SetFieldNames(const std::string& V);
  const std::vector<TField*>& Fields() const { return FFields; }

  std::function<void()> OnMasterChange, OnMasterDisable;
  // The dataset that follows the master through this link.
  TDataSet* DetailDataSet() const { return FDetailDataSet; }
  void SetDetailDataSet(TDataSet* V) { FDetailDataSet = V; }

protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;

private:
  void FindFields();
  TDataSet* FDetailDataSet = nullptr;
  std::string FFieldNames;
  std::vector<TField*> FFields;
};

// The link between a dataset and the data-aware objects that show or follow it.
class TDataSource {
public:
  TDataSource() = default;
  // Virtual: frame data sources and others are told apart by their class.
  virtual ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* V);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool V) { FAutoEdit = V; }
  TDataSetState State() const { return FState; }
  void Edit();
  bool IsLinkedTo(const TDataSet* DataSet) const;

  std::function<void(TDataSource* Sender)> OnStateChange;
  std::function<void(TDataSource* Sender, TField* Field)> OnDataChange;
  std::function<void(TDataSource* Sender)> OnUpdateData;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, intptr_t Info);
  void NotifyDataLinks(TDataEvent Event, intptr_t Info);
public:
  const std::vector<TDataLink*>& DataLinks() const { return FDataLinks; }
private:
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link);

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FDataLinks;
  bool FEnabled = true, FAutoEdit = true;
  TDataSetState FState = dsInactive;
};

// ---- the dataset ----------------------------------------------------------------------------

enum TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
enum TGetResult : uint8_t { grOK, grBOF, grEOF, grError };

// A field value read straight from a record source, without a Variant (the typed getters'
// shortcut while scrolling). Integer: the integer kinds; Float: plain floats; Text: strings as
// the Variant path would give them back (UTF-8), valid until the source reads or moves again;
// DateTime: dates, times and time stamps as TDateTime days in Float; Boolean: 0 or 1 in Int.
struct TDirectFieldValue {
  enum TKind : uint8_t { dvNull, dvInteger, dvFloat, dvText, dvDateTime, dvBoolean } Kind = dvNull;
  int64_t Int = 0;
  double Float = 0;
  std::string_view Text;
};

class TDataSet {
public:
  TDataSet();
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& V) { FName = V; }
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t V) { FTag = V; }

  // Opening and closing.
  bool Active() const { return FState != dsInactive; }
  // Descendants may open another way (from another dataset's data) before the usual opening.
  virtual void SetActive(bool V);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  virtual void Refresh();
  TDataSetState State() const { return FState; }
  void CheckActive() const;
  void CheckInactive() const;
  // Posts a pending edit or insert, so that the dataset is in browse state afterwards.
  void CheckBrowseMode();

  // Navigation.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int Distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const { return !Active() || (FBof && FEof && !FRecordPresent); }
  virtual int RecordCount() const;
  // 1-based sequence number of the current record; 0 when none.
  virtual int RecNo() const;
  virtual void SetRecNo(int Value);
  // Re-reads the current record from the source (after the source changed under us).
  virtual void Resync();

  // Bookmarks.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& Bookmark);
  virtual bool BookmarkValid(const TBookmark& Bookmark) const;
  virtual int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;

  // Editing.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void ClearFields();
  virtual bool CanModify() const { return !FReadOnly; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V) { FReadOnly = V; }
  bool Modified() const { return FModified; }
  // Sets the values of the current record from a list, then stays in edit or insert.
  void SetFields(const std::vector<Variant>& Values);

  // Fields.
  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  const TFieldDefs& FieldDefs() const { return FFieldDefs; }
  // A record field, else an aggregate field, of that name.
  TField* FindField(const std::string& Name) const;
  // The aggregate fields (fkAggregate): not among Fields, found by name all the same.
  TFields& AggFields() { return FAggFields; }
  const TFields& AggFields() const { return FAggFields; }
  // The value of an aggregate field (Null here; datasets that compute aggregates answer).
  virtual Variant GetAggregateValue(const TField* /*Field*/) const { return Variant::Null(); }
  // An aggregate field's expression, level or switch changed.
  virtual void AggregateFieldChanged(TField* /*Field*/) {}
  TField* FieldByName(const std::string& Name) const;
  // One name: that field's value; "A;B": a variant array of the values in order.
  Variant FieldValues(const std::string& Names) const;
  void SetFieldValues(const std::string& Names, const Variant& Values);
  // Fields of a ";"-list, in list order; raises for a name that is not a field.
  void GetFieldList(std::vector<TField*>& List, const std::string& FieldNames) const;
  // Adds a field made from a definition (used while creating the default fields).
  TField* CreateField(const TFieldDef& Def);
  // Takes ownership of a persistent field made by the caller.
  TField* AddField(std::unique_ptr<TField> Field);
  bool DefaultFields() const { return FDefaultFields; }
  bool AutoCalcFields() const { return FAutoCalcFields; }
  void SetAutoCalcFields(bool V) { FAutoCalcFields = V; }

  // Searching. Locate moves to the first matching record (True) or stays (False); Lookup
  // reads the result fields of the matching record without moving.
  virtual bool Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  virtual Variant Lookup(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields);

  // Filtering by the OnFilterRecord event (descendants add filter texts).
  bool Filtered() const { return FFiltered; }
  virtual void SetFiltered(bool V);
  const std::string& Filter() const { return FFilterText; }
  virtual void SetFilter(const std::string& V);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions V) { FFilterOptions = V; }

  // Controls.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }
  int DisableCount() const { return FDisableCount; }
  // Raises or lowers the count alone: no state is recorded and nothing is sent.
  void ChangeDisableCount(int Delta);
  // The event the next EnableControls sends (deDataSetChange unless changed).
  void SetEnableEvent(TDataEvent Event) { FEnableEvent = Event; }
  // Sends the notifications held back while the controls were off.
  void SendPendingNotifications();
  virtual void DataEvent(TDataEvent Event, intptr_t Info);
  const std::vector<TDataSource*>& DataSources() const { return FDataSources; }
  // The datasets that follow this one through a master link, in the order of its data sources.
  void GetDetailDataSets(std::vector<TDataSet*>& List) const;

  // Parameters the dataset sends to its provider (nullptr for a dataset without any).
  virtual TParams* ProviderParams() { return nullptr; }

  // Objects that must forget this dataset when it is destroyed register here (by key).
  void AddDestroyListener(const void* Key, std::function<void(TDataSet*)> Listener);
  void RemoveDestroyListener(const void* Key);

  // Nested datasets.
  TDataSetField* DataSetField() const { return FDataSetField; }
  virtual void SetDataSetField(TDataSetField* V);
  TDataSet* ParentDataSet() const;
  const std::vector<TDataSet*>& NestedDataSets() const { return FNestedDataSets; }

  // Events.
  using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
  using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, const EDatabaseError& E, TDataAction& Action)>;
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert,
      BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
      AfterDelete, BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh, OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;
  std::function<void(TDataSet* DataSet, bool& Accept)> OnFilterRecord;

  // The buffer protocol used by fields.
  bool GetFieldData(const TField* Field, Variant& Value) const;
  void SetFieldData(TField* Field, const Variant& Value);
  // Sets the state for the duration of a piece of internal work; returns the old one.
  TDataSetState SetTempState(TDataSetState Value);
  void RestoreState(TDataSetState Value);

protected:
  // ---- what a concrete dataset supplies --------------------------------------------------
  virtual void InternalOpen() = 0;     // opens the source and fills FieldDefs
  virtual void InternalClose() = 0;
  virtual void InternalInitFieldDefs() {}
  // Cursor before the first record / after the last one.
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  // Moves to the next or prior record (grEOF / grBOF without moving when there is none),
  // or checks the current one (gmCurrent: grError when there is none).
  virtual TGetResult InternalGetRecord(TGetMode Mode) = 0;
  // Reads the data fields of the cursor's record into the buffer (by field BufferSlot); a
  // slot may be left Empty to be read later by InternalLoadField.
  virtual void InternalReadRecord(std::vector<Variant>& Buffer) = 0;
  virtual void InternalLoadField(const TField* /*Field*/, Variant& Value) const { Value = Variant::Null(); }
  // The same as a plain value, for a slot InternalLoadField would fill; False when the source
  // has no shortcut for the field (the slot is then loaded as a Variant).
  virtual bool InternalReadFieldDirect(const TField* /*Field*/, TDirectFieldValue& /*Value*/) const { return false; }
  // Reads every slot still left for later (before the buffer is copied or compared).
  void MaterializeBuffer() const;
  virtual TBookmark InternalGetBookmark() const = 0;
  virtual bool InternalGotoBookmark(const TBookmark& Bookmark) = 0;
  virtual void InternalInitRecord(std::vector<Variant>& Buffer);
  virtual void InternalInsert() {}
  virtual void InternalEdit() {}
  // Writes the buffer: a new record (Inserting; Append: at the end) or the current one.
  virtual void InternalPost(const std::vector<Variant>& Buffer, bool Inserting, bool Append) = 0;
  virtual void InternalCancel() {}
  virtual void InternalDelete() = 0;
  virtual void InternalRefresh() {}
  virtual Variant InternalOldValue(const TField* Field) const;
  virtual int InternalRecordCount() const = 0;
  virtual int InternalRecNo() const { return 0; }
  virtual void InternalSetRecNo(int /*Value*/) {}
  virtual void InternalHandleException();

  // ---- hooks the platform gives descendants ---------------------------------------------
  virtual void CreateFields();
  virtual std::unique_ptr<TField> CreateFieldForDef(const TFieldDef& Def);
  virtual void CalculateFields();
  // Whether any field is calculated or a lookup (CalculateFields has anything to do).
  bool HasCalcFields() const { return FHasCalcFields; }
  // The lookup fields of the active buffer (one search per field here).
  virtual void CalculateLookupFields();
  virtual void DoOnNewRecord();
  virtual void DoBeforeOpen() { if (BeforeOpen) BeforeOpen(this); }
  virtual void DoBeforeEdit() { if (BeforeEdit) BeforeEdit(this); }
  virtual void DoAfterRefresh() { if (AfterRefresh) AfterRefresh(this); }
  virtual void DoAfterOpen() { if (AfterOpen) AfterOpen(this); }
  virtual void DoBeforeClose() { if (BeforeClose) BeforeClose(this); }
  virtual void DoAfterClose() { if (AfterClose) AfterClose(this); }
  virtual void DoBeforePost() { if (BeforePost) BeforePost(this); }
  virtual void DoAfterPost() { if (AfterPost) AfterPost(this); }
  virtual void DoBeforeDelete() { if (BeforeDelete) BeforeDelete(this); }
  virtual void DoAfterDelete() { if (AfterDelete) AfterDelete(this); }
  virtual void DoBeforeScroll() { if (BeforeScroll) BeforeScroll(this); }
  virtual void DoAfterScroll() { if (AfterScroll) AfterScroll(this); }
  virtual bool FilterRecord();
  virtual bool IsFiltering() const { return FFiltered && OnFilterRecord != nullptr; }
  void SetState(TDataSetState Value);
  // Re-reads the current record into the buffer and computes its calculated fields.
  void LoadCurrent();
  void ClearBuffers();
  // Positions and state after a change of record order or content.
  void SetCursorFlags(bool Bof, bool Eof, bool RecordPresent) { FBof = Bof; FEof = Eof; FRecordPresent = RecordPresent; }
  // Shows the record the cursor stands on (Found) or an empty dataset, and tells the links.
  void ShowPositionedRecord(bool Found, bool Bof = false);
  bool RecordPresent() const { return FRecordPresent; }
  std::vector<Variant>& ActiveBuffer() { return FBuffer; }
  // Sizes the key buffer to the fields (all null) when the cursor opens.
  virtual void AllocKeyBuffers();
  // A dataset that declares only calculated, lookup or aggregate fields gets a data field for
  // every column of its definitions as well (they go again when it closes), so that code may
  // declare its own fields without naming every column the server sends.
  void AddDefaultDataFields();
  // The values written to the fields in the set-key state.
  std::vector<Variant>& KeyBuffer() { return FKeyBuffer; }
  void CheckRequiredFields();
  void RegisterNestedDataSet(TDataSet* Nested);
  void UnregisterNestedDataSet(TDataSet* Nested);

private:
  friend class TDataSource;
  friend class TField;
  void OpenCursor();
  void CloseCursor();
  // Moves with the filter applied; False (not moved) at the end.
  bool MoveRecord(TGetMode Mode);
  void DoInsert(bool Append);
  std::vector<Variant>& BufferOf(TDataSetState State);
  const std::vector<Variant>* BufferForRead() const;
  void ComputeLookupField(TField* Field);
  // A data field of the current record whose slot is not loaded yet, read by the source's
  // shortcut (nothing is cached); False when the field must go through the Variant buffer.
  bool GetFieldDirect(const TField* Field, TDirectFieldValue& Value) const {
    // Exactly where GetFieldData would load the slot from the source.
    if (Field->FieldKind() != fkData) return false;
    if (!(FState == dsBrowse && FRecordPresent) && (FState == dsOldValue || BufferForRead() != &FBuffer)) return false;
    const size_t slot = size_t(Field->BufferSlot());  // -1: out of range
    if (slot >= FBuffer.size() || FBuffer[slot].VarType() != varEmpty) return false;
    return InternalReadFieldDirect(Field, Value);
  }
  void UpdateCalcFieldsFlag();

  std::string FName;
  intptr_t FTag = 0;
  TDataSetState FState = dsInactive;
  bool FBof = true, FEof = true, FRecordPresent = false;
  bool FModified = false, FReadOnly = false, FDefaultFields = false, FAutoCalcFields = true;
  bool FFiltered = false, FInterceptScroll = false;
  TFilterOptions FFilterOptions = 0;
  std::string FFilterText;
  TFields FFields, FAggFields;
  TFieldDefs FFieldDefs;
  // The current record's values by buffer slot. A data slot left Empty by InternalReadRecord
  // is read on first use through InternalLoadField (so scrolling decodes nothing unused).
  mutable std::vector<Variant> FBuffer;
  std::vector<Variant> FOldBuffer, FKeyBuffer;
  bool FAppending = false;
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
  std::vector<TDataSource*> FDataSources;
  TDataSetField* FDataSetField = nullptr;
  std::vector<TDataSet*> FNestedDataSets;
  bool FCalculating = false;
  bool FHasCalcFields = false;
  std::vector<std::pair<const void*, std::function<void(TDataSet*)>>> FDestroyListeners;
  std::vector<TField*> FAddedDataFields;
};

// Helpers of the layer.
// Splits a ";"-list of field names, blanks and control characters cut at both ends.
std::vector<std::string> SplitFieldNames(const std::string& Names);
// ASCII-and-Cyrillic case-insensitive equality of names (UTF-8).
bool SameName(const std::string& A, const std::string& B);
// The field type that fits a variant's kind (ftUnknown when none).
TFieldType VarTypeToDataType(TVarType VarType);
TFieldType VarTypeToDataType(const Variant& V);
