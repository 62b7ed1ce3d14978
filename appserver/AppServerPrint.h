// The print store of the stand-in: print folders and forms per print category (calls 323 to 332),
// and the lock kind "AS_LockPrintFolderWithContents" that locks a folder with everything in it.
#pragma once

class TAppServerCalls;
class TAppServerDatabase;

void RegisterPrintCalls(TAppServerCalls& Calls);
void CreatePrintTables(TAppServerDatabase& Db);
