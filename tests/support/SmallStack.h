#pragma once
// Hosts load plug-ins and call into them on threads with small stacks: a walk over anything a
// user can make long must fit into one of these.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace qm::test {

constexpr std::size_t kHostStackBytes = 512 * 1024;

// Runs the work to its end on a thread of its own with the host-sized stack.
inline void RunOnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kHostStackBytes), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

}  // namespace qm::test
