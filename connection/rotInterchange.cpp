#include "connection/rotInterchange.h"
#include "runtime/pulStrUtils.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/pulCodePage.h"
#include "connection/rotGuid.h"
#include "connection/rotSecurity.h"
#include "runtime/pulSerialize.h"

namespace {

[[noreturn]] void Short() { throw ErotInterchangeError("Неверный формат данных обмена с сервером приложений"); }

// Three passes over one field list: measuring, writing and reading.
struct TSizer {
  size_t Size = 0;
  void Raw(const void*, size_t n) { Size += n; }
  template <class T> void Pod(T&) { Size += sizeof(T); }
  void Guid(TGUID&) { Size += 16; }
  void Text(std::string& s) { Size += 4 + Utf8ToAnsi(s).size(); }
  void Wide(std::string& s) { Size += 4 + 2 * Utf8ToWide(s).size(); }
  void Var(Variant& v) { Size += static_cast<size_t>(GetVariantBufferSize(v)); }
  void Bytes(Variant& v) { Size += 4 + (VarIsArray(v) ? VarArrayElementCount(v) : 0); }
  static constexpr bool Reading = false;
};

struct TWriter {
  uint8_t* P;
  void Raw(const void* d, size_t n) {
    std::memcpy(P, d, n);
    P += n;
  }
  template <class T> void Pod(T& v) { Raw(&v, sizeof v); }
  void Guid(TGUID& g) {
    Raw(&g.Data1, 4);
    Raw(&g.Data2, 2);
    Raw(&g.Data3, 2);
    Raw(g.Data4, 8);
  }
  void Text(std::string& s) {
    std::string a = Utf8ToAnsi(s);
    int32_t n = static_cast<int32_t>(a.size());
    Pod(n);
    Raw(a.data(), a.size());
  }
  void Wide(std::string& s) {
    std::u16string w = Utf8ToWide(s);
    int32_t n = static_cast<int32_t>(w.size());
    Pod(n);
    for (char16_t c : w) {
      uint16_t u = c;
      Pod(u);
    }
  }
  void Var(Variant& v) {
    TpulWriteCursor c(P, static_cast<size_t>(GetVariantBufferSize(v)));
    WriteVariantToBuffer(c, v);
    P = c.Pos;
  }
  void Bytes(Variant& v) {
    int32_t n = VarIsArray(v) ? static_cast<int32_t>(VarArrayElementCount(v)) : 0;
    Pod(n);
    if (n) Raw(VarArrayData(v), static_cast<size_t>(n));
  }
  static constexpr bool Reading = false;
};

struct TReader {
  const uint8_t* P;
  size_t Left;
  void Raw(void* d, size_t n) {
    if (Left < n) Short();
    std::memcpy(d, P, n);
    P += n;
    Left -= n;
  }
  template <class T> void Pod(T& v) { Raw(&v, sizeof v); }
  void Guid(TGUID& g) {
    Raw(&g.Data1, 4);
    Raw(&g.Data2, 2);
    Raw(&g.Data3, 2);
    Raw(g.Data4, 8);
  }
  int32_t Count(size_t ElementSize) {
    int32_t n;
    Pod(n);
    if (n < 0 || size_t(n) > Left / (ElementSize ? ElementSize : 1)) Short();
    return n;
  }
  void Text(std::string& s) {
    int32_t n = Count(1);
    std::string a(reinterpret_cast<const char*>(P), static_cast<size_t>(n));
    P += n;
    Left -= static_cast<size_t>(n);
    s = AnsiToUtf8(a);
  }
  void Wide(std::string& s) {
    int32_t n = Count(2);
    std::u16string w(static_cast<size_t>(n), u'\0');
    for (auto& c : w) {
      uint16_t u;
      Pod(u);
      c = u;
    }
    s = WideToUtf8(w);
  }
  void Var(Variant& v) {
    TpulReadCursor c(P, Left);
    try {
      ReadVariantFromBuffer(c, v);
    } catch (const EpulSerializeError&) {
      Short();
    }
    size_t used = static_cast<size_t>(c.Pos - P);
    P += used;
    Left -= used;
  }
  void Bytes(Variant& v) {
    int32_t n = Count(1);
    if (n == 0) {
      v = Variant();
      return;
    }
    v = VarArrayCreate({0, n - 1}, varByte);
    TVarArrayLockGuard g(v);
    Raw(g.Data(), static_cast<size_t>(n));
  }
  static constexpr bool Reading = true;
};

template <class A> void X(A& a, TrotFileVersion& v) {
  a.Pod(v.Major);
  a.Pod(v.Minor);
  a.Pod(v.Release);
  a.Pod(v.Build);
}

template <class A> void XBool(A& a, bool& b) {
  uint8_t v = b ? 1 : 0;
  a.Pod(v);
  if constexpr (A::Reading) b = v != 0;
}

template <class A, class T, class F> void XList(A& a, std::vector<T>& list, F each) {
  int32_t n = static_cast<int32_t>(list.size());
  if constexpr (A::Reading) {
    n = a.Count(1);
    list.assign(static_cast<size_t>(n), T{});
  } else {
    a.Pod(n);
  }
  for (auto& item : list) each(a, item);
}

template <class A> void X(A& a, TrotClientInfo& r) {
  a.Text(r.ComputerName);
  a.Text(r.UserName);
  a.Text(r.ApplicationName);
  uint8_t kind = static_cast<uint8_t>(r.ConnectionType);
  a.Pod(kind);
  if constexpr (A::Reading) r.ConnectionType = kind;
  XBool(a, r.IsInternet);
  X(a, r.FileVersion);
  a.Pod(r.FileDate);
  a.Pod(r.Platform);
  a.Pod(r.OSMajorVersion);
  a.Pod(r.OSMinorVersion);
  a.Pod(r.OSBuildNumber);
  a.Text(r.OSName);
  if constexpr (!A::Reading) {
    uint8_t pad[3] = {}; // the record's last three bytes stay zero
    a.Raw(pad, 3);
  }
}

template <class A> void X(A& a, TrotServerInfo& r) {
  a.Wide(r.ServerName);
  a.Wide(r.ServerUserName);
  a.Pod(r.ServerTime);
  a.Pod(r.ServerFlag);
  X(a, r.ServerVersion);
  a.Pod(r.ServerFileDate);
  a.Pod(r.ServerPlatform);
  a.Pod(r.ServerOSMajorVersion);
  a.Pod(r.ServerOSMinorVersion);
  a.Pod(r.ServerOSBuildNumber);
  a.Wide(r.ServerOSName);
}

template <class A> void X(A& a, TrotSessionInfo& r) {
  a.Pod(r.SessionId);
  a.Guid(r.SessionGUID);
  auto& d = r.Database;
  a.Pod(d.DatabaseId);
  a.Guid(d.DatabaseGUID);
  a.Pod(d.DatabaseVersion);
  a.Wide(d.DatabaseName);
  a.Text(d.DatabaseServer);
  XList(a, d.Subsystems, [](A& b, TrotDatabaseSubsystemInfo& s) {
    b.Guid(s.SubsystemGUID);
    b.Text(s.SubsystemName);
    X(b, s.SubsystemVersion);
  });
  a.Guid(r.User.UserGUID);
  a.Var(r.User.UserName);
  a.Var(r.User.UserData);
  XBool(a, r.User.AllPrivileges);
  a.Pod(r.UserLanguage);
  a.Pod(r.SessionTime);
}

template <class A> void X(A& a, TrotRestrictedAccessInfo& r) {
  a.Wide(r.ServerName);
  a.Wide(r.DatabaseName);
  a.Var(r.Reason);
  a.Pod(r.BeginTime);
  a.Pod(r.EndTime);
  a.Pod(r.TimeLeft);
  a.Guid(r.RestrictionGUID);
  a.Var(r.RestrictionData);
  a.Pod(r.RestrictionTime);
}

template <class A> void X(A& a, TrotReceivedMessage& m) {
  a.Guid(m.MessageGUID);
  a.Guid(m.SenderGUID);
  a.Var(m.SenderInfo);
  a.Guid(m.KindGUID);
  a.Var(m.Data);
}

template <class A> void X(A& a, TrotLinkData& r) {
  a.Pod(r.SessionId);
  a.Guid(r.SessionGUID);
  a.Guid(r.RequestGUID);
  XList(a, r.AppliedTags, [](A& b, TGUID& g) { b.Guid(g); });
  XList(a, r.Messages, [](A& b, TrotReceivedMessage& m) { X(b, m); });
}

template <class A> void X(A& a, TrotSecurityPrivileges& r) {
  XList(a, r, [](A& b, TrotSecurityPrivilege& p) {
    b.Guid(p.ObjectGUID);
    b.Pod(p.Rights);
  });
}

template <class A> void X(A& a, TrotUserProfiles& r) {
  XList(a, r, [](A& b, TrotUserProfile& p) {
    b.Guid(p.ProfileGUID);
    b.Text(p.ProfileName);
    b.Text(p.ProfileText);
    XBool(b, p.ProfileFlag);
  });
}

template <class A> void X(A& a, TrotBlockedInfo& r) {
  XList(a, r, [](A& b, TrotBlockedResource& res) {
    b.Text(res.Resource);
    XList(b, res.Blockers, [](A& c, TrotBlockerInfo& i) {
      XBool(c, i.Exclusive);
      c.Text(i.ComputerName);
      c.Text(i.ComputerLoginName);
      c.Text(i.ApplicationName);
      c.Wide(i.ServerName);
      c.Wide(i.UserName);
      c.Pod(i.LockTime);
    });
  });
}

template <class A> void X(A& a, TrotPrintTree& r) {
  XList(a, r.Folders, [](A& b, TrotPrintFolder& f) {
    b.Pod(f.FolderId);
    b.Pod(f.ParentFolderId);
    b.Guid(f.FolderGUID);
    b.Var(f.FolderName);
  });
  XList(a, r.Forms, [](A& b, TrotPrintForm& f) {
    b.Pod(f.FormId);
    b.Pod(f.FolderId);
    b.Guid(f.FormGUID);
    b.Var(f.FormName);
    XBool(b, f.FormFlag);
    b.Guid(f.CategoryGUID);
    b.Guid(f.TechnologyGUID);
    b.Pod(f.FormVersion);
    b.Pod(f.FormTime);
    b.Wide(f.FormDescription);
    XBool(b, f.FormFlag2);
    XBool(b, f.FormFlag3);
  });
}

template <class A> void X(A& a, TrotLocalProviderSynchros& r) {
  XList(a, r, [](A& b, TrotLocalProviderSynchro& s) {
    b.Text(s.ProviderName);
    b.Bytes(s.SyncVersion);
    b.Pod(s.SyncStamp);
    b.Pod(s.SyncCount);
    XBool(b, s.SyncFlag);
    b.Bytes(s.SyncKey);
    b.Var(s.SyncParams);
  });
}

template <class T> Variant WriteRecord(const T& Value) {
  T& v = const_cast<T&>(Value); // the writers only read
  TSizer sizer;
  X(sizer, v);
  Variant out = VarArrayCreate({0, static_cast<int32_t>(sizer.Size) - 1}, varByte);
  if (sizer.Size) {
    TVarArrayLockGuard guard(out);
    TWriter w{guard.Bytes()};
    X(w, v);
  }
  return out;
}

template <class T> void ReadRecord(const Variant& Data, T& Value) {
  if (Data.VarType() != (varArray | varByte) || VarArrayDimCount(Data) != 1) Short();
  TReader r{static_cast<const uint8_t*>(VarArrayData(Data)), VarArrayElementCount(Data)};
  T fresh{};
  X(r, fresh);
  Value = std::move(fresh);
}

bool IsNameArray(const Variant& V) {
  return V.VarType() == (varArray | varByte) && VarArrayDimCount(V) == 1;
}

bool NameEquals(const Variant& NameArray, const std::string& Name) {
  if (VarArrayElementCount(NameArray) != Name.size()) return false;
  return Name.empty() || std::memcmp(VarArrayData(NameArray), Name.data(), Name.size()) == 0;
}

// Checks the list's shape: -1 when malformed, else the element count.
int32_t CheckedCount(const Variant& List) {
  if (!VarIsArray(List) || VarArrayDimCount(List) != 1 || VarArrayHighBound(List, 1) < 0) return -1;
  return static_cast<int32_t>(VarArrayHighBound(List, 1) - VarArrayLowBound(List, 1) + 1);
}

Variant NameBytes(const std::string& Name) {
  Variant a = VarArrayCreate({0, static_cast<int32_t>(Name.size()) - 1}, varByte);
  if (!Name.empty()) {
    TVarArrayLockGuard g(a);
    std::memcpy(g.Data(), Name.data(), Name.size());
  }
  return a;
}

} // namespace

#define ROT_RECORD_IMPL(Type, Name)                                                                                      \
  Variant Write##Name(const Type& Value) { return WriteRecord(Value); }                                                 \
  void Read##Name(const Variant& Data, Type& Value) { ReadRecord(Data, Value); }
ROT_RECORD_IMPL(TrotClientInfo, ClientInfo)
ROT_RECORD_IMPL(TrotServerInfo, ServerInfo)
ROT_RECORD_IMPL(TrotSessionInfo, SessionInfo)
ROT_RECORD_IMPL(TrotRestrictedAccessInfo, RestrictedAccessInfo)
ROT_RECORD_IMPL(TrotReceivedMessage, ReceivedMessage)
ROT_RECORD_IMPL(TrotLinkData, LinkData)
ROT_RECORD_IMPL(TrotSecurityPrivileges, SecurityPrivileges)
ROT_RECORD_IMPL(TrotUserProfiles, UserProfiles)
ROT_RECORD_IMPL(TrotBlockedInfo, BlockedInfo)
ROT_RECORD_IMPL(TrotPrintTree, PrintTree)
ROT_RECORD_IMPL(TrotLocalProviderSynchros, LocalProviderSynchros)
#undef ROT_RECORD_IMPL

int32_t FindNamedValue(const Variant& List, const std::string& Name) {
  int32_t n = CheckedCount(List);
  if (n < 0) return -1;
  int32_t lo = VarArrayLowBound(List, 1);
  for (int32_t i = 0; i < n; ++i) {
    Variant e = VarArrayGet(List, {lo + i});
    if (!VarIsArray(e) || VarArrayDimCount(e) != 1 || VarArrayHighBound(e, 1) != 1) return -1;
    Variant name = VarArrayGet(e, {VarArrayLowBound(e, 1)});
    if (!IsNameArray(name)) return -1;
    if (NameEquals(name, Name)) return i;
  }
  return -1;
}

Variant GetNamedValue(const Variant& List, const std::string& Name) {
  int32_t i = FindNamedValue(List, Name);
  if (i < 0) return Variant();
  Variant e = VarArrayGet(List, {VarArrayLowBound(List, 1) + i});
  return VarArrayGet(e, {VarArrayLowBound(e, 1) + 1});
}

void AddNamedValue(Variant& List, const std::string& Name, const Variant& Value) {
  Variant pair = VarArrayOf({NameBytes(Name), Value});
  if (VarIsArray(List) && VarArrayDimCount(List) == 1) {
    int32_t hi = VarArrayHighBound(List, 1);
    VarArrayRedim(List, hi + 1);
    VarArrayPut(List, pair, {hi + 1});
  } else {
    List = VarArrayOf({pair});
  }
}

void SetNamedValue(Variant& List, const std::string& Name, const Variant& Value) {
  int32_t i = FindNamedValue(List, Name);
  if (i < 0) {
    AddNamedValue(List, Name, Value);
    return;
  }
  int32_t at = VarArrayLowBound(List, 1) + i;
  Variant e = VarArrayGet(List, {at});
  VarArrayPut(e, Value, {VarArrayLowBound(e, 1) + 1});
  VarArrayPut(List, e, {at});
}

std::string NamedValueName(const Variant& List, int32_t Index) {
  Variant e = VarArrayGet(List, {VarArrayLowBound(List, 1) + Index});
  Variant name = VarArrayGet(e, {VarArrayLowBound(e, 1)});
  if (!IsNameArray(name)) return {};
  return std::string(static_cast<const char*>(VarArrayData(name)), VarArrayElementCount(name));
}

std::string rotVarToKeyText(const Variant& Value) {
  Variant v = Value.Resolved();
  uint32_t t = v.VarType();
  if (t == varEmpty || t == varNull) return "null";
  if (t == varBoolean) return v.AsBoolean() ? "1" : "0";
  if (t == varSmallint || t == varInteger || t == varShortInt || t == varByte || t == varWord || t == varLongWord ||
      t == varInt64)
    return std::to_string(v.AsInt64());
  if (t == varUInt64) return std::to_string(static_cast<uint64_t>(v.RawInt64()));
  if (t == varOleStr || t == varString) {
    std::string s = v.AsString(), out = "'";
    for (char c : s) {
      if (c == '\'') out += '\'';
      out += c;
    }
    return out + "'";
  }
  if (t == varSingle || t == varDouble || t == varCurrency) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v.AsDouble());
    return buf;
  }
  if (t == varDate) {
    // Days since 30 Dec 1899 -> civil date and time to the millisecond.
    double d = v.AsDouble();
    int64_t ms = static_cast<int64_t>(std::llround(std::fabs(d - std::trunc(d)) * 86400000.0));
    int64_t days = static_cast<int64_t>(std::trunc(d)) - 25569; // days since 1970-01-01
    if (ms >= 86400000) {
      ms -= 86400000;
      ++days;
    }
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t dd = doy - (153 * mp + 2) / 5 + 1;
    int64_t mm = mp < 10 ? mp + 3 : mp - 9;
    if (mm <= 2) ++y;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld%02lld%02lld%02lld%02lld%02lld%03lld", (long long)y, (long long)mm,
                  (long long)dd, (long long)(ms / 3600000), (long long)(ms / 60000 % 60), (long long)(ms / 1000 % 60),
                  (long long)(ms % 1000));
    return buf;
  }
  if (t & varArray) {
    TGUID g;
    if (rotVariantToGuid(v, g)) return rotGuidToText(g);
    if (VarArrayDimCount(v) != 1) return "unknown";
    std::string out;
    for (int32_t i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i) {
      out += rotVarToKeyText(VarArrayGet(v, {i}));
      out += ';';
    }
    if (!out.empty()) out.pop_back();
    return out;
  }
  return "unknown";
}

std::string FormatNamedValueKey(const std::string& Name, const Variant& Value) {
  return AsciiLowerCase(Name) + ":" + rotVarToKeyText(Value);
}

std::string FormatNamedValueKeyEx(const std::string& TableName, const std::string& ItemName, const Variant& Value) {
  std::string key = AsciiLowerCase(TableName) + ":" + AsciiLowerCase(ItemName);
  if (!Value.IsEmpty() && !Value.IsNull()) key += ":" + rotVarToKeyText(Value);
  return key;
}

std::string FormatPrintFormKey(int32_t Id) { return "as_printform:" + std::to_string(Id); }
std::string FormatPrintFolderKey(int32_t Id) { return "as_printfolder:" + std::to_string(Id); }

std::string NewGUIDText() {
  // 64 characters: no capitals and nothing a file name may not hold.
  static const char16_t abc[] = u"0123456789abcdefghijklmnopqrstuvwxyz!#$%&'()+,-.;@[]^_`{}~абвгде";
  static_assert(sizeof(abc) / sizeof(abc[0]) == 65);
  auto b = RandomGuidBytes();
  std::u16string out;
  for (size_t i = 0; i < 16; i += 3) {
    uint32_t v = uint32_t(b[i]) << 16;
    if (i + 1 < 16) v |= uint32_t(b[i + 1]) << 8;
    if (i + 2 < 16) v |= b[i + 2];
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < 16 ? abc[(v >> 6) & 63] : u'=';
    out += i + 2 < 16 ? abc[v & 63] : u'=';
  }
  return WideToUtf8(out);
}

int32_t SafeArrayElementCount(const Variant& Array) {
  if (!VarIsArray(Array)) throw Exception("Неверный тип массива");
  return VarArrayHighBound(Array, 1) + 1;
}
