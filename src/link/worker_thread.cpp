/*
 * Runs posted jobs on one lazily started thread. A single mutex guards the queue, the posted and
 * finished counters and the stop flag. Post appends and numbers a job, Run takes jobs in order and
 * counts each end, and WaitFor and Wait compare finished_ with a ticket.
 */
#include "link/worker_thread.h"

namespace corvanta {

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

WorkerThread::Ticket WorkerThread::Post(std::function<void()> body,
                                        std::function<void()> on_finish) {
  Ticket ticket = 0;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(body), std::move(on_finish)});
    ticket = ++posted_;
    // The thread is started under the lock, so two callers posting at once still start only one
    // thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  work_cv_.notify_one();
  return ticket;
}

void WorkerThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_cv_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    // Run returns only once the queue is empty, so the destructor's join waits for all queued
    // work.
    if (queue_.empty()) return;  // stopping, and nothing left to do
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // The body runs unlocked, so Post and the waits on other threads are not blocked meanwhile.
    lock.unlock();
    job.body();
    job.body = nullptr;  // what it holds goes before the waiter hears of the end
    lock.lock();
    // Jobs end one at a time in ticket order, so finished_ at 3 satisfies tickets 1, 2 and 3.
    ++finished_;
    finished_cv_.notify_all();
    if (job.on_finish) {
      // on_finish runs after the waiters are woken and without the lock, so it may call Post
      // without deadlocking.
      lock.unlock();
      job.on_finish();
      lock.lock();
    }
  }
}

bool WorkerThread::WaitFor(Ticket ticket, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finished_cv_.wait_for(lock, timeout, [&] { return finished_ >= ticket; });
}

void WorkerThread::Wait(Ticket ticket) {
  std::unique_lock lock(mutex_);
  finished_cv_.wait(lock, [&] { return finished_ >= ticket; });
}

void WaitProcessingEvents(WorkerThread& worker, WorkerThread::Ticket ticket,
                          const std::function<void()>& process_events,
                          std::chrono::milliseconds slice) {
  if (!process_events) {
    worker.Wait(ticket);
    return;
  }
  while (!worker.WaitFor(ticket, slice)) process_events();
}

}  // namespace corvanta
