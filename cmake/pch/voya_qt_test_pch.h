// Precompiled for every Qt test program: the Qt headers of the libraries and GoogleTest. QTest stays
// out: its header tests QT_TESTCASE_BUILDDIR, which differs from one test program to the next.
#pragma once
#include "voya_qt_pch.h"
#include "voya_test_pch.h"
