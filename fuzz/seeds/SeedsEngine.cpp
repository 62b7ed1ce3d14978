// Seeds of the engine's readers: binary and XML data packets (with nulls, Cyrillic text, blobs,
// nested tables, a change log), filter expressions and the local database's storage.
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/DSBase.h"
#include "engine/DSPackets.h"
#include "engine/ExprParser.h"
#include "fuzz/seeds/FuzzSeeds.h"
#include "engine/XMLPacket.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulLocalDB.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// The bytes are copied out under the lock, and the element count is taken as the byte count, which
// holds for an array of bytes.
TSeedBytes PacketBytesOf(Variant Packet) {
  TVarArrayLockGuard g(Packet);
  const auto* p = static_cast<const uint8_t*>(g.Data());
  return TSeedBytes(p, p + VarArrayElementCount(Packet));
}

// Orders with typed columns, nulls and nested lines; Changes leaves a change log in the packet.
Variant OrdersPacket(bool Changes) {
  TpulClientDataSet orders;
  auto& defs = orders.FieldDefs();
  defs.Add("Id", ftInteger);
  defs.Add("Name", ftString, 40);
  defs.Add("Title", ftWideString, 30);
  defs.Add("Price", ftFloat);
  defs.Add("Total", ftCurrency);
  defs.Add("Paid", ftBoolean);
  defs.Add("At", ftDateTime);
  defs.Add("Big", ftLargeint);
  defs.Add("Note", ftMemo);
  defs.Add("Photo", ftBlob);
  // The nested columns are child definitions of the Lines field and, like the others, must be in
  // place before CreateDataSet builds the table.
  TFieldDef& lines = defs.Add("Lines", ftDataSet);
  lines.ChildDefs().Add("Service", ftString, 20);
  lines.ChildDefs().Add("Count", ftSmallint);
  orders.CreateDataSet();
  TpulClientDataSet detail;
  // The detail set works on the Lines field of the current order, so it is opened after the orders
  // exist.
  detail.SetDataSetDataSet(&orders);
  detail.SetDataSetFieldName("Lines");
  detail.Open();
  // The three rows differ on purpose in what is absent: the second leaves seven columns null,
  // while the third has empty strings, which are not null.
  struct Row {
    int Id;
    const char* Name;
    const char16_t* Title;
    bool Nulls;
  } rows[] = {{1, "Гостиница «Астория»", u"Санкт-Петербург", false}, {2, "Hotel Baltika", u"Калининград", true},
              {3, "", u"", false}};
  for (auto& r : rows) {
    orders.Append();
    orders.FieldByName("Id")->SetAsInteger(r.Id);
    orders.FieldByName("Name")->SetAsString(r.Name);
    orders.FieldByName("Title")->SetAsVariant(Variant(std::u16string(r.Title)));
    if (!r.Nulls) {
      // The values scale with Id: order 3 gets 3703.5 here, 299.97 in Total and 1 << 43 in Big,
      // which does not fit in 32 bits.
      orders.FieldByName("Price")->SetAsFloat(1234.5 * r.Id);
      orders.FieldByName("Total")->SetAsCurrency(Currency::FromDouble(99.99 * r.Id));
      orders.FieldByName("Paid")->SetAsBoolean(r.Id % 2 == 1);
      orders.FieldByName("At")->SetAsDateTime(TDateTime(45351.5 + r.Id));
      orders.FieldByName("Big")->SetAsLargeInt(int64_t(1) << (40 + r.Id));
      orders.FieldByName("Note")->SetAsString("Примечание к заказу " + std::to_string(r.Id));
      // The length is given because the data contains zero bytes; without it the string would stop
      // after 8 of its 10 bytes.
      orders.FieldByName("Photo")->SetAsString(std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    }
    // The order is posted before its lines are added, as the detail rows go to the current order.
    orders.Post();
    // Order 1 gets no lines, order 2 gets one and order 3 gets two, counted 1 and 2.
    for (int k = 0; k < r.Id - 1; ++k) {
      detail.Append();
      detail.FieldByName("Service")->SetAsString(k ? "Трансфер" : "Экскурсия");
      detail.FieldByName("Count")->SetAsInteger(k + 1);
      detail.Post();
    }
  }
  if (!Changes) return orders.Data();
  // Merging makes the three appended orders the starting state, so that the log holds just what
  // follows: order 1 edited, order 3 deleted with its two lines, and order 4 inserted with nothing
  // but its Id.
  orders.MergeChangeLog();
  orders.First();
  orders.Edit();
  orders.FieldByName("Name")->SetAsString("Изменено");
  orders.Post();
  orders.Last();
  orders.Delete();
  orders.Append();
  orders.FieldByName("Id")->SetAsInteger(4);
  orders.Post();
  return orders.Data();
}

// Converts by loading the binary packet into a fresh store and streaming it out again. The stream
// mode has to be set between the two, since it decides the form StreamStore writes.
TSeedBytes AsXML(const TSeedBytes& Binary, int32_t Mode) {
  auto store = TDSBase::New();
  LoadStore(*store, Binary.data(), Binary.size());
  store->SetProp(dspropXML_STREAMMODE, Mode);
  std::vector<uint8_t> xml;
  StreamStore(*store, xml);
  return xml;
}

void PacketSeeds() {
  const std::pair<const char*, Variant> packets[] = {{"orders", OrdersPacket(false)}, {"orders-changes", OrdersPacket(true)}};
  for (auto& [name, packet] : packets) {
    auto binary = PacketBytesOf(packet);
    WriteSeed("fuzz_binary_packet", std::string(name) + ".bin", binary);
    for (int32_t mode : {1}) {
      auto xml = AsXML(binary, mode);
      // The XML target adds the prologue itself.
      if (xml.size() >= XMLPacketPrologueLength &&
          std::equal(XMLPacketPrologue, XMLPacketPrologue + XMLPacketPrologueLength, xml.begin()))
        xml.erase(xml.begin(), xml.begin() + XMLPacketPrologueLength);
      // The mode is part of the name, as in orders-1.xml, so that further modes in the loop would
      // not overwrite each other.
      WriteSeed("fuzz_xml_packet", std::string(name) + "-" + std::to_string(mode) + ".xml", xml);
    }
  }
  // A packet with one column and no rows.
  TpulClientDataSet empty;
  empty.FieldDefs().Add("Id", ftInteger);
  empty.CreateDataSet();
  WriteSeed("fuzz_binary_packet", "empty.bin", PacketBytesOf(empty.Data()));
}

// Tells the filter compiler about five made-up fields. Names match exactly, including case, and an
// unknown one returns false, so the texts below can use just these names. The two arrays run in
// parallel and the loop bound must equal their length.
bool Resolve(std::string_view Name, TExprFieldInfo& Info) {
  static const char* Names[] = {"ID", "Name", "Price", "At", "Empty"};
  static const uint16_t Types[] = {eftInt32, eftZString, eftFloat, eftTimeStamp, eftInt32};
  for (int i = 0; i < 5; ++i)
    if (Name == Names[i]) {
      // Field numbers start at 1: Price, at index 2, becomes field 3 with type eftFloat.
      Info.FieldNo = i + 1;
      Info.FieldType = Types[i];
      Info.Size = 8;
      return true;
    }
  return false;
}

void ExpressionSeeds() {
  // First byte: bit 0 set = a filter text (bits 1-2 its options), clear = a compiled buffer.
  const char* texts[] = {"ID > 5 and Name like 'Ann%'",
                         "(Price * 2 >= 10.5) or (Empty is null)",
                         "upper(Name) = 'ANN' and At < '2024-03-01'",
                         "ID in (1, 2, 3) and not (Name = 'Иван')",
                         "substring(Name, 1, 2) = 'An' or trim(Name) <> ''"};
  int n = 0;
  for (const char* t : texts) {
    for (uint8_t options : {0, 1}) {
      // The shift binds tighter than the bar, so options 0 gives the byte 1 and options 1 gives 1
      // | 2 = 3; bit 0 stays set for a text.
      std::string text = std::string(1, char(1 | options << 1)) + t;
      WriteSeed("fuzz_expression", "text-" + std::to_string(n) + "-" + std::to_string(options), text);
    }
    auto buffer = CompileFilterExpression(t, Resolve, 0);
    // A leading zero has bit 0 clear, which marks the rest as a compiled buffer.
    buffer.insert(buffer.begin(), 0);
    WriteSeed("fuzz_expression", "buffer-" + std::to_string(n), buffer);
    ++n;
  }
}

// Plays the server's part: each requested item receives the same Packet with version 3, and the
// stamp becomes 5. Packet must be set before Synchronize is called, and CreateInstance does not
// carry it over to the new object.
class TSeedLocalDatabase : public TpulLocalDatabase {
public:
  Variant Packet;

protected:
  void SynchronizeWithServer(const std::string&, TGUID&, TpulLocalProviderSynchros& Items, int32_t& Stamp) override {
    for (auto& i : Items) {
      i.Version = 3;
      i.Data = Packet;
    }
    Stamp = 5;
  }
  std::unique_ptr<TpulLocalDatabase> CreateInstance() const override { return std::make_unique<TSeedLocalDatabase>(); }
};

// The unpacked size is not known beforehand, so the buffer starts at 1 MiB and doubles while zlib
// reports it too small: 3 MiB of data takes tries at 1, 2 and 4.
std::string Inflated(const std::string& Packed) {
  std::string out(1 << 20, '\0');
  for (;;) {
    // Set anew on each try, because uncompress reads the room available from it and writes the
    // size used back.
    uLongf size = out.size();
    int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(Packed.data()),
                        Packed.size());
    if (rc == Z_BUF_ERROR) {
      out.resize(out.size() * 2);
      continue;
    }
    if (rc != Z_OK) throw Exception("не удалось распаковать хранилище");
    out.resize(size);
    return out;
  }
}

void LocalDatabaseSeeds() {
  // The same identities as the target, so that the seeds are storages it takes.
  auto folder = std::filesystem::temp_directory_path() / ("voya-seeds-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    TSeedLocalDatabase db;
    // Declared after db so that they are destroyed before it; both hold its address.
    TpulClientDataSet countries, jobs;
    db.SetLocalDatabaseID(StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}"));
    db.SetDataFolder(folder.string());
    countries.SetProviderName("AS_Country_LookupEx");
    jobs.SetProviderName("AS_Job_LookupEx");
    countries.SetLocalDatabase(&db);
    jobs.SetLocalDatabase(&db);
    db.SetSyncContext(StringToGUID("{11111111-2222-3333-4444-555555555555}"),
                      StringToGUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}"), 1, "srv", "db");
    TpulClientDataSet t;
    t.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    t.FieldDefs().Add("Name", ftString, 30);
    t.CreateDataSet();
    // The ids 1 to 3 are assigned by hand below, so automatic keys are turned off.
    t.SetAutoAssignKeyValue(false);
    int id = 0;
    for (const char* name : {"Италия", "Норвегия", "Austria"}) {
      t.Append();
      t.FieldByName("Id")->SetAsInteger(++id);
      t.FieldByName("Name")->SetAsString(name);
      t.Post();
    }
    // Turns the appended rows into plain data, so the packet arrives as a server's table would,
    // without pending inserts.
    t.MergeChangeLog();
    db.Packet = t.Data();
    db.Synchronize();
    // The storage file is compressed, so it is unpacked before it becomes a seed.
    std::ifstream in(db.StorageFileName(), std::ios::binary);
    std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteSeed("fuzz_localdb_storage", "two-providers", Inflated(packed));
  }
  // Runs after the inner scope has closed the database and the stream that used the folder.
  std::filesystem::remove_all(folder);
}

} // namespace

void WriteEngineSeeds() {
  PacketSeeds();
  ExpressionSeeds();
  LocalDatabaseSeeds();
}
