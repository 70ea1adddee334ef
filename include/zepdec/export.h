// Marks the symbols that the shared object exports; everything else in it is hidden. They have C
// linkage in both languages.
#pragma once

#ifdef __cplusplus
#define ZEP_API extern "C" __attribute__((visibility("default")))
#else
#define ZEP_API extern __attribute__((visibility("default")))
#endif
