/*
 * Exercises the XML layer from creating and parsing documents to schema validation, node lookup,
 * tree editing and files. Many tests build or load a document, act on its nodes and compare the
 * serialized text, so exact output such as escapes, line ends and namespace declarations is part
 * of the contract. Schemas are obtained through source objects and kept in collections that
 * documents share by namespace pattern. Registered patterns outlive a document, so the test that
 * registers one also removes it.
 */
#include "runtime/pulXmlUtils.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulUnicode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>
#include <sstream>

namespace {

const char* const kNs = "urn:schemas-velmarsoft-ru:rot-RESTAccess";

// Counts how often its schema is asked for.
class TCountingSource : public IpulXMLSchemaSource {
public:
  explicit TCountingSource(std::string Text) : FText(std::move(Text)) {}
  // The text is parsed anew on each call, so Calls shows how often the schema was really fetched
  // instead of reused.
  TpulXMLDocument GetSchema() override {
    ++Calls;
    return LoadXMLDocumentFromText(FText, true);
  }
  int Calls = 0;

private:
  std::string FText;
};

// Count must be an integer and, because of elementFormDefault, must be in the target namespace
// too. The test documents meet this with a default namespace on Item, which Count inherits.
std::string SimpleSchema(const std::string& ns) {
  return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace=")" + ns +
         R"(" elementFormDefault="qualified"><xs:element name="Item"><xs:complexType><xs:sequence>)"
         R"(<xs:element name="Count" type="xs:int"/></xs:sequence></xs:complexType></xs:element></xs:schema>)";
}

}  // namespace

TEST(XmlDocuments, CreateWritesDeclarationAndRoot) {
  TpulXMLDocument doc = CreateXMLDocument("Root", "UTF-8");
  EXPECT_TRUE(doc.HasXMLDeclaration());
  EXPECT_EQ(doc.DocumentElement().NodeName(), "Root");
  EXPECT_EQ(doc.DocumentElement().NamespaceURI(), "");
  EXPECT_EQ(GetXMLDocumentText(doc), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root/>\n");
  // An empty encoding means that no declaration is written, not that one is written without an
  // encoding.
  EXPECT_EQ(GetXMLDocumentText(CreateXMLDocument("Root", "")), "<Root/>\n");

  // The three lists run in parallel: prefix, schema source and namespace at the same index belong
  // together. The prefix of x:Root selects urn:x from them.
  TpulXMLDocument ns = CreateXMLDocumentEx("x:Root", "", {"", "x", "y"}, {nullptr, nullptr, nullptr},
                                           {"urn:default", "urn:x", "urn:y"});
  TpulXMLNode root = ns.DocumentElement();
  EXPECT_EQ(root.NamespaceURI(), "urn:x");
  EXPECT_EQ(root.NodeName(), "x:Root");
  // The default namespace is declared only when it is the root's.
  EXPECT_EQ(root.XML(), "<x:Root xmlns:x=\"urn:x\" xmlns:y=\"urn:y\"/>");
  // One prefix and one namespace but no source: lists of unequal length are refused.
  EXPECT_THROW(CreateXMLDocumentEx("Root", "", {"a"}, {}, {"urn:a"}), Exception);
}

TEST(XmlDocuments, ParseErrorsNameReasonLineAndSource) {
  // B is closed by C on the third line. The message is made of the parser's reason, the line
  // number and the source line itself, separated by CR LF.
  const std::string text = "<Root>\n  <A>1</A>\n  <B>2</C>\n</Root>";
  try {
    LoadXMLDocumentFromText(text, false);
    FAIL();
  } catch (const EpulXMLParseError& e) {
    EXPECT_EQ(e.ParseError().Line, 3);
    EXPECT_NE(e.ParseError().ErrorCode, 0);
    std::string m = e.Message();
    EXPECT_NE(m.find(e.ParseError().Reason + "\r\nСтрока: 3\r\n  <B>2</C>"), std::string::npos) << m;
  }
  // The faulty line has 62 characters: an opening bracket, 60 letters and a closing bracket. The
  // message quotes just 40 of them, so a huge line cannot swell it.
  const std::string longLine = "<R>\n<" + std::string(60, 'a') + ">";
  try {
    LoadXMLDocumentFromText(longLine, false);
    FAIL();
  } catch (const EpulXMLParseError& e) {
    auto tail = e.Message().substr(e.Message().rfind("\r\n") + 2);
    EXPECT_EQ(tail.size(), 40u);
  }
  // Besides broken tags the list holds an undeclared prefix, a repeated attribute, bare text
  // without a root and an entity that was never defined.
  for (const char* bad : {"", "<a>", "<a></b>", "<p:a/>", "<a x='1' x='2'/>", "text", "<a>&undefined;</a>"})
    EXPECT_FALSE(IsWellFormedXML(bad)) << bad;
  EXPECT_TRUE(IsWellFormedXML("<a><![CDATA[x<y]]></a>"));
  // Document types are refused: no entity expansion tricks, no external references.
  std::string laughs = "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY a 'aaaaaaaaaa'>"
                       "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]><l>&c;</l>";
  // c stands for ten b, b for ten a and a for ten letters, so this short text would grow to 1000
  // characters if it were expanded.
  EXPECT_THROW(LoadXMLDocumentFromText(laughs, false), EpulXMLParseError);
  EXPECT_FALSE(IsWellFormedXML("<!DOCTYPE r SYSTEM 'file:///etc/passwd'><r/>"));
}

TEST(XmlDocuments, RootNamespaceMustBeOneOfTheGiven) {
  const std::string text = "<Root xmlns='urn:other'/>";
  // A root in the wrong namespace is well-formed XML, so it must raise a general Exception. The
  // handler for parse errors stands first to make that kind of error fail the test.
  try {
    LoadXMLDocumentFromText(text, false, {"urn:mine"}, {nullptr});
    FAIL();
  } catch (const EpulXMLParseError&) {
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Пространство имен корневого элемента XML документа не определено или некорректно");
  }
  EXPECT_NO_THROW(LoadXMLDocumentFromText(text, false));
  // Namespaces are compared without regard to case. The two lines after it differ in cause: a root
  // without a namespace, and then lists of unequal length.
  EXPECT_NO_THROW(LoadXMLDocumentFromText(text, false, {"URN:OTHER"}, {nullptr}));
  EXPECT_THROW(LoadXMLDocumentFromText("<Root/>", false, {"urn:mine"}, {nullptr}), Exception);
  EXPECT_THROW(LoadXMLDocumentFromText("<Root/>", false, {"urn:mine"}, {}), Exception);
}

TEST(XmlDocuments, AnsiTextHonoursItsDeclaredEncoding) {
  // The six bytes are the word in windows-1251, one byte per letter. They are not valid UTF-8, so
  // the expected text can appear only if the declaration is obeyed.
  std::string bytes = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><R>\xCF\xF0\xE8\xE2\xE5\xF2</R>";
  TpulXMLDocument doc = LoadXMLDocumentFromAnsiText(bytes, false);
  EXPECT_EQ(doc.DocumentElement().Text(), "Привет");
  EXPECT_EQ(doc.Encoding(), "windows-1251");
  // Text is already decoded: the declaration does not apply.
  TpulXMLDocument t = LoadXMLDocumentFromText(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?><R>Привет</R>", false);
  EXPECT_EQ(t.DocumentElement().Text(), "Привет");
  TpulXMLDocument v = LoadXMLDocumentFromVariant(Variant(std::u16string(u"<R a='1'/>")), false);
  EXPECT_EQ(v.DocumentElement().GetAttribute("a"), "1");
  // A variant that holds a number is refused rather than converted to text.
  EXPECT_THROW(LoadXMLDocumentFromVariant(Variant(5), false), Exception);
}

TEST(XmlSchemas, DocumentsOfANamespaceShareOneCollectionAndValidate) {
  const std::string ns = "urn:test:shared";
  // The trailing asterisk matches any ending, so urn:test:shared falls under this pattern and its
  // documents get one schema collection.
  RegisterXMLSchemaNamespace("urn:test:*");
  auto source = std::make_shared<TCountingSource>(SimpleSchema(ns));
  const std::string good = "<Item xmlns='" + ns + "'><Count>5</Count></Item>";
  const std::string bad = "<Item xmlns='" + ns + "'><Count>five</Count></Item>";
  TpulXMLDocument a = LoadXMLDocumentFromText(good, true, {ns}, {source});
  TpulXMLDocument b = LoadXMLDocumentFromText(good, true, {ns}, {source});
  EXPECT_EQ(a.Schemas(), b.Schemas());
  // The first load fetches the schema and the second finds it in the shared collection. Without
  // sharing the count would be 2.
  EXPECT_EQ(source->Calls, 1);
  EXPECT_TRUE(IsValidXMLDocument(a));
  // With validation on, invalid content stops the load. With it off the same text loads, and
  // ValidateXMLDocument later reports the fault through its result and err instead of throwing.
  EXPECT_THROW(LoadXMLDocumentFromText(bad, true, {ns}, {source}), EpulXMLParseError);
  TpulXMLDocument c = LoadXMLDocumentFromText(bad, false, {ns}, {source});
  TpulXMLParseError err;
  EXPECT_FALSE(ValidateXMLDocument(c, err));
  EXPECT_NE(err.ErrorCode, 0);
  EXPECT_FALSE(err.Reason.empty());

  // No matching pattern: the common collection of the empty pattern.
  auto other = std::make_shared<TCountingSource>(SimpleSchema("urn:elsewhere"));
  TpulXMLDocument d = LoadXMLDocumentFromText("<Item xmlns='urn:elsewhere'><Count>1</Count></Item>", true,
                                              {"urn:elsewhere"}, {other});
  EXPECT_NE(d.Schemas(), a.Schemas());
  EXPECT_TRUE(d.Schemas()->Contains("URN:ELSEWHERE"));
  // The registration belongs to the process, not to the documents, and would otherwise affect
  // later tests.
  UnregisterXMLSchemaNamespace("urn:test:*");
}

TEST(XmlSchemas, RESTAccessEntityCreatesValidatesAndLoads) {
  TpulXSDResourceEntityList list(nullptr, "urn:schemas-velmarsoft-ru:rot-REST*");
  list.Add("RESTAccess", "", kNs, "rotRESTAccessXSD");
  // Names are found without regard to case. The entity is a reference to something the list holds,
  // so the list must outlive it.
  TpulXSDResourceEntity& entity = list.Find("restaccess");
  try {
    list.Find("Missing");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Ресурс Missing не найден");
  }

  TpulXMLDocument doc = entity.CreateDocument("Security");
  TpulXMLNode root = doc.DocumentElement();
  EXPECT_EQ(root.NamespaceURI(), kNs);
  root.SetAttribute("UserAlias", "admin");
  // The namespace has to be given again. An element made without it would be written with an empty
  // xmlns and would not match the expected text or the schema.
  TpulXMLNode pw = doc.CreateElement("PlainPassword", kNs);
  // AppendChild returns the node it added, so the text goes into the password element and not into
  // the root.
  root.AppendChild(pw).SetText("секрет");
  std::string text = GetXMLDocumentText(doc);
  EXPECT_NE(text.find("<Security xmlns=\"urn:schemas-velmarsoft-ru:rot-RESTAccess\" UserAlias=\"admin\">"
                      "<PlainPassword>секрет</PlainPassword></Security>"),
            std::string::npos)
      << text;
  EXPECT_TRUE(entity.IsValidText(text));
  // IsValidText answers false for empty, malformed and invalid text alike. LoadDocument with
  // validation turned on throws instead.
  EXPECT_FALSE(entity.IsValidText(""));
  EXPECT_FALSE(entity.IsValidText("<Security xmlns='urn:schemas-velmarsoft-ru:rot-RESTAccess'/>"));  // no UserAlias
  EXPECT_FALSE(entity.IsValidText("<Security UserAlias='a'/>"));
  EXPECT_FALSE(entity.IsValidText("<Security"));
  TpulXMLDocument loaded = entity.LoadDocument(Variant(Utf8ToWide(text)), true);
  EXPECT_EQ(FindXMLChild(loaded.DocumentElement(), "PlainPassword", kNs).Text(), "секрет");
  EXPECT_THROW(entity.LoadDocument(Variant("<Security xmlns='urn:schemas-velmarsoft-ru:rot-RESTAccess'/>"), true),
               EpulXMLParseError);
  // RESTRequest takes child elements the schema does not name, whereas Security must have its
  // UserAlias.
  EXPECT_TRUE(entity.IsValidText("<RESTRequest xmlns='urn:schemas-velmarsoft-ru:rot-RESTAccess'><Any x='1'>t</Any></RESTRequest>"));
}

TEST(XmlNodes, LookupValuesAndPaths) {
  TpulXMLDocument doc = LoadXMLDocumentFromText(
      "<Root xmlns='urn:n' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>"
      "<Child Lang='RU'><Node>a<!--c-->b</Node></Child><Empty/><Nil xsi:nil='TRUE'/></Root>",
      false);
  TpulXMLNode root = doc.DocumentElement();
  // The namespace is compared without regard to case, but the name must match exactly, as the
  // search for child shows.
  TpulXMLNode child = FindXMLChild(root, "Child", "URN:N");
  ASSERT_TRUE(child);
  EXPECT_FALSE(FindXMLChild(root, "child", "urn:n"));
  EXPECT_FALSE(FindXMLChild(root, "Child", ""));
  // Lang has no prefix and hence no namespace in XML. The lookup still finds it when asked for the
  // namespace of its element, but not for a foreign one.
  TpulXMLNode lang = FindXMLAttribute(child, "Lang", "urn:n");
  ASSERT_TRUE(lang);
  // The path of an attribute is just its own step, without the elements above it.
  EXPECT_EQ(GetXMLNodePath(lang), "@Lang");
  EXPECT_EQ(GetXMLNodePath(child), "/Root/Child");
  EXPECT_EQ(GetXMLNodePath(doc.AsNode()), "/");
  EXPECT_FALSE(FindXMLAttribute(child, "Lang", "urn:other"));
  EXPECT_EQ(GetXMLNodeValue(lang), "RU");
  TpulXMLNode node = FindXMLChild(child, "Node", "urn:n");
  // The comment splits the content into two text nodes, and the value is that of the first, so b
  // is not included.
  EXPECT_EQ(GetXMLNodeValue(node), "a");

  TpulXMLNode empty = FindXMLChild(root, "Empty", "urn:n");
  EXPECT_EQ(GetXMLNodeValue(empty), "");
  // The element has no text node yet, so setting the value has to create one.
  SetXMLNodeValue(empty, "v");
  EXPECT_EQ(empty.XML(), "<Empty>v</Empty>");
  TpulXMLNode nil = FindXMLChild(root, "Nil", "urn:n");
  // The mark is recognised in capitals too, although XML Schema writes it in lower case.
  EXPECT_TRUE(IsXMLNil(nil));
  RemoveXMLNil(nil);
  EXPECT_FALSE(IsXMLNil(nil));

  EXPECT_EQ(XMLPrefixOf("x:Name"), "x");
  EXPECT_EQ(XMLLocalNameOf("x:Name"), "Name");
  EXPECT_EQ(XMLLocalNameOf("Name"), "Name");
  EXPECT_EQ(FormatXMLQualifiedName("Name", "urn:x"), "{urn:x}Name");
  EXPECT_EQ(FormatXMLQualifiedName("Name", ""), "Name");

  ClearXMLChildNodes(child);
  RemoveXMLAttributes(child);
  EXPECT_EQ(child.XML(), "<Child/>");
  // Removed nodes stay usable while their document lives.
  EXPECT_EQ(node.NodeName(), "Node");
  // Clearing the children detached the node, so it has a name but no parent any more.
  EXPECT_FALSE(node.ParentNode());
}

TEST(XmlNodes, TreeEditingKeepsNamespacesRight) {
  TpulXMLDocument doc = CreateXMLDocumentEx("Root", "", {""}, {nullptr}, {"urn:a"});
  TpulXMLNode root = doc.DocumentElement();
  TpulXMLNode inNs = root.AppendChild(doc.CreateElement("In", "urn:a"));
  // Out has no namespace but sits under a root with a default one. An empty xmlns must be written,
  // or a reader would place Out in urn:a.
  TpulXMLNode noNs = root.AppendChild(doc.CreateElement("Out"));
  TpulXMLNode pre = root.AppendChild(doc.CreateElement("p:Other", "urn:b"));
  EXPECT_EQ(root.XML(), "<Root xmlns=\"urn:a\"><In/><Out xmlns=\"\"/><p:Other xmlns:p=\"urn:b\"/></Root>");
  // Parsing the output again shows that the written declarations give the same namespaces as the
  // tree in memory.
  TpulXMLDocument back = LoadXMLDocumentFromText(doc.XML(), false);
  auto kids = back.DocumentElement().ChildElements();
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0].NamespaceURI(), "urn:a");
  EXPECT_EQ(kids[1].NamespaceURI(), "");
  EXPECT_EQ(kids[2].NamespaceURI(), "urn:b");

  // Moving, copying from another document and removing.
  root.InsertBefore(noNs, inNs);
  EXPECT_EQ(root.FirstChild(), noNs);
  // The node belongs to another document, so a copy is added and the original stays where it was.
  // The root then has four child elements, and three after pre is removed.
  TpulXMLNode copied = root.AppendChild(kids[2]);
  EXPECT_NE(copied, kids[2]);
  EXPECT_EQ(copied.NamespaceURI(), "urn:b");
  root.RemoveChild(pre);
  EXPECT_EQ(root.ChildElements().size(), 3u);
  // The root is an ancestor of inNs, so this would close the tree into a ring.
  EXPECT_THROW(inNs.AppendChild(root), Exception);
  TpulXMLNode text = root.AppendChild(doc.CreateTextNode("x"));
  // A text added right after another text is merged into it. The first node then holds both
  // letters.
  root.AppendChild(doc.CreateTextNode("y"));
  EXPECT_EQ(GetXMLTextChild(root, false), text);
  EXPECT_EQ(text.NodeValue(), "xy");
}

TEST(XmlDocuments, SaveAndLoadFiles) {
  std::string name = ::testing::TempDir() + "xmlutils_test.xml";
  TpulXMLDocument doc = CreateXMLDocument("Root", "UTF-8");
  doc.DocumentElement().SetText("Текст");
  doc.SaveToFile(name);
  TpulXMLDocument back = LoadXMLDocumentFromFile(name, false);
  EXPECT_EQ(back.DocumentElement().Text(), "Текст");
  std::remove(name.c_str());
  // A missing file is reported with the same exception type as malformed content.
  EXPECT_THROW(LoadXMLDocumentFromFile(name, false), EpulXMLParseError);
  std::stringstream s("<a/>");
  // One character is consumed first to show that the stream is read from its beginning, not from
  // the current position.
  s.get();
  EXPECT_EQ(ReadOleStreamAsString(s), "<a/>");
}

TEST(XmlDocuments, TextIsWrittenAsUtf8AndReadBackWhateverTheEarlierForm) {
  // Attribute values and texts of a made document: characters beyond ASCII as themselves, the
  // five markup characters and the white space of attributes as the library escapes them.
  struct Case {
    const char* Value;
    const char* Attribute;
    const char* Text;
  } Cases[] = {
      {"Сочи", "Сочи", "Сочи"},
      {"Отель «Жемчужина» & <спа>", "Отель «Жемчужина» &amp; &lt;спа&gt;", "Отель «Жемчужина» &amp; &lt;спа&gt;"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; 'single'", "\"quoted\" 'single'"},
      {"строка\nвторая\tтаб", "строка&#10;вторая&#9;таб", "строка\nвторая\tтаб"},
      {"€ 😀", "€ 😀", "€ 😀"},
      {"&#x418;", "&amp;#x418;", "&amp;#x418;"},
  };
  // Line breaks and tabs are written as references in attributes, because a parser turns plain
  // ones there into spaces. In element text they stay as they are. Double quotes are escaped only
  // in attributes. The text &#x418; is data, so its ampersand is escaped and it returns as seven
  // characters, not as one letter.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    TpulXMLDocument Doc = CreateXMLDocument("Root", "UTF-8");
    TpulXMLNode Root = Doc.DocumentElement();
    Root.SetAttribute("Name", C.Value);
    TpulXMLNode Child = Doc.CreateElement("Text");
    Child.SetText(C.Value);
    Root.AppendChild(Child);
    const std::string Expected = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root Name=\"") + C.Attribute +
                                 "\"><Text>" + C.Text + "</Text></Root>\n";
    EXPECT_EQ(GetXMLDocumentText(Doc), Expected);
    EXPECT_EQ(Child.XML(), std::string("<Text>") + C.Text + "</Text>");
    // A document without a declaration writes the same.
    TpulXMLDocument Bare = CreateXMLDocument("Root", "");
    Bare.DocumentElement().SetAttribute("Name", C.Value);
    EXPECT_EQ(Bare.DocumentElement().XML(), std::string("<Root Name=\"") + C.Attribute + "\"/>");
    // The round trip proves that the escaping loses nothing, which comparing the written text
    // alone would not show.
    TpulXMLDocument Back = LoadXMLDocumentFromText(GetXMLDocumentText(Doc), false);
    EXPECT_EQ(Back.DocumentElement().GetAttribute("Name"), C.Value);
    EXPECT_EQ(Back.DocumentElement().FirstChild().Text(), C.Value);
  }
  // Texts written before with character references read as they did.
  const TpulXMLDocument Old = LoadXMLDocumentFromText(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root Name=\"&#x421;&#x43E;&#x447;&#x438; &amp; &#x1F600;\"/>\n", false);
  EXPECT_EQ(Old.DocumentElement().GetAttribute("Name"), "Сочи & 😀");
  // Saved to a file: UTF-8 bytes under the declared encoding, read back alike.
  char Name[] = "/tmp/xmlutf8XXXXXX";
  const int Fd = mkstemp(Name);
  ASSERT_GE(Fd, 0);
  close(Fd);
  TpulXMLDocument Doc = CreateXMLDocument("Root", "UTF-8");
  Doc.DocumentElement().SetAttribute("Name", "Сочи & 😀");
  Doc.SaveToFile(Name);
  std::ifstream In(Name, std::ios::binary);
  // The bytes are compared before any parser sees them, so a wrong encoding cannot be hidden by
  // decoding it the same wrong way.
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Bytes, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root Name=\"Сочи &amp; 😀\"/>\n");
  EXPECT_EQ(LoadXMLDocumentFromFile(Name, false).DocumentElement().GetAttribute("Name"), "Сочи & 😀");
  std::remove(Name);
}
