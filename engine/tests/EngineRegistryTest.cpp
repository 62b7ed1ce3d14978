/*
 * Checks how class ids lead to engine factories and how the engine is installed in a process.
 * InstallEngine sets up one server and registers the packet services, and it may be called
 * repeatedly. GetEngineClassObject then finds a factory by class id and interface id, while
 * CreateEngineStore and CreateEngineCursor give ready objects. The server and the services belong
 * to the process, so what one test leaves there is met by the next.
 */
#include "engine/DSEngineRegistry.h"

#include "engine/DSBase.h"
#include "engine/DSCursor.h"
#include "engine/DSPacketServices.h"
#include "engine/DSPackets.h"
#include "runtime/pulSysUtils.h"

#include <gtest/gtest.h>

TEST(EngineRegistry, PlatformIdsMapToEngineFactories) {
  InstallEngine();
  TInternalComServer* server = EngineServer();
  ASSERT_NE(server, nullptr);
  InstallEngine();
  EXPECT_EQ(EngineServer(), server);  // one server per process
  EXPECT_EQ(server->ServerName(), "Oxbase");
  EXPECT_EQ(server->FactoryCount(), 3);
  TEngineObjectFactory *a = nullptr, *b = nullptr;
  EXPECT_EQ(GetEngineClassObject(TextToGUID("{9E8D2F91-591C-11D0-BF52-0020AF32BD64}"), IID_IClassFactory, a), 0);
  EXPECT_EQ(GetEngineClassObject(TextToGUID("{9E8D2F81-591C-11D0-BF52-0020AF32BD64}"), IID_IClassFactory, b), 0);
  ASSERT_NE(a, nullptr);
  // Two class ids lead to the very same factory object, not to two equal ones.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->ClassName(), "oxbase.DSBase.2");
  EXPECT_EQ(a->Description(), "Oxbase_DSBase_class");
  TEngineObjectFactory* c = nullptr;
  ASSERT_EQ(GetEngineClassObject(CLSID_DSCursor, IID_IUnknown, c), 0);
  EXPECT_EQ(c->ClassName(), "oxbaseDSCursor.2");
  ASSERT_EQ(GetEngineClassObject(TextToGUID("{9E8D2FA5-591C-11D0-BF52-0020AF32BD64}"), IID_IClassFactory, c), 0);
  EXPECT_EQ(c->ClassName(), "oxbaseDSWriter");
}

TEST(EngineRegistry, UnknownClassesAndInterfaces) {
  InstallEngine();
  // Starts as a non-null marker, so that the null check below proves a failed lookup clears the
  // output.
  TEngineObjectFactory* f = reinterpret_cast<TEngineObjectFactory*>(1);
  EXPECT_EQ(GetEngineClassObject(TextToGUID("{00000000-1111-2222-3333-444444444444}"), IID_IClassFactory, f),
            int32_t(0x80040111));
  EXPECT_EQ(f, nullptr);
  // Here the class is known and the interface is not, which gives a different code from an unknown
  // class.
  EXPECT_EQ(GetEngineClassObject(CLSID_DSBase, TextToGUID("{9E8D2FA1-591C-11D0-BF52-0020AF32BD64}"), f),
            int32_t(0x80004002));
}

TEST(EngineRegistry, EveryRequestMakesANewObject) {
  auto s1 = CreateEngineStore(), s2 = CreateEngineStore();
  ASSERT_NE(s1, nullptr);
  EXPECT_NE(s1, s2);
  // Leads from the interface back to the store object behind it.
  EXPECT_NE(TDSBase::FromIntf(s1.get()), nullptr);
  auto c = CreateEngineCursor();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->InitCursor(s1), 0);
}

TEST(EngineRegistry, InstallingAgainPutsThePacketServicesBack) {
  InstallEngine();
  // Taken as a copy, since the registered table is about to be removed and must be compared with
  // afterwards.
  const TDSPacketServices installed = DSPacketServices();
  ASSERT_NE(installed.AppendData, nullptr);
  UnregisterDSPacketServices();
  // Finding the server in place must not end the work early: the services have been taken away and
  // have to be registered again.
  InstallEngine();  // the server is already up
  EXPECT_TRUE(DSPacketServices() == installed);
  RegisterEnginePacketServices();  // a second registration, as a client library may make
  InstallEngine();
  EXPECT_TRUE(DSPacketServices() == installed);
}
