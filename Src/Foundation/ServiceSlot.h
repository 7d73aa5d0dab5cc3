// One service that a higher layer registers at start-up for a lower layer to
// call: the lower layer declares the interface and a slot for it, the owner
// fills the slot. Set and read from any thread; the service is not owned.
#pragma once

#include <atomic>

template <class Service>
class ServiceSlot
{
public:
    void set(Service* service) { m_service.store(service, std::memory_order_release); }
    // Null until the owner registered it.
    Service* get() const { return m_service.load(std::memory_order_acquire); }

private:
    std::atomic<Service*> m_service{nullptr};
};

// The one slot of a service interface in the program.
template <class Service>
ServiceSlot<Service>& serviceSlot()
{
    static ServiceSlot<Service> slot;
    return slot;
}
