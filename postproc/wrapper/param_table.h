// The parameter codes: which lists each accepts, and which setter of the library takes them.
#pragma once

#include <deccfg/nuv_param_cache.h>

#include <span>
#include <string>

#include "postproc/wrapper/param_text.h"
#include "zepdec/postproc/types.h"

namespace korva {

inline constexpr nuvParamCodes kComplexEqualizerTuningCode = nuvParamCode("ceqt");

// What the message about a refused list says of its leading values.
enum class Complaint {
    plain,
    numericCode,
    bands,
    bandsAndChannels,
    channels,
    equalizerBlocks,
    sibilanceRows
};

std::string lengthComplaint(int code, ParamValues values, Complaint complaint);

// The functions take lists of one value or more.
struct ParamSpec {
    struct Shape {
        bool (*fits)(ParamValues values);
        Complaint complaint;
    };

    nuvParamCodes code;
    Shape shape;
    // For a list that fits. Null for a code that the library has no setter for.
    void (*apply)(nuv_tvox_state* instance, ParamValues values);
    // The switch of a feature that limited processing goes without.
    bool optional = false;

    void switchOffIfOptional(nuv_tvox_state* instance) const;
};

std::span<const ParamSpec> paramSpecs();

// Null for an unknown code.
const ParamSpec* findParamSpec(int code);

}  // namespace korva
