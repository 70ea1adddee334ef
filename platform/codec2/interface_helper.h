// A set of parameters that clients query and configure from any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "codec2/param_definition.h"
#include "codec2/status.h"

// Tells a client which parameter an index stands for, across all components of a store.
class C2ParamReflector {
public:
    virtual ~C2ParamReflector() = default;
    virtual std::optional<C2ParamDescriptor> describe(uint32_t index) const = 0;
};

class C2ReflectorHelper : public C2ParamReflector {
public:
    std::optional<C2ParamDescriptor> describe(uint32_t index) const override;
    void add(const C2ParamDescriptor& descriptor);

private:
    mutable std::mutex mMutex;
    std::map<uint32_t, C2ParamDescriptor> mDescriptors;
};

// A value that was not taken.
struct C2SettingResult {
    uint32_t index;
    int64_t requested;
};

class C2InterfaceHelper {
public:
    using Failures = std::vector<std::unique_ptr<C2SettingResult>>;
    using Lock = std::unique_lock<std::mutex>;

    explicit C2InterfaceHelper(std::shared_ptr<C2ReflectorHelper> reflector);
    virtual ~C2InterfaceHelper() = default;

    // Fills in the current values. C2_BAD_INDEX when one of them is unknown.
    c2_status_t query(const std::vector<C2Param*>& params) const;

    // Applies what it can and writes the values now in force back into `params`. C2_BAD_VALUE
    // when a value was refused (see `failures`), C2_BAD_INDEX when a parameter is unknown.
    virtual c2_status_t config(const std::vector<C2Param*>& params, c2_blocking_t blocking,
                               Failures* failures);

    std::vector<C2ParamDescriptor> querySupportedParams() const;

    // Held while the component reads its parameter objects directly.
    Lock lock() const { return Lock(mMutex); }

protected:
    void addParameter(C2ParamDefinition definition);

private:
    const C2ParamDefinition* find(uint32_t index) const;

    std::shared_ptr<C2ReflectorHelper> mReflector;
    std::vector<C2ParamDefinition> mDefinitions;
    mutable std::mutex mMutex;
};
