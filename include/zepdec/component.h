// For C++ only: the entry points that the media codec service looks up in the shared object. They
// have C linkage, but hand out a C++ class.
#pragma once

#ifndef __cplusplus
#error "zepdec/component.h is a C++ header"
#endif

#include <stdint.h>

#include "zepdec/export.h"

class C2ComponentFactory;

// In samples at the output's rate. The component decodes objects, which the decoder holds back by
// 1184 samples (zepi_omc_query), and post-processes them as QMF, which the post-processor holds
// back by 737 (zepdec/postproc.h). Its timestamps place each output that much before its input,
// and after the last time slice of a stream it plays that much more.
inline constexpr int64_t kZepdecComponentDelay = 1184 + 737;

// A new factory of "c2.korva.eac3.decoder" components and interfaces. Each of those has a
// parameter set of its own, and may outlive the factory but not the loaded library.
ZEP_API C2ComponentFactory* CreateCodec2Factory();

// Null is ignored.
ZEP_API void DestroyCodec2Factory(C2ComponentFactory* factory);
