#pragma once
// One thread that runs jobs in the order they were queued: where the exchanges wait for the
// network, so that the domain thread never does.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace varnel::sync {

class JobThread {
 public:
  using Job = std::function<void()>;

  JobThread();
  // Lets the running job finish, drops the ones still queued, and joins the thread.
  ~JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  void post(Job job);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last, so it starts once everything above exists
};

}  // namespace varnel::sync
