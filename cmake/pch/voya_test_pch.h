// Precompiled for every test program: GoogleTest, which every test file includes.
#pragma once
#include "voya_std_pch.h"
#include <gtest/gtest.h>
