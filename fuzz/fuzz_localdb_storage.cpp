// The local database's storage file: any content (compressed here, so that the format rather than
// zlib is explored) is read, dropped or ignored, and the datasets take what they can; nothing
// crashes and nothing is read past the end. An input that already begins with a zlib header is
// the file itself (compressed streams that inflate far beyond their size included).
// links: clientdata engine runtime
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulLocalDB.h"
#include "runtime/pulSysUtils.h"

namespace {

class TQuietServerDatabase : public TpulLocalDatabase {
protected:
  void SynchronizeWithServer(const std::string&, TGUID&, TpulLocalProviderSynchros&, int32_t&) override {}
  std::unique_ptr<TpulLocalDatabase> CreateInstance() const override {
    return std::make_unique<TQuietServerDatabase>();
  }
};

const std::string& Folder() {
  static const std::string F = (FuzzScratchFolder("voya-fuzz-localdb") / "data").string();
  return F;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  (void)Folder();  // made before the database, gone after it
  static TQuietServerDatabase Db;
  static TpulClientDataSet Countries, Jobs;
  static bool Ready = [] {
    Db.SetLocalDatabaseID(StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}"));
    Db.SetDataFolder(Folder());
    Countries.SetProviderName("AS_Country_LookupEx");
    Jobs.SetProviderName("AS_Job_LookupEx");
    Countries.SetLocalDatabase(&Db);
    Jobs.SetLocalDatabase(&Db);
    Db.SetSyncContext(CreateGUIDValue(), StringToGUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}"), 1, "srv", "db");
    return true;
  }();
  (void)Ready;
  std::string Bytes;
  if (Size >= 2 && Data[0] == 0x78 && ((Data[0] << 8) | Data[1]) % 31 == 0) {
    Bytes.assign(reinterpret_cast<const char*>(Data), Size);
  } else {
    uLongf Packed = compressBound(uLong(Size));
    Bytes.assign(Packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(Bytes.data()), &Packed, Data, uLong(Size), 1) != Z_OK) return 0;
    Bytes.resize(Packed);
  }
  std::ofstream(Db.StorageFileName(), std::ios::binary | std::ios::trunc) << Bytes;
  Countries.Close();
  Jobs.Close();
  try {
    Db.Synchronize();
  } catch (const Exception&) {
    // A second cached packet that cannot be taken is reported; the file is gone by then.
  }
  return 0;
}
