// An initialised wrapper with its log captured, for the tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "postproc/control/state.h"
#include "postproc/wrapper/nuv2_process.h"
#include "tests/support/scoped_platform.h"

namespace test {

using Values = std::vector<int>;

class Wrapper : public korva::Nuv2Process {
public:
    // A failing init() is recorded as a test failure but does not stop the constructor.
    explicit Wrapper(bool qmf_input = false, bool full_processing = true)
        : Nuv2Process(false, qmf_input, full_processing, "Test")
    {
        EXPECT_EQ(init(), korva::kOk);
    }

    int set(std::string_view name, const Values& values)
    {
        return setParam(korva::nuvParamCode(name), values.data(), static_cast<int>(values.size()));
    }
    using Nuv2Process::configure;
    // The using-declaration above keeps the base's overloads visible, which this one would
    // otherwise hide.
    int configure(int rate, unsigned in_mask, unsigned out_mask)
    {
        return configure(0, rate, AUDIO_FORMAT_DEFAULT, in_mask, out_mask);
    }

    const nuv_tvox_state& state() const { return *instance(); }
    const nuv::Params& params() const { return state().pending; }
    size_t cached() const { return mParamCache.size(); }

    // Both members are built after the base but before the constructor's body, so they are already
    // in place when init() runs.
    DeviceLogLevel logLevel;
    LogCapture log;
};

}  // namespace test
