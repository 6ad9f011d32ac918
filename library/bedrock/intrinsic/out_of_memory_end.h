// Code that may not be unwound where memory runs out in it. Some libraries leave their objects
// broken when an allocation throws std::bad_alloc through them: protobuf's JSON converters keep
// coded streams over strings of their own, and one whose string could not grow flushes into room
// that it never had as it is destroyed, or fails a check; an absl hash table whose growth fails
// keeps the capacity that it could not allocate, and its destructor walks past its slots. A
// program's job runs in such a scope whole. Memory that runs out while such code
// runs ends the job where it is instead, by the end that the program sets, which answers the job
// as any job that memory ran out for and leaves nothing of it behind.
#pragma once

namespace brevane::docs {

// Sets the end of a job that memory runs out for inside an OutOfMemoryEndsJob, and makes the
// allocator call it there. `end` does not return. Until it is set, and outside every such scope,
// an allocation that fails does what it did before: the new handler that was set before (a
// host's own) is called, or std::bad_alloc thrown. Null puts that handler back.
void SetOutOfMemoryEnd(void (*end)());

// While one lives on a thread, an allocation of that thread that fails ends the job by the end
// that SetOutOfMemoryEnd set, where one is set. Scopes nest.
class OutOfMemoryEndsJob {
 public:
  OutOfMemoryEndsJob();
  ~OutOfMemoryEndsJob();
  OutOfMemoryEndsJob(const OutOfMemoryEndsJob&) = delete;
  OutOfMemoryEndsJob& operator=(const OutOfMemoryEndsJob&) = delete;
};

// Returns what `call()` returns, with memory that runs out in it ending the job.
template <typename Call>
decltype(auto) EndingJobWhereMemoryRunsOut(Call&& call) {
  const OutOfMemoryEndsJob scope;
  return call();
}

}  // namespace brevane::docs
