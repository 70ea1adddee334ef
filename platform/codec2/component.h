// What the media codec service sees of a component library.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codec2/interface_helper.h"
#include "codec2/work.h"

class C2ComponentInterface;

class C2Component {
public:
    enum kind_t { KIND_DECODER, KIND_ENCODER };
    enum domain_t { DOMAIN_AUDIO, DOMAIN_VIDEO };
    enum flush_mode_t : uint32_t { FLUSH_COMPONENT };
    enum drain_mode_t : uint32_t {
        DRAIN_COMPONENT_WITH_EOS,
        DRAIN_COMPONENT_NO_EOS,
        DRAIN_CHAIN = 0x10000
    };

    struct Traits {
        std::string name;
        kind_t kind;
        domain_t domain;
        std::string mediaType;
    };

    // Called on the component's thread. It may queue more work, but not flush, stop, reset or
    // release the component.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onWorkDone_nb(std::weak_ptr<C2Component> component, C2WorkList works) = 0;
        virtual void onError_nb(std::weak_ptr<C2Component> component, uint32_t errorCode) = 0;
    };

    virtual ~C2Component() = default;

    // A call that does not suit the component's state returns C2_BAD_STATE.
    virtual c2_status_t setListener_vb(const std::shared_ptr<Listener>& listener,
                                       c2_blocking_t blocking) = 0;
    // Takes the works out of the list.
    virtual c2_status_t queue_nb(C2WorkList* works) = 0;
    virtual c2_status_t announce_nb(const std::vector<C2WorkOrdinalStruct>& works) = 0;
    // Hands back the works that were not begun.
    virtual c2_status_t flush_sm(flush_mode_t mode, C2WorkList* flushedWorks) = 0;
    virtual c2_status_t drain_nb(drain_mode_t mode) = 0;
    virtual c2_status_t start() = 0;
    virtual c2_status_t stop() = 0;
    virtual c2_status_t reset() = 0;
    virtual c2_status_t release() = 0;
    virtual std::shared_ptr<C2ComponentInterface> intf() = 0;
};

// The operations are those of C2InterfaceHelper.
class C2ComponentInterface {
public:
    virtual ~C2ComponentInterface() = default;

    virtual std::string getName() const = 0;
    virtual c2_node_id_t getId() const = 0;
    virtual const C2Component::Traits& getTraits() const = 0;
    virtual c2_status_t query_vb(const std::vector<C2Param*>& params) const = 0;
    virtual c2_status_t config_vb(const std::vector<C2Param*>& params, c2_blocking_t blocking,
                                  C2InterfaceHelper::Failures* failures) = 0;
    virtual std::vector<C2ParamDescriptor> querySupportedParams_nb() const = 0;
};

class C2ComponentFactory {
public:
    using ComponentDeleter = std::function<void(C2Component*)>;
    using InterfaceDeleter = std::function<void(C2ComponentInterface*)>;

    virtual c2_status_t createComponent(c2_node_id_t id, std::shared_ptr<C2Component>* component,
                                        ComponentDeleter deleter) = 0;
    virtual c2_status_t createInterface(c2_node_id_t id,
                                        std::shared_ptr<C2ComponentInterface>* interface,
                                        InterfaceDeleter deleter) = 0;
    virtual ~C2ComponentFactory() = default;
};
