// OAMD records for tests: one in guarded memory, and random contents for it.
#pragma once

#include "decoder/objects/oamd/element_access.h"
#include "decoder/objects/oamd/parser/parser.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/signals.h"

namespace omc {

class Record {
public:
    explicit Record(oamdi_init_info limits = {16, 8})
        : memory_(zep_omc_int_oamdi_query_mem(limits), 0xFF, 1),
          record_(zep_omc_int_oamdi_init(limits, memory_.data()))
    {
    }

    oamdi_ctx& operator*() { return *record_; }
    oamdi_ctx* operator->() { return record_; }

    // From a copy of the payload that has no byte to spare.
    bool parse(const test::Bytes& payload)
    {
        const test::Bytes exact(payload.begin(), payload.end());
        return zep_omc_int_oamdi_from_bitstream(*record_, exact.size(), exact.data()) == kOamdOk;
    }

    oamdi_obj_info& info(uint32_t object, uint32_t block = 0)
    {
        return record_->objects[object].blocks[block];
    }

private:
    test::GuardedMemory memory_;
    oamdi_ctx* record_;
};

// Fills a record with a program and all its elements, using only values that have a code.
void randomise(oamdi_ctx& record, test::Random& random);

// With extended precision; empty when the record is refused.
test::Bytes serialize(const oamdi_ctx& record);

}  // namespace omc
