#pragma once

#include <functional>
#include <memory>
#include <pthread.h>
#include <stdexcept>

namespace veldra::test
{
// Runs the function on a new thread whose stack is this small, as hosts
// restore state on worker threads with small stacks, and waits for it. A
// reader that recursed once per level of a hostile document would crash here.
inline void runOnSmallStack (const std::function<void()>& function, size_t stackBytes = 64 * 1024)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, stackBytes);

    pthread_t thread;
    auto* call = new std::function<void()> (function);
    const int result = pthread_create (
        &thread,
        &attributes,
        [] (void* argument) -> void*
        {
            std::unique_ptr<std::function<void()>> f (static_cast<std::function<void()>*> (argument));
            (*f)();
            return nullptr; },
        call);
    pthread_attr_destroy (&attributes);
    if (result != 0)
    {
        delete call;
        throw std::runtime_error ("could not start a small-stack thread");
    }
    pthread_join (thread, nullptr);
}
}
