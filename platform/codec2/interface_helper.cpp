/*
 * Holds a component's parameter definitions and answers queries and settings by a linear search on
 * the index. Current values are read and written under the helper's mutex, the one that lock()
 * gives out, while the reflector guards its copies of the descriptors with its own. Adding and
 * listing parameters takes no helper lock, so all parameters must be added before other threads
 * use the helper.
 */
#include "codec2/interface_helper.h"

std::optional<C2ParamDescriptor> C2ReflectorHelper::describe(uint32_t index) const
{
    const std::lock_guard lock(mMutex);
    const auto found = mDescriptors.find(index);
    if (found == mDescriptors.end()) return std::nullopt;
    return found->second;
}

void C2ReflectorHelper::add(const C2ParamDescriptor& descriptor)
{
    const std::lock_guard lock(mMutex);
    // The first descriptor of an index stays; adding the same index again changes nothing.
    mDescriptors.try_emplace(descriptor.index, descriptor);
}

C2InterfaceHelper::C2InterfaceHelper(std::shared_ptr<C2ReflectorHelper> reflector)
    : mReflector(std::move(reflector))
{
}

c2_status_t C2InterfaceHelper::query(const std::vector<C2Param*>& params) const
{
    const Lock held = lock();
    c2_status_t status = C2_OK;
    for (C2Param* param : params) {
        const C2ParamDefinition* definition = find(param->index());
        // A parameter that fails here keeps its old number, and the loop still fills in the rest.
        if (definition == nullptr || !param->setNumber(definition->current->number()))
            status = C2_BAD_INDEX;
    }
    return status;
}

c2_status_t C2InterfaceHelper::config(const std::vector<C2Param*>& params, c2_blocking_t,
                                      Failures* failures)
{
    // The mutex is not recursive, so a caller that holds lock() must not call this.
    const Lock held = lock();
    c2_status_t status = C2_OK;
    for (C2Param* param : params) {
        const C2ParamDefinition* definition = find(param->index());
        if (definition == nullptr) {
            status = C2_BAD_INDEX;
            continue;
        }
        const int64_t requested = param->number();
        // The setter goes first, so a refused value never reaches the stored one. setNumber can
        // still refuse what a non-strict setter took, such as -1 for a uint32_t.
        if (definition->setter(definition->descriptor.supported, requested) &&
            definition->current->setNumber(requested))
            continue;

        // The last problem decides the result: a refused value followed by an unknown index
        // returns C2_BAD_INDEX.
        status = C2_BAD_VALUE;
        param->setNumber(definition->current->number());
        if (failures != nullptr)
            failures->push_back(
                std::make_unique<C2SettingResult>(C2SettingResult{param->index(), requested}));
    }
    return status;
}

std::vector<C2ParamDescriptor> C2InterfaceHelper::querySupportedParams() const
{
    std::vector<C2ParamDescriptor> descriptors;
    descriptors.reserve(mDefinitions.size());
    for (const C2ParamDefinition& definition : mDefinitions)
        descriptors.push_back(definition.descriptor);
    return descriptors;
}

void C2InterfaceHelper::addParameter(C2ParamDefinition definition)
{
    mReflector->add(definition.descriptor);
    mDefinitions.push_back(std::move(definition));
}

const C2ParamDefinition* C2InterfaceHelper::find(uint32_t index) const
{
    for (const C2ParamDefinition& definition : mDefinitions) {
        if (definition.descriptor.index == index) return &definition;
    }
    return nullptr;
}
