#pragma once
// Where this build's trees and helper programs are. Each build tree generates its own definitions
// (one small object), so that test objects compile alike in every tree and share the compiler cache.
const char* VoyaSourceDir();
const char* VoyaBinaryDir();
const char* PulpatchPath();
const char* PulmkpatchPath();
