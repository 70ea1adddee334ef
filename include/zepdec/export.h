// Marks the symbols that the shared object exports; everything else in it is hidden.
#pragma once

#define ZEP_API extern "C" __attribute__((visibility("default")))
