// The engine's packet writer: binary data packets, or their XML form when the XML mode is set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DSIntf.h"
#include "engine/XMLPacket.h"

extern const uint8_t DataPacketMagic[21];  // "Oxbase data stream" CR LF NUL

class TDSWriter final : public IDSWriter {
public:
  TDSWriter();
  ~TDSWriter() override;
  TDSWriter(const TDSWriter&) = delete;
  TDSWriter& operator=(const TDSWriter&) = delete;

  DBResult Init_Sequential(uint32_t Version, uint16_t Columns) override;
  DBResult Init(uint32_t Version, uint16_t Columns, const DSDataPacketFldDesc* ColumnDescs) override;
  DBResult AddAttribute(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value) override;
  DBResult GetDataPacket(Variant& Packet) override;
  DBResult GetSize(uint32_t& Size) override;
  DBResult PutField(uint32_t FieldStatus, uint32_t Length, const void* Value) override;
  DBResult AddColumnDesc(const DSDataPacketFldDesc& ColumnDesc) override;
  DBResult Reset() override;
  DBResult GetColumnCount(uint32_t& Columns) override;
  DBResult GetColumnDescs(std::vector<DSDataPacketFldDesc>& ColumnDescs) override;
  DBResult GetErrorString(DBResult Code, std::string& Text) override;
  DBResult EndOfNestedRows() override;
  DBResult SetXMLMode(int32_t Mode) override;
  int32_t GetXMLMode() override;

  // The packet as GetDataPacket gives it, a binary one taking the writer's buffer over instead of
  // copying it: the writer's last call (it holds nothing afterwards).
  DBResult TakeDataPacket(Variant& Packet);
  // The packet as bytes (what GetDataPacket puts into its array).
  DBResult GetDataPacketBytes(std::vector<uint8_t>& Packet);

  // Rows that a store writes itself, after its metadata, at the top level. Binary: RawRows makes
  // room for Count more bytes after the rows tag and returns where they go; RawAdvance adds the
  // bytes written. XML: RawXMLRows returns the text that the ROW elements (at depth 2) go to. The
  // writer stays at the start of a top-level row.
  uint8_t* RawRows(size_t Count);
  void RawAdvance(size_t Count) { FSize += Count; }
  TXMLText& RawXMLRows();
  // Room for Bytes more bytes of output (a guess of the rows still to come).
  void ReserveMore(size_t Bytes);
  size_t Size() const { return FXMLMode ? FText.size() : FSize; }

  struct TFldInfo {
    char Name[32];
    uint32_t TypeWord;
    uint16_t Attributes;  // nested-table columns: index of the enclosing nested-table column, 0xFFFF at the top
    uint8_t ArrayElement;
    uint32_t Count;       // array element: elements; nested table: value slots of its rows
    uint32_t Counter;     // array element: element counter; nested table: value counter of its row
    uint32_t Position;    // nested table: position of its current row's null-flag area
  };

private:
  [[gnu::noinline]] DBResult PutFieldSlow(uint32_t FieldStatus, uint32_t Length, const void* Value);
  void WriteHeader();
  void Append(const void* Data, size_t Size);
  void AppendByte(uint8_t B) { if (FSize == FCap) Grow(1); FBuf[FSize++] = B; }
  void Grow(size_t Extra, bool Exact = false);
  uint32_t LevelWidth(int32_t Level) const;
  void ReturnToEnclosing();
  void AdvanceAfterValue(uint32_t Column, bool NestedWithoutRows);
  void SetSlot(size_t AreaPos, uint32_t Slot, uint32_t State);

  // XML branches
  void XMLHeader();
  void XMLAddColumnDesc(const DSDataPacketFldDesc& Desc);
  void XMLAddAttribute(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value);
  void XMLPutField(uint32_t FieldStatus, uint32_t Length, const void* Value);
  void XMLEndOfNestedRows();
  void XMLCloseRowIfComplete();

  uint32_t FVersion = 1;
  uint16_t FColumns = 0;
  std::vector<TFldInfo> FInfos;
  std::vector<uint32_t> FFixedSize;  // per column: the value size when it is a plain fixed value, else 0
  uint8_t* FBuf = nullptr;    // binary output (a large-block buffer); FSize of FCap bytes are used
  size_t FCap = 0;
  size_t FSize = 0;
  TXMLText FText;             // XML output
  std::unique_ptr<TXMLWriter> FXML;
  int32_t FXMLMode = 0;
  bool FRowStart = true;
  bool FRowsTag = false;
  size_t FTopNullPos = 0;
  int32_t FLevel = 0;         // 0 top, else nested column index + 1
  uint32_t FPosition = 0;     // within the current level
  uint32_t FTopCounter = 0;
  int32_t FDescribing = -1;   // nested-table column being described, -1 top
  uint32_t FTopSlots = 0;
  bool FMetadataWritten = false;
};
