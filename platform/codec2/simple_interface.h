// The component interface over a parameter set, and the base of such sets.
#pragma once

#include <memory>
#include <string>

#include "codec2/component.h"

namespace android {

// Adapts a parameter set to the component interface: name and id are held here, while traits,
// queries and configuration are forwarded to mParams. Params therefore has to offer traits(),
// query(), config() and querySupportedParams(), as a class derived from BaseParams below does. The
// pointer is dereferenced without a check, so it must not be null.
template <class Params>
class SimpleC2Interface : public C2ComponentInterface {
public:
    SimpleC2Interface(const char* name, c2_node_id_t id, std::shared_ptr<Params> params)
        : mName(name), mId(id), mParams(std::move(params))
    {
    }

    std::string getName() const override { return mName; }
    c2_node_id_t getId() const override { return mId; }
    // The reference points into the parameter set, so it is valid only as long as that set lives.
    const C2Component::Traits& getTraits() const override { return mParams->traits(); }

    c2_status_t query_vb(const std::vector<C2Param*>& params) const override
    {
        return mParams->query(params);
    }

    c2_status_t config_vb(const std::vector<C2Param*>& params, c2_blocking_t blocking,
                          C2InterfaceHelper::Failures* failures) override
    {
        // The helper takes the blocking mode before the failure list, and its status goes back to
        // the caller unchanged.
        return mParams->config(params, blocking, failures);
    }

    std::vector<C2ParamDescriptor> querySupportedParams_nb() const override
    {
        return mParams->querySupportedParams();
    }

private:
    std::string mName;
    c2_node_id_t mId;
    // Shared, so whoever else holds the set sees the values that config_vb changes.
    std::shared_ptr<Params> mParams;
};

// The void specialization is no interface itself. It only gives BaseParams a scope that does not
// depend on a parameter type.
template <>
class SimpleC2Interface<void> {
public:
    class BaseParams : public C2InterfaceHelper {
    public:
        BaseParams(std::shared_ptr<C2ReflectorHelper> reflector, const char* name,
                   C2Component::kind_t kind, C2Component::domain_t domain, const char* mediaType)
            : C2InterfaceHelper(std::move(reflector)), mTraits{name, kind, domain, mediaType}
        {
        }

        const C2Component::Traits& traits() const { return mTraits; }

    protected:
        // Each declares a need that the component does not have, as a constant parameter of 0.
        void noPrivateBuffers()
        {
            declareZero<C2PortPrivateBufferCountTuning::output>("output.buffers.private");
        }
        void noInputReferences()
        {
            declareZero<C2PortReferenceCountTuning::input>("input.references");
        }
        void noOutputReferences()
        {
            declareZero<C2PortReferenceCountTuning::output>("output.references");
        }
        void noInputLatency() { declareZero<C2PortActualDelayTuning::input>("input.delay"); }
        void noTimeStretch()
        {
            declareZero<C2PortTimeStretchTuning::output>("output.time-stretch");
        }

        // Null until a derived set defines it; unlike the zero parameters below, it has to be a
        // member so that derived code can read the current value.
        std::shared_ptr<C2PortActualDelayTuning::output> mActualOutputDelay;

    private:
        // The type picks the parameter and its port, the key its name. The value is constant, so
        // configuration cannot raise it later.
        template <class Param>
        void declareZero(const char* key)
        {
            std::shared_ptr<Param> zero;
            addParameter(DefineParam(zero, key).withConstValue(new Param).build());
        }

        C2Component::Traits mTraits;
    };
};

}  // namespace android
