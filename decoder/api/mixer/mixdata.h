// The metadata with which an associated program asks to be mixed into the main one.
#pragma once

#include <cstdint>

namespace omc {

enum class MixdataType : int32_t { none = -1, transport = 0, bitstream = 1 };

// The codes of E-AC-3 mixing metadata (ETSI TS 102 366, annex E). All scales act on the main
// program.
struct BitstreamMixdata {
    int program_scale = 51;  // 0 mutes; 1..63 are -50..+12 dB
    // -1 is 0 dB, 0..14 are -1..-28 dB, 15 mutes.
    int left = -1;
    int centre = -1;
    int right = -1;
    int left_surround = -1;
    int right_surround = -1;
    int left_back = -1;   // the first auxiliary channel
    int right_back = -1;  // the second
    int lfe = -1;
    int downmix = -1;  // replaces them all when the main program is a downmix
    int pan_mean = 0;  // 0..239, clockwise from the front centre
};

// The values that a transport stream carries.
struct TransportMixdata {
    int fade = 0;  // 0..254 in steps of -0.3 dB; 255 mutes
    // -127..127 in steps of 0.6 dB; -128 mutes.
    int centre_gain = 0;
    int front_gain = 0;
    int surround_gain = 0;
    int pan = 0;  // 0..255, clockwise from the front centre
};

struct ms_mixdata {
    MixdataType type = MixdataType::none;  // says which of the two is read
    BitstreamMixdata bitstream{};
    TransportMixdata transport{};
};

}  // namespace omc
