#pragma once
// A thread that runs pieces of work one after the other, kept for as long
// as its owner, so each piece costs a hand-over instead of a thread start.
//
// Work is queued with Post and runs in the order it was posted; the ticket
// Post returns tells when that piece has ended. The waiting side sleeps on
// a condition variable, so it wakes the moment the work ends; `on_finish`,
// when given, runs on the worker right after the work (for example to wake
// an event loop that waits for something else).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace corvanta {

class WorkerThread {
 public:
  using Ticket = std::uint64_t;

  WorkerThread() = default;  // the thread starts with the first piece of work
  ~WorkerThread();           // lets the queued work end, then ends the thread
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Queues `body`; it runs after everything posted before it. `body` must
  // not throw.
  Ticket Post(std::function<void()> body, std::function<void()> on_finish = {});

  // True once the work of `ticket` has ended; waits at most `timeout` for that.
  bool WaitFor(Ticket ticket, std::chrono::milliseconds timeout);
  void Wait(Ticket ticket);

 private:
  struct Job {
    std::function<void()> body;
    std::function<void()> on_finish;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable work_cv_;      // work was posted, or the end came
  std::condition_variable finished_cv_;  // a piece of work ended
  std::deque<Job> queue_;
  Ticket posted_ = 0;    // tickets handed out so far
  Ticket finished_ = 0;  // pieces of work ended so far; they end in ticket order
  bool stopping_ = false;
  std::thread thread_;
};

// Waits for the work of `ticket` on the calling (user-interface) thread.
// Without `process_events` it simply blocks. With it, it waits at most
// `slice` at a time and calls `process_events` between the waits, so the
// interface stays live while the work's end is seen without delay.
void WaitProcessingEvents(WorkerThread& worker, WorkerThread::Ticket ticket,
                          const std::function<void()>& process_events,
                          std::chrono::milliseconds slice);

}  // namespace corvanta
