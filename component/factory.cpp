// The platform's way into the library: the component factory and its two exported functions.
#include <codec2/store.h>

#include "component/log_tag.h"
#include "component/parameters.h"
#include "component/soft_zep_dec.h"
#include "zepdec/component.h"

namespace android {

class C2SoftZepDecFactory : public C2ComponentFactory {
public:
    // The caller's deleter goes into the shared pointer, so the last owner destroys the component
    // through it.
    c2_status_t createComponent(c2_node_id_t id, std::shared_ptr<C2Component>* component,
                                ComponentDeleter deleter) override
    {
        *component = {new C2SoftZepDec(C2SoftZepDec::kName, id, newParameters()), deleter};
        return C2_OK;
    }

    c2_status_t createInterface(c2_node_id_t id, std::shared_ptr<C2ComponentInterface>* interface,
                                InterfaceDeleter deleter) override
    {
        using Interface = SimpleC2Interface<C2SoftZepDec::IntfImpl>;
        *interface = {new Interface(C2SoftZepDec::kName, id, newParameters()), deleter};
        return C2_OK;
    }

private:
    // Each component or interface gets a parameter object of its own, so a setting made on one
    // does not show in another. They share only the reflector.
    std::shared_ptr<C2SoftZepDec::IntfImpl> newParameters() const
    {
        return std::make_shared<C2SoftZepDec::IntfImpl>(mReflector);
    }

    // Fetched once, when the factory is built. The cast is not checked at run time, so the store's
    // reflector must really be a C2ReflectorHelper.
    std::shared_ptr<C2ReflectorHelper> mReflector = std::static_pointer_cast<C2ReflectorHelper>(
        GetCodec2KorvaComponentStore()->getParamReflector());
};

}  // namespace android

using android::kLogTag;

// The caller owns the raw pointer and hands it back to DestroyCodec2Factory, which deletes it;
// null is harmless there.
C2ComponentFactory* CreateCodec2Factory()
{
    ZEP_LOGV("in %s", __func__);
    return new android::C2SoftZepDecFactory;
}

void DestroyCodec2Factory(C2ComponentFactory* factory)
{
    ZEP_LOGV("in %s", __func__);
    delete factory;
}
