// Seeds of the runtime's readers: typed XML, multi-language values, variant buffers, scanner and
// codec texts, system texts, and the settings and version files read beside the program.
#include <sstream>

#include "fuzz/seeds/FuzzSeeds.h"
#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

// The buffer is sized before anything is written, so GetVariantBufferSize and WriteVariantToBuffer
// must agree on the byte count for every kind of variant.
TSeedBytes Buffer(const Variant& V) {
  TSeedBytes out(static_cast<size_t>(GetVariantBufferSize(V)));
  TpulWriteCursor w(out.data(), out.size());
  WriteVariantToBuffer(w, V);
  return out;
}

// Array bounds are inclusive: four bytes give 0 to 3, and an empty string gives 0 to -1, an array
// without elements. In that case the lock and the copy are skipped.
Variant ByteArray(const std::string& Bytes) {
  Variant a = VarArrayCreate({0, static_cast<int32_t>(Bytes.size()) - 1}, varByte);
  if (!Bytes.empty()) {
    TVarArrayLockGuard g(a);
    std::copy(Bytes.begin(), Bytes.end(), static_cast<char*>(g.Data()));
  }
  return a;
}

// Both calls work on the same string, so the second language joins the first in a single value.
Variant MLValue() {
  std::string bytes;
  MLSetTextBytes(bytes, LanguageCodeToId("RUS"), u"Гостиница «Астория»");
  MLSetTextBytes(bytes, LanguageCodeToId("EN"), u"Astoria hotel");
  return Variant(bytes);
}

// Covers simple values, a byte array holding a zero, and an array nested in an array. The byte
// string gives its length of 4, as its last byte is a zero that a plain literal could not tell
// from the terminator.
void VariantBufferSeeds() {
  const std::pair<const char*, Variant> values[] = {
      {"int", Variant(42)},
      {"null", Variant::Null()},
      {"text", Variant(u"Путёвка в Сочи")},
      {"double", Variant(3.25)},
      {"date", Variant(TDateTime(45351.75))},
      {"bool", Variant(true)},
      {"currency", Variant(Currency::FromDouble(1999.99))},
      {"bytes", ByteArray(std::string("\x01\x02\xff\x00", 4))},
      {"array", VarArrayOf({Variant(1), Variant(u"два"), Variant::Null(), VarArrayOf({Variant(3.5)})})},
      {"ml", MLValue()},
  };
  for (auto& [name, v] : values) WriteSeed("fuzz_variant_buffer", name, Buffer(v));
}

void MLSeeds() {
  std::string bytes;
  MLVariantBytes(MLValue(), bytes);
  // The value holds texts for RUS and EN only, so DEU gives the reader a language that is not
  // there.
  for (const char* lang : {"RUS", "EN", "DEU"}) {
    TpulLanguageId id = LanguageCodeToId(lang);
    std::string seed(4, '\0');
    // The language id goes in front of the value, low byte first: an id of 0x0419 would become the
    // bytes 19 04 00 00.
    for (int i = 0; i < 4; ++i) seed[i] = static_cast<char>(id >> (8 * i));
    WriteSeed("fuzz_ml_bytes", std::string("value-") + lang, seed + bytes);
  }
  // A zero id with no value bytes after it, the shortest input that still has a whole id.
  WriteSeed("fuzz_ml_bytes", "empty", std::string(4, '\0'));
}

void TypedXMLSeeds() {
  auto doc = CreateXMLDocument("Profile", "UTF-8");
  auto root = doc.DocumentElement();
  const std::string ns;
  // The first pass writes every type with the attribute flag on the root element, the second
  // writes the same names without it one level down.
  for (bool attribute : {true, false}) {
    WriteXMLInteger(root, "Left", ns, -120, attribute);
    // 2 to the power of 50 does not fit in 32 bits, so a reader that narrows the value would lose
    // it.
    WriteXMLInt64(root, "Big", ns, int64_t(1) << 50, attribute);
    WriteXMLDateTime(root, "Created", ns, TDateTime(45351.5123), attribute);
    WriteXMLDate(root, "Day", ns, TDateTime(45351), attribute);
    WriteXMLFloat(root, "Float", ns, TDateTime(45352.25), attribute);
    WriteXMLBoolean(root, "Maximized", ns, true, attribute);
    // The text holds angle brackets, an ampersand and quotes, which have to be escaped in XML,
    // next to Cyrillic letters.
    WriteXMLString(root, "Name", ns, "Рабочий стол <главный> & \"второй\"", attribute);
    WriteXMLGUID(root, "GUID", ns, StringToGUID("{841D6DB7-5196-4056-845F-87F3A8A4B53B}"), attribute);
    WriteXMLBytes(root, "Bytes", ns, ByteArray("\x10\x20\x30"), attribute);
    // The stream is made anew in each pass because reading uses it up. The length of 4 is needed
    // as the data begins with a zero byte.
    std::istringstream stream(std::string("\x00\x01\x02\xfe", 4));
    WriteXMLStream(root, "Stream", ns, 0, stream, attribute);
    // Moving down here gives the second pass its own element; after that pass one more, empty
    // Child is left inside it.
    root = AddXMLChild(root, "Child", ns);
  }
  // The root variable now points at the innermost Child, so the title asks the document for its
  // top element again.
  WriteXMLMLText(doc.DocumentElement(), "Title", ns, MLValue());
  WriteSeed("fuzz_typed_xml", "profile.xml", GetXMLDocumentText(doc));
  WriteSeed("fuzz_typed_xml", "floats.xml",
            "<R a=\"1.5\" b=\"-0.25E3\" c=\"2024-02-29\" d=\"45351,5\" e=\"1e308\" f=\"nan\"><x>12.75</x></R>");
}

void TextSeeds() {
  WriteSeed("fuzz_text_codecs", "cyrillic", std::string("Бронирование тура — «Сочи»"));
  WriteSeed("fuzz_text_codecs", "ansi", std::string("\xc1\xf0\xee\xed\xfc \x97 \xab\xbb", 10));
  // The seven Cyrillic letters take 14 bytes in UTF-8 and the two control bytes make 16, which
  // encode to 24 characters with two padding signs. Leaving out the count would cut the text at
  // the zero byte.
  WriteSeed("fuzz_text_codecs", "base64", Base64EncodeToString("Путёвка\x00\x01", 16));
  WriteSeed("fuzz_text_codecs", "utf16", std::string("\x1f\x04\x43\x04\x00\xd8\x41\x00", 8));
  // Scanner: the first byte's bits choose "minus starts a number" and "skip comments".
  const char* texts[] = {"Name = 'Иван' and Count >= -12.5e3 /* c */ -- x",
                         "#2024-03-01# + 1.25 * (a - b) <> [Field Name]",
                         "\"quoted \"\" text\" , ; ( ) 0x1F $"};
  int n = 0;
  // Each text is written twice, with both flag bits clear and with both set. The counter runs
  // across both loops, so the second text gives text-2 and text-3.
  for (const char* t : texts)
    for (char flags : {'\0', '\3'}) WriteSeed("fuzz_simple_scanner", "text-" + std::to_string(n++), flags + std::string(t));
  WriteSeed("fuzz_runtime_readers", "os-release",
            std::string("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                        "ID=debian\n# comment\nHOME_URL='https://www.debian.org/'\n"));
  WriteSeed("fuzz_runtime_readers", "version", std::string("3.0.60.1"));
  WriteSeed("fuzz_runtime_readers", "locale", std::string("ru_RU.UTF-8@euro"));
}

// The selector 0 is built as a string of its own, since a literal that starts with a zero byte
// would convert to an empty string. The version seed starts with 1 and has no zero bytes, so it
// can be one literal; its UTF-8 byte order mark comes after the selector.
void SettingsFileSeeds() {
  // First byte: 0 a settings file, 1 a version file; the rest is the file.
  WriteSeed("fuzz_settings_files", "registry",
            std::string(1, '\0') + std::string("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmar\\voyadesk]\r\n"
                        "\"Name\"=\"Рабочий стол\"\r\n\"Count\"=dword:0000001e\r\n\"Path\"=expand:\"%HOME%/x\"\r\n"
                        "\"Esc\"=\"a\\\"b\\\\c\"\r\n\r\n[Software\\Velmar\\voyadesk\\Sub]\r\n@=\"default\"\r\n"));
  WriteSeed("fuzz_settings_files", "version",
            std::string("\1\xEF\xBB\xBF# version block\nFileVersion=3.0.60.1\nProductVersion = 3.0.0.0\n"
                        "Translation=041904E3\nFileDescription=Рабочий стол агентства\n; end\n"));
}

} // namespace

// The groups share no state and write under different targets, so their order is free.
void WriteRuntimeSeeds() {
  VariantBufferSeeds();
  MLSeeds();
  TypedXMLSeeds();
  TextSeeds();
  SettingsFileSeeds();
}
