// A plain HMAC-SHA-256 (RFC 2104, FIPS 180-4) that shares nothing with the product's.
#pragma once

#include "tests/support/signals.h"

namespace test {

Bytes concatenated(Bytes first, const Bytes& second);

Bytes sha256(const Bytes& message);
Bytes hmac_sha256(Bytes key, const Bytes& message);

}  // namespace test
