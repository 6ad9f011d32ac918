// Descriptions of threads, by which log lines name their writer.
#pragma once

#include <pthread.h>

#include <string>
#include <string_view>

namespace brevane::docs {

// The system's handle of a thread: pthread_self(), or a std::thread's native_handle().
using ThreadId = pthread_t;

// Describes the calling thread, and gives it as much of that name as the system takes.
void SetThreadDesc(std::string description);

// The description that a thread gave itself, else its system name, else its handle as "0x...".
// The first answer about another thread is kept, so only the first call takes a lock. The view
// lasts until the calling thread ends or changes its own description.
std::string_view GetThreadDesc();
std::string_view GetThreadDesc(const ThreadId& thread);

namespace intrinsic {

// The system's name of `thread`, which must not have been joined; empty when it has none.
std::string GetThreadDescBySystem(const ThreadId& thread);

}  // namespace intrinsic
}  // namespace brevane::docs
