// The version of the library as built, so that a program can hold it against its headers'.
#include "zepdec/version.h"

const char* zepdec_version(void)
{
    return ZEPDEC_VERSION;
}
