#include "pulLocalDB.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "DB.h"
#include "pulDBClient.h"
#include "pulDBUtils.h"
#include "pulMainThread.h"
#include "pulSerialize.h"
#include "pulStrUtils.h"
#include "pulSysUtils.h"
#include "pulVariants.h"
#include "pulXmlUtils.h"
#include "pulXmlValues.h"

namespace fs = std::filesystem;

namespace {

const uint8_t kSignature[16] = {0xDA, 0x93, 0xCC, 0x62, 0x80, 0x1E, 0x04, 0x47,
                                0xB2, 0xFE, 0x45, 0x7F, 0x63, 0x98, 0x0E, 0x08};

[[noreturn]] void RaiseLastOSError(int E = errno) { throw EOSError(std::strerror(E), E); }

class EStorageFormat : public Exception {
public:
  using Exception::Exception;
};

void PutGUID(std::string& Out, const TGUID& G) {
  uint8_t B[16];
  for (int I = 0; I < 4; ++I) B[I] = uint8_t(G.Data1 >> (8 * I));
  for (int I = 0; I < 2; ++I) B[4 + I] = uint8_t(G.Data2 >> (8 * I));
  for (int I = 0; I < 2; ++I) B[6 + I] = uint8_t(G.Data3 >> (8 * I));
  std::memcpy(B + 8, G.Data4, 8);
  Out.append(reinterpret_cast<const char*>(B), 16);
}
template <typename T>
void PutInt(std::string& Out, T V) {
  for (size_t I = 0; I < sizeof(T); ++I) Out.push_back(char(uint8_t(uint64_t(V) >> (8 * I))));
}
void PutString(std::string& Out, const std::string& S) {
  PutInt<int32_t>(Out, int32_t(S.size()));
  Out += S;
}

// Reads the uncompressed content; every read is checked against the end.
class TReader {
public:
  explicit TReader(const std::string& Data) : FData(Data) {}
  void Need(size_t N) const {
    if (N > FData.size() - FPos) throw EStorageFormat("storage file is truncated");
  }
  template <typename T>
  T Int() {
    Need(sizeof(T));
    uint64_t V = 0;
    for (size_t I = 0; I < sizeof(T); ++I) V |= uint64_t(uint8_t(FData[FPos + I])) << (8 * I);
    FPos += sizeof(T);
    return T(V);
  }
  TGUID GUID() {
    Need(16);
    const auto* B = reinterpret_cast<const uint8_t*>(FData.data() + FPos);
    TGUID G;
    G.Data1 = uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
    G.Data2 = uint16_t(B[4] | B[5] << 8);
    G.Data3 = uint16_t(B[6] | B[7] << 8);
    std::memcpy(G.Data4, B + 8, 8);
    FPos += 16;
    return G;
  }
  std::string String() {
    const int32_t Len = Int<int32_t>();
    if (Len < 0) throw EStorageFormat("storage file has a negative length");
    Need(size_t(Len));
    std::string S = FData.substr(FPos, size_t(Len));
    FPos += size_t(Len);
    return S;
  }
  void Skip(size_t N) {
    Need(N);
    FPos += N;
  }
  size_t Pos() const { return FPos; }
  size_t Size() const { return FData.size(); }

private:
  const std::string& FData;
  size_t FPos = 0;
};

int ZLevel(TpulCompressionLevel L) {
  switch (L) {
    case clNone: return Z_NO_COMPRESSION;
    case clFastest: return Z_BEST_SPEED;
    case clDefault: return Z_DEFAULT_COMPRESSION;
    default: return Z_BEST_COMPRESSION;
  }
}

std::string Inflate(const std::string& In) {
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) throw EStorageFormat("zlib init failed");
  std::string Out;
  char Buf[65536];
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
  Z.avail_in = uInt(In.size());
  int Rc = Z_OK;
  while (Rc != Z_STREAM_END) {
    Z.next_out = reinterpret_cast<Bytef*>(Buf);
    Z.avail_out = sizeof(Buf);
    Rc = inflate(&Z, Z_NO_FLUSH);
    if (Rc != Z_OK && Rc != Z_STREAM_END) {
      inflateEnd(&Z);
      throw EStorageFormat("storage file is not a valid compressed stream");
    }
    Out.append(Buf, sizeof(Buf) - Z.avail_out);
    if (Rc == Z_OK && Z.avail_in == 0 && Z.avail_out != 0) {
      inflateEnd(&Z);
      throw EStorageFormat("storage file is truncated");
    }
  }
  inflateEnd(&Z);
  return Out;
}

std::string Deflate(const std::string& In, int Level) {
  uLongf Size = compressBound(uLong(In.size()));
  std::string Out(Size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(In.data()),
                uLong(In.size()), Level) != Z_OK)
    throw Exception("Ошибка сжатия локальной базы данных");
  Out.resize(Size);
  return Out;
}

// Writes the file whole or not at all: a temporary file beside it, flushed, then renamed over.
void WriteFileReplacing(const std::string& FileName, const std::string& Bytes) {
  const std::string Temp = FileName + ".tmp";
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) RaiseLastOSError();
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0) {
      if (errno == EINTR) continue;
      const int E = errno;
      ::close(Fd);
      ::unlink(Temp.c_str());
      RaiseLastOSError(E);
    }
    Done += size_t(N);
  }
  if (::fsync(Fd) != 0 || ::close(Fd) != 0) {
    const int E = errno;
    ::unlink(Temp.c_str());
    RaiseLastOSError(E);
  }
  if (::rename(Temp.c_str(), FileName.c_str()) != 0) {
    const int E = errno;
    ::unlink(Temp.c_str());
    RaiseLastOSError(E);
  }
}

bool ReadWholeFile(const std::string& FileName, std::string& Bytes) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F) return false;
  Bytes.assign(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

std::string DefaultLocalDatabaseFolder() {
  std::string Base;
  if (const char* X = std::getenv("XDG_DATA_HOME"); X && *X == '/') Base = X;
  else if (const char* H = std::getenv("HOME"); H && *H) Base = JoinPath(H, ".local/share");
  else Base = "/tmp";
  return JoinPath(Base, "Velmar/LocalDB");
}

// ---- the per-database lock -------------------------------------------------------------------------

struct TpulLocalDatabase::TContextLock {
  std::string FileName;
  int Fd = -1;
  ~TContextLock() {
    if (Fd >= 0) ::close(Fd);
  }
};

struct TpulLocalDatabase::TStorage {
  TGUID StorageGUID{};
  int32_t Stamp = 0;
  std::vector<int32_t> Offsets;
  std::vector<int32_t> Sizes;
  std::vector<Variant> Packets;
  void Init(size_t Count) {
    StorageGUID = CreateGUIDValue();
    Stamp = 0;
    Offsets.assign(Count, -1);
    Sizes.assign(Count, 0);
    Packets.assign(Count, Variant());
  }
};

TpulLocalDatabase::TpulLocalDatabase() : FDataFolder(DefaultLocalDatabaseFolder()) {}

TpulLocalDatabase::~TpulLocalDatabase() = default;

void TpulLocalDatabase::AddDataSet(TpulCustomClientDataSet* DataSet) {
  if (!FDataSets.empty() && FDataSets.front()->AppServer() != DataSet->AppServer())
    DatabaseError("Источники данных (DataSet), входящие в одну локальную базу, должны иметь одинаковые параметры "
                  "соединения");
  FDataSets.push_back(DataSet);
}

void TpulLocalDatabase::RemoveDataSet(TpulCustomClientDataSet* DataSet) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
}

const TpulDatabaseSyncContext* TpulLocalDatabase::CurrentContext() const {
  return FCurrentContext < 0 ? nullptr : &FContexts[size_t(FCurrentContext)];
}

void TpulLocalDatabase::NoContextError() const {
  DatabaseError("Не назначены параметры синхронизируемой базы данных для локальной базы данных " +
                GUIDToBracedString(FLocalDatabaseID));
}

void TpulLocalDatabase::SetSyncContext(const TGUID& ServerGUID, const TGUID& DatabaseGUID, int32_t DatabaseVersion,
                                       const std::string& ServerName, const std::string& DatabaseName) {
  FCurrentContext = -1;
  int32_t Index = -1;
  for (size_t I = 0; I < FContexts.size(); ++I)
    if (FContexts[I].DatabaseGUID == DatabaseGUID) Index = int32_t(I);
  bool Prepare = true;
  if (Index >= 0) {
    auto& C = FContexts[size_t(Index)];
    C.ServerGUID = ServerGUID;
    C.ServerName = ServerName;
    C.DatabaseName = DatabaseName;
    Prepare = C.DatabaseVersion != DatabaseVersion;
    C.DatabaseVersion = DatabaseVersion;
  } else {
    TpulDatabaseSyncContext C;
    C.ServerGUID = ServerGUID;
    C.DatabaseGUID = DatabaseGUID;
    C.DatabaseVersion = DatabaseVersion;
    C.ServerName = ServerName;
    C.DatabaseName = DatabaseName;
    FContexts.push_back(C);
    FLocks.push_back(nullptr);
    Index = int32_t(FContexts.size() - 1);
  }
  FCurrentContext = Index;
  if (!Prepare) return;
  try {
    PrepareDatabaseFolder();
  } catch (...) {
    FContexts[size_t(Index)].DatabaseVersion = 0;  // the next call prepares again
    throw;
  }
}

std::string TpulLocalDatabase::DatabaseFolder() const {
  const auto* C = CurrentContext();
  if (!C) NoContextError();
  return JoinPath(FDataFolder, GUIDToBracedString(C->DatabaseGUID) + "." + std::to_string(C->DatabaseVersion));
}

std::string TpulLocalDatabase::StorageFileName() const {
  return JoinPath(DatabaseFolder(), GUIDToBracedString(FLocalDatabaseID));
}

void TpulLocalDatabase::LockDatabase() {
  const auto* C = CurrentContext();
  if (!C) NoContextError();
  auto& L = FLocks[size_t(FCurrentContext)];
  if (!L) {
    auto N = std::make_unique<TContextLock>();
    std::error_code Ec;
    fs::create_directories(FDataFolder, Ec);
    N->FileName = JoinPath(FDataFolder, "LocalDB." + GUIDToBracedString(C->DatabaseGUID) + ".lock");
    N->Fd = ::open(N->FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (N->Fd < 0) RaiseLastOSError();
    L = std::move(N);
  }
  // Another program may hold it: keep serving the user interface while waiting.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLockTimeout);
  while (::flock(L->Fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) RaiseLastOSError();
    if (std::chrono::steady_clock::now() >= Deadline)
      throw Exception("Синхронизация локальной базы данных в данный момент проводится другим приложением");
    if (IsMainThread()) ProcessMessages(20);
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TpulLocalDatabase::UnlockDatabase() {
  if (FCurrentContext >= 0 && FLocks[size_t(FCurrentContext)]) ::flock(FLocks[size_t(FCurrentContext)]->Fd, LOCK_UN);
}

void TpulLocalDatabase::ReportDamaged(const std::string& FileName, const std::string& Reason) {
  if (OnDamagedFile) OnDamagedFile(this, FileName, Reason);
}

void TpulLocalDatabase::PrepareDatabaseFolder() {
  const auto* C = CurrentContext();
  if (!C) NoContextError();
  LockDatabase();
  struct TUnlock {
    TpulLocalDatabase* S;
    ~TUnlock() { S->UnlockDatabase(); }
  } Unlock{this};
  const std::string Guid = GUIDToBracedString(C->DatabaseGUID);
  const std::string Target = DatabaseFolder();
  std::string Found;
  std::error_code Ec;
  if (fs::is_directory(FDataFolder, Ec)) {
    std::vector<std::string> Matches;
    for (const auto& E : fs::directory_iterator(FDataFolder, Ec)) {
      const std::string Name = E.path().filename().string();
      if (E.is_directory() && Name.size() > Guid.size() && AnsiSameText(Name.substr(0, Guid.size() + 1), Guid + "."))
        Matches.push_back(E.path().string());
    }
    std::sort(Matches.begin(), Matches.end());
    if (!Matches.empty()) Found = Matches.front();
  }
  if (!Found.empty()) {
    const std::string Ext = fs::path(Found).filename().string().substr(Guid.size() + 1);
    int32_t Cached = 1;
    char* End = nullptr;
    errno = 0;
    const long V = Ext.empty() ? 0 : std::strtol(Ext.c_str(), &End, 10);
    if (!Ext.empty() && End && *End == '\0' && errno == 0) Cached = int32_t(V);
    if (Cached != C->DatabaseVersion) {
      // Files of another version go; the folders themselves stay.
      for (auto It = fs::recursive_directory_iterator(Found); It != fs::recursive_directory_iterator(); ++It)
        if (!It->is_directory()) fs::remove(It->path());
    }
    if (Found != Target) fs::rename(Found, Target);
  } else {
    fs::create_directories(Target);
  }
  const std::string XmlName = JoinPath(Target, "database.xml");
  TpulXMLDocument Doc;
  if (fs::exists(XmlName)) {
    try {
      Doc = LoadXMLDocumentFromFile(XmlName, false);
      if (!Doc.DocumentElement()) Doc = TpulXMLDocument();
    } catch (const std::exception& E) {
      ReportDamaged(XmlName, E.what());
      Doc = TpulXMLDocument();
    }
  }
  if (!Doc) Doc = CreateXMLDocument("LocalDatabase", "UTF-8");
  const TpulXMLNode Root = Doc.DocumentElement();
  WriteXMLGUID(Root, "DatabaseGUID", "", C->DatabaseGUID);
  WriteXMLInteger(Root, "DatabaseVersion", "", C->DatabaseVersion);
  WriteXMLString(Root, "ServerName", "", C->ServerName);
  WriteXMLString(Root, "DatabaseName", "", C->DatabaseName);
  WriteFileReplacing(XmlName, Doc.XML());
}

// ---- synchronisation -------------------------------------------------------------------------------

void TpulLocalDatabase::Synchronize() {
  DoBeforeSynchronize();
  for (auto* D : FDataSets) D->DisableControls();
  try {
    DoSynchronize();
  } catch (...) {
    for (auto* D : FDataSets) D->EnableControls();
    throw;
  }
  for (auto* D : FDataSets) D->EnableControls();
  if (AfterSynchronize) AfterSynchronize(this);
}

void TpulLocalDatabase::DoBeforeSynchronize() {
  if (BeforeSynchronize) BeforeSynchronize(this);
}

void TpulLocalDatabase::ReadStorage(TStorage& Storage, TpulLocalProviderSynchros& Items) {
  const std::string FileName = StorageFileName();
  std::string Raw;
  if (!ReadWholeFile(FileName, Raw)) return;
  try {
    const std::string Data = Inflate(Raw);
    TReader R(Data);
    if (Data.size() < 16 || std::memcmp(Data.data(), kSignature, 16) != 0) return;  // not ours: overwritten later
    R.Skip(16);
    Storage.StorageGUID = R.GUID();
    Storage.Stamp = R.Int<int32_t>();
    const int32_t Count = R.Int<int32_t>();
    if (Count < 0) throw EStorageFormat("storage file has a negative entry count");
    for (int32_t I = 0; I < Count; ++I) {
      const std::string Name = R.String();
      const int64_t Version = R.Int<int64_t>();
      const int32_t Detail = R.Int<int32_t>();
      const int32_t Offset = R.Int<int32_t>();
      const int32_t Size = R.Int<int32_t>();
      for (size_t J = 0; J < Items.size(); ++J)
        if (AnsiSameText(Items[J].ProviderName, Name)) {
          if (Offset < 0 || Size < 1) {
            Items[J].Version = 0;
            Items[J].VersionDetail = 0;
            Storage.Offsets[J] = -1;
            Storage.Sizes[J] = 0;
          } else {
            Items[J].Version = Version;
            Items[J].VersionDetail = Detail;
            Storage.Offsets[J] = Offset;
            Storage.Sizes[J] = Size;
          }
          break;
        }
    }
    for (size_t J = 0; J < Items.size(); ++J) {
      if (Storage.Offsets[J] < 0) continue;
      const size_t Off = size_t(Storage.Offsets[J]), Size = size_t(Storage.Sizes[J]);
      if (Off < R.Pos() || Off > Data.size() || Size > Data.size() - Off)
        throw EStorageFormat("storage file block lies outside the file");
      Storage.Packets[J] = BufferToVarByteArray(Data.data() + Off, Size);
    }
  } catch (const std::exception& E) {
    ReportDamaged(FileName, E.what());
    std::error_code Ec;
    fs::remove(FileName, Ec);
    for (auto& It : Items) {
      It.Version = 0;
      It.VersionDetail = 0;
      It.Reset = false;
      It.Data = Variant();
      It.DeletedKeys = Variant();
    }
    Storage.Init(Items.size());
  }
}

void TpulLocalDatabase::WriteStorage(const TStorage& Storage, const TpulLocalProviderSynchros& Items) {
  const std::string FileName = StorageFileName();
  try {
    std::vector<std::string> Blocks(Items.size());
    for (size_t J = 0; J < Items.size(); ++J)
      if (FDataSets[J]->Active()) Blocks[J] = std::string(VarByteArrayBytes(FDataSets[J]->Data()));
    std::string Out(reinterpret_cast<const char*>(kSignature), 16);
    PutGUID(Out, Storage.StorageGUID);
    PutInt<int32_t>(Out, Storage.Stamp);
    PutInt<int32_t>(Out, int32_t(Items.size()));
    size_t Offset = Out.size();
    for (const auto& It : Items) Offset += It.ProviderName.size() + 24;
    for (size_t J = 0; J < Items.size(); ++J) {
      PutString(Out, Items[J].ProviderName);
      PutInt<int64_t>(Out, Items[J].Version);
      PutInt<int32_t>(Out, Items[J].VersionDetail);
      PutInt<int32_t>(Out, int32_t(Offset));
      PutInt<int32_t>(Out, int32_t(Blocks[J].size()));
      Offset += Blocks[J].size();
    }
    for (const auto& B : Blocks) Out += B;
    std::error_code Ec;
    fs::create_directories(fs::path(FileName).parent_path(), Ec);
    WriteFileReplacing(FileName, Deflate(Out, ZLevel(FCompressionLevel)));
  } catch (...) {
    std::error_code Ec;
    fs::remove(FileName, Ec);
    throw;
  }
}

void TpulLocalDatabase::DoSynchronize() {
  if (!CurrentContext()) NoContextError();
  LockDatabase();
  struct TUnlock {
    TpulLocalDatabase* S;
    ~TUnlock() { S->UnlockDatabase(); }
  } Unlock{this};
  TpulLocalProviderSynchros Items(FDataSets.size());
  for (size_t J = 0; J < FDataSets.size(); ++J) {
    Items[J].ProviderName = FDataSets[J]->ProviderName();
    if (FDataSets[J]->Params().Count()) PackParamDescriptors(FDataSets[J]->Params(), Items[J].ParamSignature);
  }
  TStorage Storage;
  Storage.Init(Items.size());
  ReadStorage(Storage, Items);

  bool Retried = false;
  while (true) {
    TpulLocalProviderSynchros Exchange = Items;
    SynchronizeWithServer(ConnectionName, Storage.StorageGUID, Exchange, Storage.Stamp);
    if (Exchange.size() != Items.size())
      DatabaseError("Сервер вернул неверный список синхронизации локальной базы данных");
    bool MustWrite = false;
    bool AppendFailed = false;
    for (size_t J = 0; J < FDataSets.size() && !AppendFailed; ++J) {
      TpulCustomClientDataSet* D = FDataSets[J];
      const TpulLocalProviderSynchro& Answer = Exchange[J];
      if (Answer.Reset) {
        Storage.Offsets[J] = -1;
        Storage.Sizes[J] = 0;
        Storage.Packets[J] = Variant();
      }
      Items[J].Version = Answer.Version;
      Items[J].VersionDetail = Answer.VersionDetail;
      bool Refreshing = false;
      auto Begin = [&] {
        if (!Refreshing && D->Active() && D->BeforeRefresh) D->BeforeRefresh(D);
        Refreshing = true;
      };
      try {
        if (VarIsArray(Storage.Packets[J])) {
          try {
            Begin();
            if (D->Active()) D->Close();
            D->SetData(Storage.Packets[J]);
            if (!D->Active()) D->Open();
          } catch (...) {
            AppendFailed = true;
          }
        }
        if (!AppendFailed && VarIsArray(Answer.Data)) {
          Begin();
          if (D->Active()) {
            const bool Logging = D->LogChanges();
            D->SetLogChanges(false);
            try {
              TpulClientDataSet Temp;
              Temp.SetData(Answer.Data);
              const std::string Keys = GetKeyFieldNames(D);
              for (Temp.First(); !Temp.Eof(); Temp.Next())
                if (!Keys.empty() && D->Locate(Keys, Temp.FieldValues(Keys), 0)) D->Delete();
              D->AddDataPacket(Answer.Data, true);
            } catch (...) {
              D->SetLogChanges(Logging);
              throw;
            }
            D->SetLogChanges(Logging);
          } else {
            D->SetData(Answer.Data);
            D->Open();
          }
          MustWrite = true;
        }
        if (!AppendFailed && VarIsArray(Answer.DeletedKeys) && D->Active()) {
          Begin();
          const bool Logging = D->LogChanges();
          D->SetLogChanges(false);
          try {
            const std::string Keys = GetKeyFieldNames(D);
            for (int32_t K = VarArrayLowBound(Answer.DeletedKeys, 1); K <= VarArrayHighBound(Answer.DeletedKeys, 1);
                 ++K)
              if (D->Locate(Keys, VarArrayGet(Answer.DeletedKeys, {K}), 0)) D->Delete();
          } catch (...) {
            D->SetLogChanges(Logging);
            throw;
          }
          D->SetLogChanges(Logging);
          MustWrite = true;
        }
      } catch (...) {
        if (Refreshing && D->AfterRefresh) D->AfterRefresh(D);
        throw;
      }
      if (Refreshing && D->AfterRefresh) D->AfterRefresh(D);
    }
    if (AppendFailed && !Retried) {
      // A cached packet the datasets cannot take: drop the cache and ask for everything.
      Retried = true;
      ReportDamaged(StorageFileName(), "cached data could not be loaded");
      for (auto* D : FDataSets) D->Close();
      std::error_code Ec;
      fs::remove(StorageFileName(), Ec);
      for (auto& It : Items) {
        It.Version = 0;
        It.VersionDetail = 0;
        It.Data = Variant();
        It.DeletedKeys = Variant();
      }
      Storage.Init(Items.size());
      continue;
    }
    if (AppendFailed) DatabaseError("Не удалось загрузить данные локальной базы данных");
    if (MustWrite) WriteStorage(Storage, Items);
    break;
  }
}
