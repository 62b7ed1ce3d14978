/*
 * Follows connection settings from XML into configuration objects and back, then through a named
 * list kept in the configuration file, and last into a connection broker. A configuration holds
 * either one single set of properties or a row of alternatives, and much of the testing concerns
 * moving between these two forms. Property sets attach themselves to their configuration on
 * construction and detach on destruction. The list adds the rules on unique names and on the one
 * default entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "connection/garConnectionList.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulXmlValues.h"

namespace fs = std::filesystem;

namespace {

// The caller owns the document, so the returned element still has one behind it after the return.
// Each call replaces the document the previous element came from.
TpulXMLNode Element(TpulXMLDocument& Doc, const std::string& Xml) {
  Doc = LoadXMLDocumentFromText(Xml, false);
  return Doc.DocumentElement();
}

// Gives the written element as text; the tests search it for fragments, so additions elsewhere in
// the element do not upset them.
std::string Written(const TrotConnectionConfiguration& C) {
  auto doc = CreateXMLDocument("Connection", "UTF-8");
  C.WriteToXML(doc.DocumentElement());
  return doc.DocumentElement().XML();
}

} // namespace

TEST(ConnectionConfiguration, ReadAndWriteForms) {
  TpulXMLDocument doc;
  TrotConnectionConfiguration c;
  // The type is read in any case, "web" here, and written as "WEB". Without a Web element the
  // configuration still gets a single set filled with defaults, such as the 300000 timeout.
  c.ReadFromXML(Element(doc, "<Connection Type=\"web\"/>"));
  EXPECT_EQ(c.ConnectionType(), rotConnectionWEB);
  ASSERT_NE(c.SingleProperties(), nullptr);
  EXPECT_EQ(c.SingleProperties()->ReceiveTimeout(), 300000);
  EXPECT_FALSE(c.SingleProperties()->IgnoreInvalidCerts());
  std::string w = Written(c);
  EXPECT_NE(w.find("Type=\"WEB\""), std::string::npos);
  EXPECT_NE(w.find("<Web><URL"), std::string::npos) << w;

  // A web alternative with a password but no user writes no Login.
  c.SingleProperties()->SetPassword("x");
  EXPECT_EQ(Written(c).find("Login"), std::string::npos);
  c.SingleProperties()->SetUserName("u");
  EXPECT_NE(Written(c).find("<Login>"), std::string::npos);

  TrotConnectionConfiguration s;
  s.ReadFromXML(Element(doc, "<Connection Type=\"SOCKET\" Sync=\"false\"><Socket><Host>srv</Host></Socket></Connection>"));
  EXPECT_FALSE(s.Sync());
  EXPECT_EQ(s.SingleProperties()->Host(), "srv");
  // No port in the XML means 211, and the default is then written out explicitly.
  EXPECT_EQ(s.SingleProperties()->Port(), 211);
  std::string sw = Written(s);
  EXPECT_NE(sw.find("<Socket><Host>srv</Host><Port>211</Port></Socket>"), std::string::npos) << sw;
  EXPECT_EQ(sw.find("InterceptData"), std::string::npos);

  TrotConnectionConfiguration a;
  // Each child of ConnectionBroker counts as an alternative whatever its element name: X is read
  // just like Connection.
  a.ReadFromXML(Element(doc, "<Connection Type=\"SOCKET\"><ConnectionBroker><Connection Tag=\"one\"><Socket><Host>a</Host>"
                             "</Socket></Connection><X Tag=\"two\"><Socket><Host>b</Host><Port>5</Port></Socket></X>"
                             "</ConnectionBroker></Connection>"));
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Properties(1).Port(), 5);
  // With alternatives present there is no single set, so callers must expect null here.
  EXPECT_EQ(a.SingleProperties(), nullptr);
  std::string aw = Written(a);
  EXPECT_NE(aw.find("<ConnectionBroker><Connection Tag=\"one\">"), std::string::npos) << aw;
  // Keeps the first alternative, tagged "one", as the single set and drops the rest: the count
  // falls to 0 and index 0 throws.
  a.MoveFirstToSingle();
  EXPECT_EQ(a.SingleProperties()->Tag(), "one");
  EXPECT_EQ(a.Count(), 0);
  EXPECT_THROW(a.Properties(0), Exception);

  struct Bad {
    const char* Xml;
    const char* Message;
  } bad[] = {{"<Connection Type=\"\"/>", "Тип соединения с сервером не определен"},
             {"<Connection Type=\"FTP\"/>", "Тип соединения с сервером 'FTP' не поддерживается"}};
  for (auto& b : bad) {
    TrotConnectionConfiguration x;
    try {
      x.ReadFromXML(Element(doc, b.Xml));
      FAIL();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), b.Message);
    }
    EXPECT_EQ(x.ConnectionType(), rotConnectionWEB); // kept
  }
  TrotConnectionConfiguration port;
  // A missing port falls back to the default, but one that is not a number fails the read.
  EXPECT_THROW(port.ReadFromXML(Element(doc, "<Connection Type=\"SOCKET\"><Socket><Port>abc</Port></Socket></Connection>")),
               Exception);
}

// Properties objects join their configuration when made and leave it when freed; a second
// single set is refused.
TEST(ConnectionConfiguration, PropertiesJoinAndLeaveTheirConfiguration) {
  // Counts the change notices, to show that adding a property set reports to its configuration.
  struct TCounting : TrotConnectionConfiguration {
    int Changes = 0;
    void Changed(bool) override { ++Changes; }
  } c;
  auto* single = c.SingleProperties();
  ASSERT_NE(single, nullptr);
  try {
    // The constructor itself throws, so the language frees the memory and there is nothing to
    // delete.
    new TrotConnectionPropertiesConfiguration(c);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Переменная TrotConnectionConfiguration.FProperties уже была инициализирована ранее");
  }
  EXPECT_EQ(c.SingleProperties(), single);
  // The single set becomes alternative 0, which is why the next one made lands at index 1.
  c.MoveToAlternatives();
  int before = c.Changes;
  auto* extra = new TrotConnectionPropertiesConfiguration(c);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(&c.Properties(1), extra);
  EXPECT_EQ(extra->Port(), 211); // the defaults, set through the setters
  EXPECT_GT(c.Changes, before);
  // Deleting the object is enough; its destructor takes it out of the configuration.
  delete extra;
  EXPECT_EQ(c.Count(), 1);
  c.MoveFirstToSingle();
  // The pointer is unchanged after both moves: the set is handed over, not copied.
  EXPECT_EQ(c.SingleProperties(), single);
  delete single; // leaves: the configuration holds no properties now
  EXPECT_EQ(c.SingleProperties(), nullptr);
  EXPECT_EQ(c.Count(), 0);
  // Makes a new set, since the configuration has none left.
  c.UseSingleProperties();
  EXPECT_NE(c.SingleProperties(), nullptr);
}

// The label and the address of a server's proposal, and nothing else.
TEST(ConnectionConfiguration, ServerProposalTakesLabelAndAddressOnly) {
  struct Case {
    int Kind;
    // Own is the address before the proposal, Address the one expected after it. An https address
    // is not swapped for an http one, though http may replace http. Another scheme, or a URL with
    // a user and password in it, leaves the old address. Port 70000 is above 65535, so the host
    // becomes b and the port stays 211.
    const char *Own, *Proposal, *Tag, *Address;
  } cases[] = {
      {rotConnectionWEB, "https://a.example/", "<C Tag='t'><Web><URL>https://b.example/x</URL></Web></C>", "t", "https://b.example/x"},
      {rotConnectionWEB, "https://a.example/", "<C><Web><URL>http://b.example/x</URL></Web></C>", "", "https://a.example/"},
      {rotConnectionWEB, "http://a.example/", "<C><Web><URL>http://b.example/</URL></Web></C>", "", "http://b.example/"},
      {rotConnectionWEB, "http://a.example/", "<C><Web><URL>ftp://b.example/</URL></Web></C>", "", "http://a.example/"},
      {rotConnectionWEB, "http://a.example/", "<C><Web><URL>http://u:p@b.example/</URL></Web></C>", "", "http://a.example/"},
      {rotConnectionSOCKET, "a", "<C Tag='s'><Socket><Host>b</Host><Port>8211</Port></Socket></C>", "s", "b:8211"},
      {rotConnectionSOCKET, "a", "<C><Socket><Host>b</Host><Port>70000</Port></Socket></C>", "", "b:211"},
      {rotConnectionDCOM, "a", "<C><DCOM><ComputerName>b</ComputerName></DCOM></C>", "", "b"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.Proposal);
    TrotConnectionConfiguration c;
    c.SetConnectionType(k.Kind);
    auto& p = *c.SingleProperties();
    // One value goes into all three address fields; the connection kind decides which of them is
    // compared.
    p.SetURL(k.Own);
    p.SetHost(k.Own);
    p.SetComputerName(k.Own);
    p.SetUserName("own");
    TpulXMLDocument doc;
    p.ReadServerProposal(Element(doc, k.Proposal));
    EXPECT_EQ(p.Tag(), k.Tag);
    // Sockets are compared as host and port together, for example "b:8211".
    std::string address = k.Kind == rotConnectionWEB      ? p.URL()
                          : k.Kind == rotConnectionSOCKET ? p.Host() + ":" + std::to_string(p.Port())
                                                          : p.ComputerName();
    EXPECT_EQ(address, k.Address);
    EXPECT_EQ(p.UserName(), "own");
  }
}

TEST(ConnectionConfiguration, RemotingRegistry) {
  TGUID g{1, 2, 3, {4}};
  RegisterRemotingClass(g, false, true, "Первый");
  // A second registration under the same GUID changes nothing: one entry stays, with the first
  // name, and a single unregister empties the registry.
  RegisterRemotingClass(g, true, true, "Второй");
  auto list = RegisteredRemotingClasses();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "Первый");
  UnregisterRemotingClass(g);
  EXPECT_TRUE(RegisteredRemotingClasses().empty());
}

TEST(ConnectionList, NamesDefaultsAndFile) {
  auto dir = fs::temp_directory_path() / ("voya_list_" + std::to_string(getpid()));
  fs::remove_all(dir);
  TgarConfiguration cfg;
  cfg.DefaultPath = (dir / "bifcnfg.xml").string();
  cfg.ProductVersion = "3.0.60.1";
  auto& list = cfg.RegisterData<TgarConnectionListConfigurationData>();
  cfg.Load();
  auto& first = list.NewConfiguration();
  auto& second = list.NewConfiguration();
  // New entries get the first free name: the plain text, then the same with " 2".
  EXPECT_EQ(first.Name(), "Новое соединение");
  EXPECT_EQ(second.Name(), "Новое соединение 2");
  // The first entry of an empty list becomes the default unasked.
  EXPECT_TRUE(first.Default());
  EXPECT_FALSE(second.Default());
  auto& third = list.NewConfiguration();
  // There is one default at a time, so setting this one clears the first.
  third.SetDefault(true);
  EXPECT_FALSE(first.Default());
  // Removing the default entry hands the role to the entry at the front.
  list.Remove(&third);
  EXPECT_TRUE(list.Items(0).Default());
  first.SetConnectionType(rotConnectionSOCKET);
  first.SingleProperties()->SetHost("srv");
  TGUID db{0x95F5EA99, 0x12AB, 0x4F41, {0x96, 0x08, 0x43, 0xF4, 0xDB, 0xA1, 0x44, 0xC8}};
  first.SetDatabaseGUID(db);
  first.SetDatabaseName("Demo");
  cfg.Save();
  std::ifstream in(dir / "bifcnfg.xml");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("<ConnectionList>"), std::string::npos);
  EXPECT_NE(text.find("Default=\"true\""), std::string::npos);
  // The same GUID as the numbers above, in lower-case text with braces.
  EXPECT_NE(text.find("GUID=\"{95f5ea99-12ab-4f41-9608-43f4dba144c8}\""), std::string::npos) << text;

  TgarConfiguration again;
  again.DefaultPath = cfg.DefaultPath;
  again.ProductVersion = "3.0.60.1";
  auto& list2 = again.RegisterData<TgarConnectionListConfigurationData>();
  again.Load();
  ASSERT_EQ(list2.Count(), 2);
  EXPECT_EQ(list2.GetDefault()->Name(), "Новое соединение");
  EXPECT_EQ(list2.GetDefault()->DatabaseGUID(), db);
  // The search by name ignores case for Cyrillic letters as well.
  EXPECT_EQ(list2.FindByName("НОВОЕ СОЕДИНЕНИЕ 2"), &list2.Items(1));
  EXPECT_EQ(list2.Items(1).ConnectionType(), rotConnectionWEB);

  // Duplicate names differing in case fail the load.
  {
    std::ofstream out(dir / "bifcnfg.xml");
    out << "<Configuration><ConnectionList><Connection Name=\"Main\" Type=\"WEB\"/><Connection Name=\"main\" "
           "Type=\"WEB\"/></ConnectionList></Configuration>";
  }
  try {
    // Loads again into a configuration already filled; the message quotes the later of the two
    // clashing names.
    again.Load();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Соединение с сервером приложений 'main' уже существует"), std::string::npos);
  }
  fs::remove_all(dir);
}

TEST(ConnectionList, ApplyToBrokerAndTakeBack) {
  RegisterConnectionPropertiesClasses();
  TgarConnectionConfiguration c(nullptr);
  c.Reset();
  c.SetConnectionType(rotConnectionWEB);
  c.SingleProperties()->SetURL("https://server.example/app");
  c.SingleProperties()->SetProxy("proxy:3128");
  // The proxy address stays in the configuration, but switching its use off means the broker gets
  // an empty one.
  c.SingleProperties()->SetUseProxy(false);
  TgarConnectionBroker broker;
  ApplyConnectionConfiguration(c, broker);
  // A cast to a reference throws when the class is another, so this line also checks that a web
  // configuration produced web properties.
  auto& w = dynamic_cast<TgarWebConnectionProperties&>(*broker.Properties());
  EXPECT_EQ(w.URL, "https://server.example/app");
  EXPECT_EQ(w.Proxy, ""); // no proxy in use: cleared
  EXPECT_TRUE(w.InterceptData());

  TgarConnectionConfiguration alt(nullptr);
  alt.Reset();
  alt.SetConnectionType(rotConnectionSOCKET);
  alt.AddAlternative().SetHost("a");
  alt.AddAlternative().SetHost("b");
  // The broker still holds the web connection from above and now takes two socket alternatives, in
  // the order they were added.
  ApplyConnectionConfiguration(alt, broker);
  ASSERT_EQ(broker.BrokerPropertiesCount(), 2u);
  EXPECT_EQ(dynamic_cast<TgarSocketConnectionProperties&>(broker.BrokerProperties(1)).Host(), "b");
  // Without a list from the server, alternatives become the single connection.
  TakeBrokerProperties(alt, broker);
  EXPECT_FALSE(alt.HasAlternatives());
}
