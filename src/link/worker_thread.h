#pragma once
// A thread that runs one piece of work and can be waited for with a limit.
//
// The waiting side sleeps on a condition variable, so it wakes the moment
// the work ends; `on_finish`, when given, runs on the worker right after the
// work (for example to wake an event loop that waits for something else).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvanta {

class WorkerThread {
 public:
  // Starts `body` at once on a new thread.
  explicit WorkerThread(std::function<void()> body, std::function<void()> on_finish = {});
  ~WorkerThread();  // waits for the work to end
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // True once the work has ended; waits at most `timeout` for that.
  bool WaitFor(std::chrono::milliseconds timeout);
  void Wait();

 private:
  std::mutex mutex_;
  std::condition_variable finished_cv_;
  bool finished_ = false;
  std::thread thread_;
};

// Waits for `worker` on the calling (user-interface) thread. Without
// `process_events` it simply blocks. With it, it waits on the worker at most
// `slice` at a time and calls `process_events` between the waits, so the
// interface stays live while the worker's end is seen without delay.
void WaitProcessingEvents(WorkerThread& worker, const std::function<void()>& process_events,
                          std::chrono::milliseconds slice);

}  // namespace corvanta
