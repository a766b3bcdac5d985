#include "link/worker_thread.h"

namespace corvanta {

WorkerThread::WorkerThread(std::function<void()> body, std::function<void()> on_finish) {
  thread_ = std::thread([this, body = std::move(body), on_finish = std::move(on_finish)] {
    body();
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    finished_cv_.notify_all();
    if (on_finish) on_finish();
  });
}

WorkerThread::~WorkerThread() {
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finished_cv_.wait_for(lock, timeout, [this] { return finished_; });
}

void WorkerThread::Wait() {
  std::unique_lock lock(mutex_);
  finished_cv_.wait(lock, [this] { return finished_; });
}

void WaitProcessingEvents(WorkerThread& worker, const std::function<void()>& process_events,
                          std::chrono::milliseconds slice) {
  if (!process_events) {
    worker.Wait();
    return;
  }
  while (!worker.WaitFor(slice)) process_events();
}

}  // namespace corvanta
