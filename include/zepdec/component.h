// For C++ only: the entry points that the media codec service looks up in the shared object. They
// have C linkage, but hand out a C++ class.
#pragma once

#ifndef __cplusplus
#error "zepdec/component.h is a C++ header"
#endif

#include "zepdec/export.h"

class C2ComponentFactory;

// A new factory of "c2.korva.eac3.decoder" components and interfaces. Each of those has a
// parameter set of its own, and may outlive the factory but not the loaded library.
ZEP_API C2ComponentFactory* CreateCodec2Factory();

// Null is ignored.
ZEP_API void DestroyCodec2Factory(C2ComponentFactory* factory);
